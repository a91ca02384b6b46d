#include "app/WindowSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"

namespace Dusklore {
namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// A frame longer than this (a breakpoint, a dragged window) counts as this long, so the game
// does not leap.
constexpr float kLongestStep = 0.1f;

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

WindowSession::~WindowSession() {
    // The render system outlives this window (the runtime goes later): it must let go of its
    // textures and programs while the context is still here.
    if (attached_) {
        // GL deletions act on the current context, so this one has to be current before the
        // renderer is detached.
        window_.MakeCurrent();
        if (auto* render = runtime_->GetSubsystem<Engine::RenderSystem>())
            render->SetRenderer(nullptr);
    }
}

std::string WindowSession::Open(Engine::Runtime& runtime, Engine::HeadlessAppServices& services,
                                const WindowSessionOptions& options) {
    runtime_ = &runtime;
    services_ = &services;
    options_ = options;
    if (!options.screenshot.empty())
        options_.frames = options_.frames < 0 ? kScreenshotFrames : std::max(1, options_.frames);
    // A tour draws at the fixed step like a screenshot run, with no display if need be.
    const bool unattended = !options.screenshot.empty() || options.Scripted();

    Engine::WindowOptions window;
    window.vsync = options.vsync && !unattended;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = driver && *driver;
    // SDL would fall back to its invisible offscreen driver and the player would see nothing.
    if (!unattended && !HasDisplay() && !driverChosen)
        return "Could not open the game window (there is no display: neither DISPLAY nor "
               "WAYLAND_DISPLAY is set). Try --headless to run the game without a window.";
    if (unattended && !HasDisplay()) {
        // No X server or compositor: draw into a hidden window of the offscreen driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window.hidden = true;
    }
    if (std::string error = window_.Open(window); !error.empty()) return error;
    if (std::string error = renderer_.Init(); !error.empty())
        return "Could not start the renderer (" + error +
               "). Try --headless to run the game without a window.";
    Engine::Log::Info("window: " + window_.VideoDriver() + ", " + window_.GlDescription());

    Engine::AddRender(runtime, &renderer_);
    attached_ = true;
    if (unattended)
        Engine::AddAudio(runtime, std::make_unique<Engine::SilentAudioBackend>());
    else
        Engine::AddAudio(runtime, Engine::SdlAudioBackend::OpenOrSilent());
    FollowDrawableSize();
    return {};
}

void WindowSession::FollowDrawableSize() {
    services_->screenWidth = window_.DrawableWidth();
    services_->screenHeight = window_.DrawableHeight();
    // 96 is the density at scale 1; a pixel scale of 2 reports 192.
    services_->dpi = 96.0f * window_.PixelScale();
}

int WindowSession::Run() {
    const bool screenshot = !options_.screenshot.empty();
    const bool fixedStep = screenshot || options_.Scripted();
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    std::vector<Engine::RawEvent> events;
    int frame = 0;
    bool wrote = false, failed = false;
    std::unique_ptr<DisplaySettings> display;
    if (!fixedStep) display = std::make_unique<DisplaySettings>(display_, options_.vsync);
    while (!runtime_->QuitRequested() && (options_.frames < 0 || frame < options_.frames) &&
           !(options_.finished && options_.finished())) {
        events.clear();
        window_.PollEvents(events);
        for (const Engine::RawEvent& e : events) runtime_->PushEvent(e);
        FollowDrawableSize();

        float dt = kFixedStep;
        if (options_.beforeFrame) {
            options_.beforeFrame();
            if (runtime_->QuitRequested()) break;
        }
        if (!fixedStep) {
            Clock::time_point now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kLongestStep);
            last = now;
        }
        runtime_->Step(dt);
        ++frame;
        if (display) display->Apply();
        window_.SetScreenSaverAllowed(services_->SleepTimeout() !=
                                      Engine::AppServices::kNeverSleep);

        const bool locked = Engine::Input::CursorLocked();
        if (locked != window_.CursorLocked()) window_.SetCursorLocked(locked);
        // The back buffer holds the frame only until the swap.
        if (screenshot && frame == options_.frames)
            (WritePicture(options_.screenshot) ? wrote : failed) = true;
        if (options_.pictureFile)
            if (std::string file = options_.pictureFile(); !file.empty()) WritePicture(file);
        window_.SwapBuffers();
    }
    runtime_->Shutdown();
    if (screenshot && !wrote && !failed)
        std::fprintf(stderr, "dusklore: the game quit after %d of %d frames; no screenshot\n",
                     frame, options_.frames);
    return screenshot && !wrote ? 1 : 0;
}

bool WindowSession::WritePicture(const std::string& file) {
    if (renderer_.WritePng(file)) {
        Engine::Log::Info("screenshot: " + file + " (" + std::to_string(window_.DrawableWidth()) +
                          "x" + std::to_string(window_.DrawableHeight()) + ")");
        return true;
    }
    std::fprintf(stderr, "dusklore: could not write the screenshot to %s\n", file.c_str());
    return false;
}

}  // namespace Dusklore
