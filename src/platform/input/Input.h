#pragma once
// The input layer: turns the RawEvents a backend reports into what game code asks about —
// keys and pointer buttons held, pressed or released this frame, the pointer, touches, the
// named axes and the cursor lock — and takes the HUD's on-screen controls as another device.
//
// What stays true:
//  - Everything a frame's events say is in place before any Start, FixedUpdate or Update
//    of that frame runs, and stays the same for the whole frame.
//  - "Down" and "up" last exactly one frame. A key pressed and released within one frame
//    reports both that frame and is not held afterwards.
//  - A key is held while any device holds it (keyboard, a gamepad button mapped to it, an
//    on-screen button); it goes down when the first one presses and up when the last lets go.
//  - The on-screen controls act from the frame after the call, whenever in a frame the HUD
//    makes it, so no reader of a frame can miss them or see them change halfway.
//  - Pointer positions are window pixels with the origin at the bottom-left, y up.
//  - With no input layer in the runtime the facade answers "nothing pressed, nothing moved".
//  - The device in use is the one that last pressed something or moved: a touch, a key or
//    the mouse, a gamepad's button or a stick pushed past its dead zone. The on-screen
//    controls are not a device of their own (they are the touch that pressed them).
//
// Named axes:
//  - "Horizontal" / "Vertical": D/Right minus A/Left and W/Up minus S/Down (-1, 0 or 1),
//    plus the gamepad's left stick, plus the on-screen stick; the sum is clamped to -1..1.
//  - "Mouse X" / "Mouse Y": the pointer's motion while the cursor is locked, times
//    kMouseAxisScale per pixel (about 0.1 degree of view per pixel at the look sensitivity a
//    new player has, 3: a comfortable desktop mouse); plus the gamepad's right stick times
//    the look rate (axis units per frame at full deflection); plus the on-screen look area's
//    drag, times kTouchLookAxisScale per pixel. Not clamped.
//  - GetAxisRaw gives the value of this frame. GetAxis gives a short exponential smoothing
//    of it (time constant kAxisSmoothing in real seconds), which settles exactly on the raw
//    value once it is within a hair of it, so a still input reads exactly 0 again.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/RawEvent.h"
#include "platform/core/Runtime.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};       // pixels, bottom-left origin
    Vec2 deltaPosition{0, 0};  // moved since the last frame
};

// A gamepad button and the key it stands for.
// Which kind of device the player plays with.
enum class InputDevice { None, Touch, KeyboardMouse, Gamepad };

struct GamepadKeyBinding {
    GamepadButton button;
    KeyCode key;
};

class Input : public Subsystem {
public:
    // Pointer pixels to look-axis units, for the locked pointer and the on-screen look area.
    static constexpr float kMouseAxisScale = 1.0f / 30.0f;
    static constexpr float kTouchLookAxisScale = 0.1f;
    // Stick deflections below this read 0; above it the range is stretched back to 0..1.
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr float kDefaultGamepadLookRate = 0.75f;
    static constexpr float kAxisSmoothing = 0.04f;  // seconds
    // The pad's buttons as the game's keys: A uses and moves a dialogue on (as the primary
    // click does both), B moves it on, a stick click or the left shoulder runs, X asks for
    // the hint, Y flips the view, Start pauses.
    static constexpr std::array<GamepadKeyBinding, 12> kGamepadKeys{{
        {GamepadButton::South, KeyCode::E},
        {GamepadButton::South, KeyCode::Space},
        {GamepadButton::East, KeyCode::Space},
        {GamepadButton::West, KeyCode::H},
        {GamepadButton::North, KeyCode::V},
        {GamepadButton::LeftShoulder, KeyCode::LeftShift},
        {GamepadButton::LeftStick, KeyCode::LeftShift},
        {GamepadButton::Start, KeyCode::Escape},
        {GamepadButton::DPadUp, KeyCode::UpArrow},
        {GamepadButton::DPadDown, KeyCode::DownArrow},
        {GamepadButton::DPadLeft, KeyCode::LeftArrow},
        {GamepadButton::DPadRight, KeyCode::RightArrow},
    }};

    // ---- keys ----
    static bool GetKey(KeyCode key);  // held
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // ---- pointer (0 primary, 1 secondary, 2 middle) ----
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();
    // How far the pointer moved this frame, in pixels, locked or not.
    static Vec2 MouseDelta();
    // How far the wheel turned this frame, in notches (y up positive).
    static Vec2 MouseScrollDelta();

    // Whether anything was pressed this frame: a key, a mouse button, a finger, a pad's button.
    static bool AnyPressThisFrame();

    // ---- touches, in the order they began ----
    static int TouchCount();
    static Touch GetTouch(int index);  // throws std::out_of_range outside 0..TouchCount()-1

