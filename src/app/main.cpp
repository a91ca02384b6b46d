// The program: reads the command line, puts the runtime together and runs the game, in a
// window or headless.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/GameSetup.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kStartScene = "Splash";

struct CommandLine {
    bool headless = false;
    std::string dataDir;
    uint64_t seed = 1;
    int frames = -1;
    std::string scene;
};

int RunHeadless(Engine::Runtime& runtime, const CommandLine& cl) {
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    while (!runtime.QuitRequested() && (cl.frames < 0 || frame < cl.frames)) {
        runtime.Step(dt);
        ++frame;
    }
    runtime.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Dusklore: a short first-person horror adventure"};
    app.set_version_flag("--version", std::string("dusklore ") + DUSK_VERSION);
    CommandLine cl;
    app.add_flag("--headless", cl.headless, "Run with no window and no sound device, at a fixed frame step");
    app.add_option("--data-dir", cl.dataDir, "Keep settings, logs and state in this folder");
    app.add_option("--seed", cl.seed, "Seed of the random generator (runs repeat exactly)");
    app.add_option("--frames", cl.frames, "Headless: stop after this many frames");
    app.add_option("--scene", cl.scene, "Start in this scene instead of the splash screen");
    CLI11_PARSE(app, argc, argv);

    Dusklore::LaunchOptions launch;
    launch.headless = true;
    launch.dataDir = cl.dataDir;
    launch.seed = cl.seed;
    auto runtime = Dusklore::CreateGameRuntime(argv[0], launch);
    if (runtime->Options().assetsDir.empty()) {
        std::fprintf(stderr, "dusklore: cannot find the game's assets folder next to the program\n");
        return 2;
    }
    Engine::Log::OpenFile((runtime->Options().stateDir / "dusklore.log").string());
    if (!cl.headless) {
        Engine::Log::Info("the window is not built yet: running headless");
    }
    const std::string scene = cl.scene.empty() ? kStartScene : cl.scene;
    try {
        runtime->LoadSceneNow(scene);
    } catch (const Engine::LoadError& e) {
        std::fprintf(stderr, "dusklore: %s\n", e.what());
        return 1;
    }
    return RunHeadless(*runtime, cl);
}
