// Frame cost of a chapter as a player sees it (bench-workloads.md, W6): the whole game frame
// (scripts, physics, animation, the HUD) and its picture with the chapter's own lights, fog
// and post profile, at 1280x720 with Mesa's software GL through SDL's offscreen driver.
//
// The player stands where the chapter puts him (or at --at) and turns his head left and
// right through the gamepad's look axis, as a player looking round would. A sample is the
// time between the starts of two frames; each frame ends with glFinish so it holds the whole
// of its own drawing. One RESULT line per scene.
//
//   chapter_frame [--scene NAME[@X,Y,Z]]... [--frames N] [--settle N] [--width W] [--height H]
//                 [--pictures DIR]   (writes each scene's mid-run picture there)
//                 [--full-detail 1]  (round meshes always at full detail, to compare pictures)
//                 [--skinning off]   (draws the skinned figures rigid in their bind pose)
//
// With no --scene: GameScene2's upstairs hall (the W6 frame), then every chapter at its start.

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "FrameStats.h"
#include "ads/AdsLoader.h"
#include "game/GameRuntime.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/AppServices.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "services/Registry.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmup = 10;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSweepFrames = 120;  // one look to a side

struct Shot {
    std::string scene;
    std::optional<Engine::Vec3> at;  // where the player is put, else the chapter's start
    std::string label;
};

struct Options {
    std::vector<Shot> shots;
    int frames = 600;
    // Frames before sampling: the chapter's opening look round has played, the player has
    // been placed (a second before the end of them) and the HUD is up.
    int settle = 360;
    int width = 1280;
    int height = 720;
    std::string pictures;  // folder for each scene's mid-run picture, none if empty
    bool fullDetail = false;
    bool skinning = true;  // off: skinned figures drawn rigid, to weigh what skinning costs
};

using Bench::Summarise;
using Bench::Summary;

std::optional<Shot> ParseShot(const std::string& text) {
    Shot s;
    size_t at = text.find('@');
    s.scene = text.substr(0, at);
    s.label = s.scene;
    if (at != std::string::npos) {
        Engine::Vec3 p{};
        if (std::sscanf(text.c_str() + at + 1, "%f,%f,%f", &p.x, &p.y, &p.z) != 3)
            return std::nullopt;
        s.at = p;
        s.label = text;
    }
    return s.scene.empty() ? std::nullopt : std::optional<Shot>(s);
}

std::vector<Shot> DefaultShots() {
    // The upstairs hall of chapter 2, at its west end looking along it.
    std::vector<Shot> shots{{"GameScene2", Engine::Vec3{-44.3f, 0, 24.95f}, "GameScene2_hall"}};
    for (int k = 1; k <= 10; ++k) {
        std::string name = "GameScene" + std::to_string(k);
        shots.push_back({name, std::nullopt, name});
    }
    return shots;
}

struct Measured {
    Summary frame;
    Summary submit;  // start of the frame to its commands handed to GL, before the finish
    // Skinned items: posed this frame (in view or not), and of those drawn.
    double itemsDrawn = 0, drawCalls = 0, triangles = 0, shadowTriangles = 0, lights = 0;
    double posed = 0, skinned = 0, litFraction = 0;
    double straight = 0;  // share of frames graded straight into the window (no post pass)
    bool loaded = false;
};

