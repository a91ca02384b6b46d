// The program: reads the command line, puts the runtime together and runs the game, in a
// window or headless.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/WindowSession.h"
#include "game/GameRuntime.h"
#include "game/dialogue/ContentCheck.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kStartScene = "Splash";

struct CommandLine {
    bool headless = false;
    std::string dataDir;
    uint64_t seed = 1;
    int frames = -1;
    std::string scene;
    bool checkContent = false;
    bool noVsync = false;
    std::string screenshot;
};

int RunHeadless(Engine::Runtime& runtime, const CommandLine& cl) {
    Engine::HeadlessBackend backend;
    backend.Run(runtime, cl.frames);
    runtime.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Dusklore: a short first-person horror adventure"};
    app.set_version_flag("--version", std::string("dusklore ") + DUSK_VERSION);
    CommandLine cl;
    app.add_flag("--headless", cl.headless,
                 "Run with no window and no sound device, at a fixed frame step");
    app.add_option("--data-dir", cl.dataDir, "Keep settings, logs and state in this folder");
    app.add_option("--seed", cl.seed, "Seed of the random generator (runs repeat exactly)");
    app.add_option(
        "--frames", cl.frames,
        "Stop after this many frames (with --screenshot: draw this many, 30 if not given)");
    app.add_option("--scene", cl.scene, "Start in this scene instead of the splash screen");
    app.add_flag("--no-vsync", cl.noVsync, "Do not wait for the display between frames");
    app.add_option("--screenshot", cl.screenshot,
                   "Draw --frames frames of the start scene (no display needed) and write the last "
                   "to this PNG file");
    app.add_flag(
        "--check-content", cl.checkContent,
        "Check the story text of every language: cells, speakers, glyphs, fit in the dialogue box");
    CLI11_PARSE(app, argc, argv);

    if (cl.checkContent) {
        Engine::RuntimeOptions options;
        options.runStartHooks = false;
        Engine::Runtime runtime(std::move(options));
        Dusklore::ContentReport report = Dusklore::CheckContent(std::cout);
        return report.Passed() ? 0 : 1;
    }

    Engine::RuntimeOptions options = Engine::DefaultRuntimeOptions(argv[0], cl.dataDir);
    if (options.assetsDir.empty()) {
        std::fprintf(stderr,
                     "dusklore: cannot find the game's assets folder next to the program\n");
        return 2;
    }
    options.seed = cl.seed;
    const bool windowed = !cl.headless || !cl.screenshot.empty();
    options.headless = !windowed;
    Engine::HeadlessAppServices* services = nullptr;
    if (windowed) {
        auto desktop = std::make_unique<Engine::DesktopAppServices>();
        services = desktop.get();
        options.services = std::move(desktop);
    }
    auto runtime = Dusklore::CreateGameRuntime(std::move(options));
    Engine::Log::OpenFile((runtime->Options().stateDir / "dusklore.log").string());

    // Declared after the runtime, so the window closes first.
    Dusklore::WindowSession window;
    if (windowed) {
        Dusklore::WindowSessionOptions w;
        w.vsync = !cl.noVsync;
        w.frames = cl.frames;
        w.screenshot = cl.screenshot;
        if (std::string error = window.Open(*runtime, *services, w); !error.empty()) {
            std::fprintf(stderr, "dusklore: %s\n", error.c_str());
            return 3;
        }
    }
    const std::string scene = cl.scene.empty() ? kStartScene : cl.scene;
    try {
        runtime->LoadSceneNow(scene);
    } catch (const Engine::LoadError& e) {
        std::fprintf(stderr, "dusklore: %s\n", e.what());
        return 1;
    }
    return windowed ? window.Run() : RunHeadless(*runtime, cl);
}
