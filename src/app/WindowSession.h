#pragma once
// The game in a window: the SDL window with its GL context, the renderer attached to the
// runtime's render system, the sound device, and the frame loop that feeds the window's
// events to the runtime. Also the screenshot run, which draws a fixed number of frames at a
// fixed step (in a hidden window on SDL's offscreen driver when there is no display) and
// writes the last one to a PNG.
//
// What stays true: the application's screen size follows the window's drawable size before
// every frame, so canvases lay out for the window; the cursor lock follows the input layer
// after every frame; full screen and vertical sync follow the player's settings in play (not
// in a screenshot run, which keeps its window as it was opened); closing the window ends the loop
// and the runtime is shut down (settings saved); GL resources are given back before the context
// goes.

#include <functional>
#include <memory>
#include <string>

#include "game/framework/DisplaySettings.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/AppServices.h"
#include "platform/core/Runtime.h"
#include "platform/render/GlRenderer.h"

namespace Dusklore {

struct WindowSessionOptions {
    bool vsync = true;
    int frames = -1;         // stop after this many frames; -1 plays until the window closes
    std::string screenshot;  // write the last frame here (a fixed-step run of `frames`)

    // A run played by the autoplay instead of the player (the picture tour): the frames step
    // at the fixed rate in a window of its own, silent, `beforeFrame` runs before each one,
    // the loop ends once `finished` holds, and after each frame `pictureFile` names the file
    // to write that frame's picture to (empty: none).
    std::function<void()> beforeFrame;
    std::function<bool()> finished;
    std::function<std::string()> pictureFile;
    bool Scripted() const { return static_cast<bool>(beforeFrame); }
};

class WindowSession {
public:
    static constexpr int kScreenshotFrames = 30;  // when --frames is not given

    WindowSession() = default;
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Opens the window, the renderer and the sound for `runtime`, whose services are
    // `services`. Empty on success, else the sentence for the player (it suggests --headless).
    std::string Open(Engine::Runtime& runtime, Engine::HeadlessAppServices& services,
                     const WindowSessionOptions& options);
    // Plays until the window closes, the game quits or the frames run out; shuts the runtime
    // down. Returns the program's exit code.
    int Run();

private:
    void FollowDrawableSize();
    bool WritePicture(const std::string& file);

    Engine::Runtime* runtime_ = nullptr;
    Engine::HeadlessAppServices* services_ = nullptr;
    WindowSessionOptions options_;
    // What the player's display settings may ask of the window.
    class WindowDisplay final : public Display {
    public:
        explicit WindowDisplay(Engine::SdlWindow& window) : window_(window) {}
        bool IsFullscreen() const override { return window_.IsFullscreen(); }
        void SetFullscreen(bool fullscreen) override { window_.SetFullscreen(fullscreen); }
        bool SetVsync(bool on) override { return window_.SetVsync(on); }

    private:
        Engine::SdlWindow& window_;
    };

    Engine::SdlWindow window_;
    Engine::GlRenderer renderer_;
    WindowDisplay display_{window_};
    bool attached_ = false;
};

}  // namespace Dusklore