Measured Measure(const Shot& shot, const Options& opt, Engine::SdlWindow& window,
                 Engine::GlRenderer& renderer, const std::filesystem::path& program,
                 const std::filesystem::path& dataDir) {
    Measured m;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Engine::RuntimeOptions options = Engine::DefaultRuntimeOptions(program, dataDir);
    options.seed = 1;
    options.headless = false;
    auto services = std::make_unique<Engine::HeadlessAppServices>();
    Engine::HeadlessAppServices& screen = *services;
    screen.screenWidth = window.DrawableWidth();
    screen.screenHeight = window.DrawableHeight();
    options.services = std::move(services);
    auto runtime = Dusklore::CreateGameRuntime(std::move(options));
    Services::SandboxOptions sandbox;
    sandbox.seed = 1;
    Services::Registry::Install(*runtime, sandbox);
    Engine::AddRender(*runtime, &renderer).SetSkinning(opt.skinning);
    Engine::AddAudio(*runtime, std::make_unique<Engine::SilentAudioBackend>());
    try {
        runtime->LoadSceneNow(shot.scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chapter_frame: %s: %s\n", shot.scene.c_str(), e.what());
        runtime->GetSubsystem<Engine::RenderSystem>()->SetRenderer(nullptr);
        return m;
    }
    m.loaded = true;

    // Looking left and right for the whole run, from after the settling frames.
    auto& script = *runtime->GetSubsystem<Engine::ScriptedInput>();
    const int total = opt.settle + kWarmup + opt.frames + 1;
    for (int f = opt.settle, side = 1; f < total; f += kSweepFrames, side = -side)
        script.At(f + 1).HoldAxis("Mouse X", 0.5f * side, kSweepFrames);

    std::vector<double> samples, submits;
    samples.reserve(opt.frames);
    submits.reserve(opt.frames);
    Clock::time_point previous{};
    for (int k = 0; k < total; ++k) {
        Clock::time_point start = Clock::now();
        const int sampled = k - opt.settle - kWarmup;
        if (sampled > 0)
            samples.push_back(std::chrono::duration<double, std::micro>(start - previous).count());
        previous = start;
        if (k == std::max(0, opt.settle - 60) && shot.at)
            if (Engine::SceneObject* player = runtime->Find("Player"))
                player->GetTransform().SetPosition(*shot.at);
        runtime->Step(kStep);
        if (sampled >= 0) {
            // The game's step and the frame's commands (on a software rasteriser this holds
            // the vertex work, skinning included); the pixels are drawn in the finish.
            if (sampled > 0)
                submits.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            const Engine::RenderStats& s = renderer.Stats();
            m.itemsDrawn += s.itemsDrawn;
            m.drawCalls += s.drawCalls;
            m.triangles += s.triangles;
            m.shadowTriangles += s.shadowTriangles;
            m.lights += s.lights;
            m.skinned += s.skinnedItems;
            m.straight += s.straightToWindow;
            for (const Engine::DrawItem& item :
                 runtime->GetSubsystem<Engine::RenderSystem>()->Frame().items)
                m.posed += !item.joints.empty();
        }
        // One look at the picture mid-run, so a black screen cannot pass as fast.
        if (sampled == opt.frames / 2) {
            Engine::PixelImage shotImage = renderer.ReadPixels();
            double lit = 0;
            for (size_t i = 0; i < shotImage.rgba.size(); i += 4)
                lit += shotImage.rgba[i] + shotImage.rgba[i + 1] + shotImage.rgba[i + 2] > 60;
            m.litFraction = lit / std::max(1.0, double(shotImage.width) * shotImage.height);
            if (!opt.pictures.empty())
                Engine::WritePng(shotImage, opt.pictures + "/" + shot.label + ".png");
        }
        window.SwapBuffers();
        glFinish();
    }
    const double n = opt.frames + 1;
    m.itemsDrawn /= n;
    m.drawCalls /= n;
    m.triangles /= n;
    m.shadowTriangles /= n;
    m.lights /= n;
    m.skinned /= n;
    m.posed /= n;
    m.straight /= n;
    m.frame = Summarise(samples);
    m.submit = Summarise(submits);
    runtime->Shutdown();
    runtime->GetSubsystem<Engine::RenderSystem>()->SetRenderer(nullptr);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--scene") {
            std::optional<Shot> shot = ParseShot(argv[i + 1]);
            if (!shot) {
                std::fprintf(stderr, "chapter_frame: --scene NAME or NAME@X,Y,Z, not %s\n",
                             argv[i + 1]);
                return 2;
            }
            opt.shots.push_back(*shot);
        } else if (a == "--frames") {
            opt.frames = std::max(1, std::atoi(argv[i + 1]));
        } else if (a == "--settle") {
            opt.settle = std::max(0, std::atoi(argv[i + 1]));
        } else if (a == "--width") {
            opt.width = std::max(16, std::atoi(argv[i + 1]));
        } else if (a == "--height") {
            opt.height = std::max(16, std::atoi(argv[i + 1]));
        } else if (a == "--skinning") {
            opt.skinning = std::string(argv[i + 1]) != "off";
        } else if (a == "--pictures") {
            opt.pictures = argv[i + 1];
        } else if (a == "--full-detail") {
            opt.fullDetail = std::atoi(argv[i + 1]) != 0;
        }
    }
    if (opt.shots.empty()) opt.shots = DefaultShots();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TrevikAds::AdsLoader::enabled = false;
    Engine::Log::SetEchoInfo(false);

    Engine::SdlWindow window;
    Engine::WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.hidden = true;
    wo.vsync = false;
    wo.resizable = false;
    std::string error = window.Open(wo);
    if (!error.empty()) {
        std::fprintf(stderr, "chapter_frame: %s\n", error.c_str());
        return 1;
    }
    Engine::GlRenderer renderer;
    error = renderer.Init();
    if (!error.empty()) {
        std::fprintf(stderr, "chapter_frame: renderer: %s\n", error.c_str());
        return 1;
    }
    renderer.SetLevelOfDetail(!opt.fullDetail);
    std::fprintf(stderr, "chapter_frame: %s, %dx%d, driver %s\n", window.GlDescription().c_str(),
                 window.DrawableWidth(), window.DrawableHeight(), window.VideoDriver().c_str());

    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                          ("dusk-chapter-frame-" + std::to_string(::getpid()));
    // Resources are found as the game finds them, from the game program beside this folder.
    const std::filesystem::path game =
        std::filesystem::absolute(argv[0]).parent_path().parent_path() / "dusklore";
    int status = 0;
    for (const Shot& shot : opt.shots) {
        Measured m = Measure(shot, opt, window, renderer, game, dataDir);
        if (!m.loaded || m.litFraction <= 0.01) status = 2;
        std::printf(
            "RESULT chapter_frame_%s %.1f %.1f p99=%.1f,max=%.1f,frames=%d,width=%d,height=%d,"
            "items_drawn=%.1f,draw_calls=%.1f,triangles=%.0f,shadow_triangles=%.0f,lights=%.1f,"
            "posed_items=%.1f,skinned_drawn=%.1f,submit_median=%.1f,straight=%.2f,"
            "lit_fraction=%.3f\n",
            (shot.label + (opt.skinning ? "" : "_rigid")).c_str(), m.frame.median, m.frame.mean,
            m.frame.p99, m.frame.max, opt.frames, window.DrawableWidth(), window.DrawableHeight(),
            m.itemsDrawn, m.drawCalls, m.triangles, m.shadowTriangles, m.lights, m.posed, m.skinned,
            m.submit.median, m.straight, m.litFraction);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(dataDir);
    return status;
}
