/*
 * Checks which device the input layer reports as last used. The first test feeds a table of
 * scripted events through one runtime, a frame per row, so the order of rows matters: each starts
 * from the device and the held touches left by the rows before it. The second covers on-screen
 * controls and a runtime built without input.
 */
#include "InputFixture.h"

using namespace Engine;
using namespace InputTest;

namespace {

class DeviceTest : public InputFixture {};

// Gives words so that a failed comparison prints readably; a value outside the four enumerators
// falls through to "?".
const char* Name(InputDevice d) {
    switch (d) {
        case InputDevice::None:
            return "none";
        case InputDevice::Touch:
            return "touch";
        case InputDevice::KeyboardMouse:
            return "keyboard";
        case InputDevice::Gamepad:
            return "gamepad";
    }
    return "?";
}

}  // namespace

TEST_F(DeviceTest, TheDeviceInUseIsTheOneThatLastPressedOrMoved) {
    struct Case {
        const char* what;
        std::function<void(ScriptedInput::Frame)> act;
        const char* device;
    };
    const Case cases[] = {
        {"a touch",
         [](ScriptedInput::Frame f) {
             f.TouchBegin(1, {50, 50});
         },
         "touch"},
        {"a key", [](ScriptedInput::Frame f) { f.Tap(KeyCode::W); }, "keyboard"},
        {"a pad button", [](ScriptedInput::Frame f) { f.Tap(GamepadButton::West); }, "gamepad"},
        {"a finger moving",
         [](ScriptedInput::Frame f) {
             f.TouchMove(1, {80, 50});
         },
         "touch"},
        {"the mouse moving",
         [](ScriptedInput::Frame f) {
             f.MovePointer({300, 200});
         },
         "keyboard"},
        {"a stick pushed", [](ScriptedInput::Frame f) { f.HoldAxis("Vertical", 0.8f, 1); },
         "gamepad"},
        {"a finger lifted",
         [](ScriptedInput::Frame f) {
             // A lift neither presses nor moves, so the answer stays with the stick from the row
             // before, though this event comes from a finger.
             f.TouchEnd(1, {80, 50});
         },
         "gamepad"},
        {"a click",
         [](ScriptedInput::Frame f) {
             f.Click({10, 10});
         },
         "keyboard"},
        // The stick that let go above comes back to rest this frame: no press of the pad.
        {"a stick at rest", [](ScriptedInput::Frame) {}, "keyboard"},
        {"a stick barely off centre",
         [](ScriptedInput::Frame f) {
             f.Push(GamepadAxisEvent{GamepadAxis::RightX, 0.1f});
         },
         "keyboard"},
        {"a key let go",
         [](ScriptedInput::Frame f) {
             f.Push(KeyEvent{KeyCode::W, false});
         },
         "keyboard"},
    };
    Step();
    EXPECT_STREQ(Name(Input::LastDevice()), "none");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Now() has to be filled before Step(), which runs the frame that delivers these events.
        c.act(script->Now());
        Step();
        EXPECT_STREQ(Name(Input::LastDevice()), c.device);
    }
}

TEST_F(DeviceTest, OnScreenControlsAreTheTouchThatPressedThem) {
    // Starting from the pad makes a switch visible: the virtual key, stick and look calls below
    // must leave the device at Gamepad.
    script->Now().Tap(GamepadButton::South);
    Step();
    Input::PressVirtualKey(KeyCode::E);
    Input::SetVirtualStick({1, 0});
    Input::AddVirtualLook({20, 0});
    Step(2);
    EXPECT_EQ(Input::LastDevice(), InputDevice::Gamepad);
    Restart(false);
    EXPECT_EQ(Input::LastDevice(), InputDevice::None) << "without an input layer";
}
