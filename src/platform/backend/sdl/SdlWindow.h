#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (loaded through libepoxy, so it
// works over GLX and over EGL with SDL's `offscreen` driver alike), and the translation of
// SDL's events into RawEvents. Nothing above the backend sees an SDL type.
//
// What the events say:
//  - Pointer and touch positions are in drawable pixels (the pixels the renderer draws,
//    which on a high-DPI screen are more than the window's units), origin bottom-left, y up:
//    the space UiQuad rects use, so hit tests need no conversion.
//  - While the cursor is locked the pointer position is virtual: it keeps moving by the
//    mouse's motion, unclamped, so the change between two moves is the look delta.
//  - Gamepad sticks are -1..1 with up and right positive (SDL's y is flipped); triggers 0..1.
//  - Closing the window or SDL's quit request gives one QuitEvent per poll.
//  - F11 toggles desktop fullscreen here in the window; the key still goes out as a KeyEvent.
//  - The mouse wheel is in notches, up (away from the player) positive, whatever the system's
//    natural-scrolling setting says.
// Key repeats are dropped: the input layer tracks held keys itself.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/RawEvent.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace Engine {

struct WindowOptions {
    std::string title = "Dusklore";
    int width = 1280;  // window units (pixels on a normal screen)
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false;  // tests and benchmarks that only read back pixels
};

class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and makes its GL context current. Empty on success; otherwise a
    // sentence for the player that names the cause and suggests --headless.
    std::string Open(const WindowOptions& options = {});
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Makes this window's GL context the current one (after another window took it).
    void MakeCurrent();

    // Appends what happened since the last poll.
    void PollEvents(std::vector<RawEvent>& out);
    void SwapBuffers();

    int DrawableWidth() const;
    int DrawableHeight() const;
    int WindowWidth() const;
    int WindowHeight() const;
    // Drawable pixels per window unit (2 on a typical high-DPI screen).
    float PixelScale() const;

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    // False when the driver refused (a swap interval of 0 under Xvfb, say); the window
    // keeps working with whatever interval it had.
    bool SetVsync(bool on);
    bool Vsync() const { return vsync_; }
    // Hides the cursor and reports virtual pointer motion (see the top of this file).
    // Whether the system may blank the screen or start its screen saver while the game runs.
    void SetScreenSaverAllowed(bool allowed);

    void SetCursorLocked(bool locked);
    bool CursorLocked() const { return cursorLocked_; }

    std::string VideoDriver() const;
    // "renderer | version" of the GL context, for the log.
    std::string GlDescription() const;

private:
    void Translate(const SDL_Event& event, std::vector<RawEvent>& out);
    void PointerPosition(int x, int y, float& outX, float& outY) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    uint32_t windowId_ = 0;
    bool vsync_ = false;
    bool cursorLocked_ = false;
    bool quitSent_ = false;
    float virtualX_ = 0, virtualY_ = 0;
    std::map<int32_t, _SDL_GameController*> controllers_;
};

}  // namespace Engine
