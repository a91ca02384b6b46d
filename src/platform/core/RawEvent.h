#pragma once
// What a backend reports to the runtime each frame, before the input layer turns it into
// keys, axes and touches. Backends (window, headless, scripted input) only ever produce
// these; nothing above the backend sees a window-system type.

#include <cstdint>
#include <string>
#include <variant>

namespace Engine {

// Key codes the game uses. Values follow the runtime convention the game's data was
// authored against (Left Shift is 304), so authored key numbers keep their meaning.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1 = 49,
    Alpha2 = 50,
    Alpha3 = 51,
    Alpha4 = 52,
    Alpha5 = 53,
    Alpha6 = 54,
    Alpha7 = 55,
    Alpha8 = 56,
    Alpha9 = 57,
    A = 97,
    D = 100,
    E = 101,
    H = 104,
    Q = 113,
    S = 115,
    V = 118,
    W = 119,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F11 = 292,
    RightShift = 303,
    LeftShift = 304,
};

enum class GamepadButton : int {
    South,
    East,
    West,
    North,
    Start,
    Back,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};
enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = true;
};
// Pointer positions are in window pixels, origin at the bottom-left (y up), like the UI.
struct PointerMoveEvent {
    float x = 0, y = 0;
};
struct PointerButtonEvent {
    int button = 0;  // 0 primary, 1 secondary, 2 middle
    bool down = true;
    float x = 0, y = 0;
};
struct TouchEvent {
    enum class Phase { Began, Moved, Ended, Cancelled };
    int64_t fingerId = 0;
    Phase phase = Phase::Began;
    float x = 0, y = 0;
};
struct GamepadButtonEvent {
    GamepadButton button = GamepadButton::South;
    bool down = true;
};
struct GamepadAxisEvent {
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0;  // -1..1 (triggers 0..1)
};
// A turn of the mouse wheel (or a two-finger swipe on a touchpad), in notches: y up (away
// from the player) is positive, x right.
struct WheelEvent {
    float x = 0, y = 0;
};
struct FocusEvent {
    bool gained = true;
};
struct ResizeEvent {
    int width = 0, height = 0;
};
struct QuitEvent {};
struct TextInputEvent {
    std::string text;
};

using RawEvent =
    std::variant<KeyEvent, PointerMoveEvent, PointerButtonEvent, TouchEvent, GamepadButtonEvent,
                 GamepadAxisEvent, FocusEvent, ResizeEvent, QuitEvent, TextInputEvent, WheelEvent>;

}  // namespace Engine
