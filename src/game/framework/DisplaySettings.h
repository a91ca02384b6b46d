#pragma once
// Keeps the window as the player set it: full screen and vertical sync follow their
// settings from the frame they change, and a switch made at the window itself (F11, or the
// window manager) is written back, so the options and the window never disagree.
//
// The window program owns the window and hands it in as a Display; the game never sees the
// window system. A run started with --no-vsync keeps vertical sync off whatever is stored.

#include <optional>

namespace Dusklore {

class Display {
public:
    virtual ~Display() = default;
    virtual bool IsFullscreen() const = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    // False when the driver refused.
    virtual bool SetVsync(bool on) = 0;
};

class DisplaySettings {
public:
    explicit DisplaySettings(Display& display, bool vsyncAllowed = true);

    // Once a frame: applies what changed in the settings, or takes in what changed at the
    // window.
    void Apply();

private:
    Display& display_;
    bool vsyncAllowed_;
    std::optional<bool> fullscreen_;  // as last applied or seen
    std::optional<bool> vsync_;       // as last asked for
};

}  // namespace Dusklore