    // ---- named axes ----
    // An unknown name reads 0 and is reported once as an error.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    // ---- the device in use (None until the first press or motion) ----
    static InputDevice LastDevice();

    // ---- cursor lock (the window backend hides and grabs the pointer while it is set) ----
    static bool CursorLocked();
    static void SetCursorLock(bool locked);

    // ---- a modal popup over the game ----
    // While captured, the devices reach only the UI (which hears every event itself): the
    // game reads no key, button, touch, stick, wheel or pointer motion, so a press on a popup
    // never also acts on what is under it. Capturing lets go of everything held.
    static bool Captured();
    static void SetCaptured(bool captured);

    // ---- the right stick's look speed ----
    static float GamepadLookRate();
    static void SetGamepadLookRate(float axisUnitsPerFrame);

    // ---- on-screen controls ----
    // The movement stick, -1..1 per axis (clamped); it stays where it was set.
    static void SetVirtualStick(Vec2 value);
    static Vec2 VirtualStick();
    // A drag on the look area, in pixels; drags add up until the frame that consumes them.
    static void AddVirtualLook(Vec2 pixels);
    // A button that stands for a key: held from press to release.
    static void PressVirtualKey(KeyCode key);
    static void ReleaseVirtualKey(KeyCode key);
    // The dialogue's Next button: one primary press (down and up in one frame). A press of
    // the real primary button already counts by itself; use this for touches.
    static void PressVirtualPrimary();

    // The runtime's input layer, or none.
    static Input* Instance();

    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void OnFrameBegin() override;
    void OnRawEvent(const RawEvent& event) override;

private:
    enum Axis { kHorizontal, kVertical, kMouseX, kMouseY, kAxisCount };
    // Who holds a key or a button: one bit each, so two devices on one key keep it held
    // until both let go.
    static constexpr uint32_t kByDevice = 1u << 0;  // keyboard or pointer
    static constexpr uint32_t kByVirtual = 1u << 1;
    static constexpr uint32_t GamepadBit(GamepadButton b) { return 1u << (2 + int(b)); }
    static constexpr int kKeySlots = 512;
    static constexpr int kPointerButtons = 3;

    struct Hold {
        uint32_t holders = 0;
        bool down = false;
        bool up = false;
    };
    struct VirtualAction {
        enum Kind { Stick, Look, KeyPress, KeyRelease, PrimaryTap } kind;
        Vec2 value{0, 0};
        KeyCode key = KeyCode::None;
    };

    static void Press(Hold& h, uint32_t who);
    static void Release(Hold& h, uint32_t who);
    Hold* KeySlot(KeyCode key);
    const Hold* KeySlot(KeyCode key) const;
    void ReleaseDevices();
    void OnPointerMove(Vec2 position);
    void OnTouch(const TouchEvent& t);
    void OnGamepadAxis(const GamepadAxisEvent& e);
    void NoteDevice(const RawEvent& event);
    void ApplyVirtual(const VirtualAction& a);
    void Queue(VirtualAction a);
    float KeyAxis(KeyCode plusA, KeyCode plusB, KeyCode minusA, KeyCode minusB) const;
    float Raw(Axis axis) const;
    float Smoothed(Axis axis);
    void AdvanceSmoothing();
    int AxisIndex(std::string_view name);

    std::array<Hold, kKeySlots> keys_{};
    std::array<Hold, kPointerButtons> buttons_{};
    Vec2 pointer_{0, 0};
    bool hasPointer_ = false;
    Vec2 pointerDelta_{0, 0};
    Vec2 wheelDelta_{0, 0};
    bool anyPress_ = false;
    Vec2 lockedPointerDelta_{0, 0};
    bool cursorLocked_ = false;
    bool captured_ = false;

    std::vector<Touch> touches_;
    std::vector<Touch> endsNextFrame_;  // touches that began and ended in one frame

    InputDevice lastDevice_ = InputDevice::None;
    Vec2 leftStick_{0, 0}, rightStick_{0, 0};
    float gamepadLookRate_ = kDefaultGamepadLookRate;

    Vec2 virtualStick_{0, 0};
    Vec2 virtualLook_{0, 0};  // this frame's share
    std::vector<VirtualAction> queued_;

    uint64_t frame_ = 0;
    float frameDt_ = 0;           // real seconds of the frame `frame_`
    uint64_t smoothedFrame_ = 0;  // the frame `smoothed_` has been advanced to
    std::array<float, kAxisCount> smoothed_{};
    std::vector<std::string> reportedUnknownAxes_;
};

// Adds the input layer to a runtime once; later calls return the same one.
Input& AddInput(Runtime& runtime);

}  // namespace Engine
