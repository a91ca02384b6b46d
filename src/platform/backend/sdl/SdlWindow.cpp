/*
 * Opens an SDL window with its GL context and turns SDL's event queue into RawEvents. Open takes
 * the SDL subsystems, sets the GL attributes, then creates the window and the context; Close gives
 * them back and also cleans up after an Open that failed once the window existed. PollEvents
 * drains the queue through Translate, which relies on the Map helpers for keys and pads and on
 * PointerPosition for mouse coordinates. The lock flag, the virtual pointer position and the table
 * of open pads carry state from one event to the next.
 */
#include "platform/backend/sdl/SdlWindow.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"

namespace Engine {

namespace {

// Open takes these and Close releases them, and SDL counts both sides, so they have to stay
// paired. Game controller support is kept out because Open goes on without it.
constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// SDL's keycodes for printable keys are their ASCII values, which is also what the game's
// key numbers use; the rest go through this table.
std::optional<KeyCode> MapKey(SDL_Keycode key) {
    // The range starts above 0 to leave out SDLK_UNKNOWN. Return (13), Escape (27) and the
    // letters, 'a' being 97, pass through with their numbers unchanged.
    if (key > 0 && key < 128) {
        if (key == SDLK_DELETE) return KeyCode(127);
        return KeyCode(key);
    }
    // SDL numbers F1 to F12 consecutively, so the offset carries over: F1 gives 282 and F12 gives
    // 293.
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyCode(282 + (key - SDLK_F1));
    switch (key) {
        // The keypad's Enter is folded into Return, so the layers above can't tell the two apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode(277);
        case SDLK_HOME:
            return KeyCode(278);
        case SDLK_END:
            return KeyCode(279);
        case SDLK_PAGEUP:
            return KeyCode(280);
        case SDLK_PAGEDOWN:
            return KeyCode(281);
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode(305);
        case SDLK_LCTRL:
            return KeyCode(306);
        case SDLK_RALT:
            return KeyCode(307);
        case SDLK_LALT:
            return KeyCode(308);
        default:
            return std::nullopt;
    }
}

// Buttons are named by their place on the pad, not by their label. A button without a case here
// gives nullopt, and Translate then sends no event for it.
std::optional<GamepadButton> MapButton(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        default:
            return std::nullopt;
    }
}

std::optional<GamepadAxisEvent> MapAxis(uint8_t axis, int16_t raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back
    // to exactly -1. SDL's y axes grow downward, so a stick pushed fully down arrives as 32767 and
    // leaves as -1. No dead zone is applied, so small drift around the centre goes out as it is.
    float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxisEvent{GamepadAxis::LeftX, v};
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxisEvent{GamepadAxis::LeftY, -v};
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxisEvent{GamepadAxis::RightX, v};
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxisEvent{GamepadAxis::RightY, -v};
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxisEvent{GamepadAxis::LeftTrigger, std::max(v, 0.0f)};
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxisEvent{GamepadAxis::RightTrigger, std::max(v, 0.0f)};
        default:
            return std::nullopt;
    }
}

// Wraps the cause of each failure in Open in the same sentence for the player.
std::string CantOpen(const std::string& what) {
    return "Could not open the game window (" + what +
           "). Try --headless to run the game without a window.";
}

}  // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    Close();
}

std::string SdlWindow::Open(const WindowOptions& options) {
    // A second call on an open window counts as success and ignores its options; going on would
    // overwrite the handles of the window in use.
    if (window_) return {};
    if (SDL_InitSubSystem(kSubsystems) != 0) return CantOpen(SDL_GetError());
    // A pad is welcome but never required.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("no game controller support: ") + SDL_GetError());

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before either exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames without blended items are drawn straight into the window, which then needs a
    // depth buffer; without one the renderer always goes through its own target.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Kept as a lambda because it may run twice. The GL attributes live in SDL, not in the
    // arguments, so the second run picks up the changed depth size. A width or height of 0 or less
    // becomes 1.
    auto create = [&] {
        return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, std::max(options.width, 1),
                                std::max(options.height, 1), flags);
    };
    window_ = create();
    if (!window_) {
        // A display that offers no depth buffer still shows the game.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window_ = create();
    }
    if (!window_) {
        // The message is copied before the cleanup, since later SDL calls may replace the text
        // SDL_GetError returns. Close would not release the subsystems here, because it does so
        // only when there is a window.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(kSubsystems | SDL_INIT_GAMECONTROLLER);
        return CantOpen(why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        // With a window present, Close both destroys it and releases the subsystems, so nothing
        // more needs undoing on this path.
        Close();
        return CantOpen(why);
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // epoxy gives the version as major * 10 + minor and asks the current context for it, so this
    // has to follow SDL_GL_MakeCurrent. A driver with 3.1 returns 31, fails the test and is
    // reported as "3.1".
    if (epoxy_gl_version() < 33) {
        std::string why = "OpenGL 3.3 is needed, the driver offers " +
                          std::to_string(epoxy_gl_version() / 10) + "." +
                          std::to_string(epoxy_gl_version() % 10);
        Close();
        return CantOpen(why);
    }
    // Translate compares window events with this id to leave out those of other windows.
    windowId_ = SDL_GetWindowID(window_);
    quitSent_ = false;
    // The swap interval belongs to the current context, so this comes after the context is made
    // current. A refusal is only logged and Open still succeeds.
    if (!SetVsync(options.vsync))
        Log::Warning(options.vsync ? "vsync could not be turned on"
                                   : "vsync could not be turned off; frames wait for the display");
    return {};
}

// Works from the users down to what they use: pads before the controller subsystem, the context
// before its window, the window before video. Each handle is cleared, so a repeated call, such as
// the destructor's after an explicit Close, releases nothing twice.
void SdlWindow::Close() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    controllers_.clear();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        // Only what Open took: the sound engine keeps SDL's audio running.
        SDL_QuitSubSystem(kSubsystems | SDL_INIT_GAMECONTROLLER);
    }
    cursorLocked_ = false;
}

void SdlWindow::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void SdlWindow::PollEvents(std::vector<RawEvent>& out) {
    // Starts a new poll: the flag limits quit events within one drain of the queue, so a later
    // request to close is reported again. Events are added to the end of out, and the caller does
    // the clearing.
    quitSent_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, out);
}

// Converts window units with y down into drawable pixels with y up. In a 1280x720 window with a
// 2560x1440 drawable, (100, 0) on the top row becomes (200, 1438), and the bottom row, y = 719,
// becomes 0. The max calls keep a window of size zero from causing a division by zero.
void SdlWindow::PointerPosition(int x, int y, float& outX, float& outY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = float(DrawableWidth()) / std::max(ww, 1);
    float sy = float(DrawableHeight()) / std::max(wh, 1);
    outX = x * sx;
    outY = (wh - 1 - y) * sy;
}

void SdlWindow::Translate(const SDL_Event& e, std::vector<RawEvent>& out) {
    // Closing the last window makes SDL send both a window close event and SDL_QUIT; the flag lets
    // the first one through and swallows the second.
    auto quit = [&] {
        if (!quitSent_) out.push_back(QuitEvent{});
        quitSent_ = true;
    };
    switch (e.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId_) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back(FocusEvent{true});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.push_back(FocusEvent{false});
                    break;
                // SIZE_CHANGED covers changes made by the program as well as by the user. The
                // sizes are asked for afresh because the event itself carries window units, not
                // drawable pixels.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.push_back(ResizeEvent{DrawableWidth(), DrawableHeight()});
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Has to come before the F11 test too, or holding the key down would keep flipping
            // fullscreen on and off.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F11) SetFullscreen(!IsFullscreen());
            if (auto key = MapKey(e.key.keysym.sym)) out.push_back(KeyEvent{*key, down});
            break;
        }
        // Typed text travels apart from the KeyEvents, as UTF-8, because one key press need not
        // match one character.
        case SDL_TEXTINPUT:
            out.push_back(TextInputEvent{e.text.text});
            break;
        case SDL_MOUSEMOTION: {
            // Touches also arrive as synthetic mouse events; the touch events cover them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            float x, y;
            // SDL reports relative motion in window units with y down, so it is scaled and y is
            // subtracted. At a scale of 2, a motion of (5, -3) moves the virtual position by (10,
            // 6).
            if (cursorLocked_) {
                float scale = PixelScale();
                virtualX_ += e.motion.xrel * scale;
                virtualY_ -= e.motion.yrel * scale;
                x = virtualX_;
                y = virtualY_;
            } else {
                PointerPosition(e.motion.x, e.motion.y, x, y);
            }
            out.push_back(PointerMoveEvent{x, y});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // SDL numbers the middle button 2 and the right one 3, while the events use 1 for
            // right and 2 for middle, so subtracting one would not do. Further buttons become -1
            // and are dropped.
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button < 0) break;
            float x, y;
            // A click while locked is reported where the last move event left the virtual pointer,
            // so the two agree.
            if (cursorLocked_) {
                x = virtualX_;
                y = virtualY_;
            } else {
                PointerPosition(e.button.x, e.button.y, x, y);
            }
            out.push_back(PointerButtonEvent{button, e.type == SDL_MOUSEBUTTONDOWN, x, y});
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL marks reversed wheel values instead of correcting them; multiplying by -1
            // restores the physical direction on both axes.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.push_back(WheelEvent{e.wheel.x * flip, e.wheel.y * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchEvent t;
            t.fingerId = static_cast<int64_t>(e.tfinger.fingerId);
            t.phase = e.type == SDL_FINGERDOWN ? TouchEvent::Phase::Began
                      : e.type == SDL_FINGERUP ? TouchEvent::Phase::Ended
                                               : TouchEvent::Phase::Moved;
            // SDL gives finger positions as fractions of the window, y down, so they scale
            // directly to drawable pixels: y = 0.25 in a drawable 1440 high becomes 1080.
            t.x = e.tfinger.x * DrawableWidth();
            t.y = (1.0f - e.tfinger.y) * DrawableHeight();
            out.push_back(t);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removal event it is an instance id, so the
            // pad is stored under its instance id for the removal to find. SDL also sends this
            // event for pads already plugged in at startup, which is why Open does not search for
            // them. Opening a pad twice only raises SDL's count, so closing the duplicate leaves
            // the stored pointer valid.
            if (SDL_IsGameController(e.cdevice.which)) {
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    if (controllers_.count(id))
                        SDL_GameControllerClose(pad);
                    else
                        controllers_[id] = pad;
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The event does not say which pad it came from, so all open pads act as one.
            if (auto button = MapButton(e.cbutton.button))
                out.push_back(GamepadButtonEvent{*button, e.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto axis = MapAxis(e.caxis.axis, e.caxis.value)) out.push_back(*axis);
            break;
        default:
            break;
    }
}

void SdlWindow::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Gives 0 when there is no window, as do the three size queries below.
int SdlWindow::DrawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::DrawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int SdlWindow::WindowWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlWindow::WindowHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// Falls back to 1 when the window is closed or has no width, so callers can multiply by it without
// a check.
float SdlWindow::PixelScale() const {
    int ww = WindowWidth();
    return ww > 0 ? float(DrawableWidth()) / ww : 1.0f;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("fullscreen switch refused: ") + SDL_GetError());
}

bool SdlWindow::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP consists of more than one bit and shares one with exclusive
    // fullscreen, so the whole mask is compared. Asking SDL instead of keeping a flag gives the
    // right answer after a refused switch.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool SdlWindow::SetVsync(bool on) {
    if (!window_) return false;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        // After a refusal the real interval is read back, so Vsync() tells what the display does
        // and not what was asked. Any interval but 0 counts as on, including the negative one for
        // adaptive sync.
        vsync_ = SDL_GL_GetSwapInterval() != 0;
        return false;
    }
    vsync_ = on;
    return true;
}

void SdlWindow::SetCursorLocked(bool locked) {
    // Asking for the state already in force changes nothing, so locking again does not move the
    // virtual pointer.
    if (!window_ || locked == cursorLocked_) return;
    if (locked) {
        // The virtual pointer starts at the real cursor, read before relative mode takes over, so
        // the first move after locking shows no jump.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        PointerPosition(x, y, virtualX_, virtualY_);
    }
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0)
        Log::Warning(std::string("cursor lock refused: ") + SDL_GetError());
    cursorLocked_ = locked;
}

std::string SdlWindow::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL returns null while no video driver is running, and a std::string must not be built from
    // null.
    return driver ? driver : "";
}

std::string SdlWindow::GlDescription() const {
    if (!context_) return "";
    // glGetString can return null, which becomes "?" here. It describes whichever context is
    // current, so this window's has to be.
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

}  // namespace Engine

namespace Engine {

void SdlWindow::SetScreenSaverAllowed(bool allowed) {
    // Compares with SDL's own state, so repeating the same request costs only a query.
    if (allowed == (SDL_IsScreenSaverEnabled() == SDL_TRUE)) return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}  // namespace Engine
