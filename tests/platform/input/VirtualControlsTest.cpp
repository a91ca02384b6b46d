// The HUD's on-screen controls: they act from the frame after the call, so every reader of
// a frame sees the same thing, and each press is seen in exactly one frame.

#include "InputFixture.h"

using namespace Engine;
using InputTest::ButtonState;
using InputTest::InputFixture;
using InputTest::KeyState;
using ::testing::ElementsAre;

namespace {

class VirtualControlsTest : public InputFixture {};

// Presses an on-screen button from its Update on one frame, the way a HUD button would.
class PressOnFrame : public Component {
public:
    uint64_t frame = 0;
    std::function<void()> press;
    void Update() override {
        if (Time::FrameCount() == frame) press();
    }
};

TEST_F(VirtualControlsTest, APressMadeDuringAFrameIsSeenWholeInTheNextOne) {
    // Probes on both sides of the pressing component: neither may see it in frame 3.
    auto& before = AddProbe([] { return KeyState(KeyCode::E); });
    auto& presser = runtime->CreateObject("Button").AddComponent<PressOnFrame>();
    presser.frame = 3;
    presser.press = [] { Input::PressVirtualKey(KeyCode::E); };
    auto& after = AddProbe([] { return KeyState(KeyCode::E); });
    Step(5);
    EXPECT_THAT(before.lines, ElementsAre("1 U -", "2 U -", "3 U -", "4 U DH", "5 U H"));
    EXPECT_EQ(after.lines, before.lines);
}

TEST_F(VirtualControlsTest, AButtonHoldsItsKeyFromPressToRelease) {
    Input::PressVirtualKey(KeyCode::LeftShift);
    Step();
    EXPECT_EQ(KeyState(KeyCode::LeftShift), "DH");
    Step();
    EXPECT_EQ(KeyState(KeyCode::LeftShift), "H");
    Input::ReleaseVirtualKey(KeyCode::LeftShift);
    Step();
    EXPECT_EQ(KeyState(KeyCode::LeftShift), "U");
    // A quick tap between two frames still shows both edges.
    Input::PressVirtualKey(KeyCode::E);
    Input::ReleaseVirtualKey(KeyCode::E);
    Step();
    EXPECT_EQ(KeyState(KeyCode::E), "DU");
}

TEST_F(VirtualControlsTest, AnOnScreenKeyAlsoDrivesTheMovementAxes) {
    Input::PressVirtualKey(KeyCode::W);
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(VirtualControlsTest, TheNextButtonGivesOnePrimaryPress) {
    auto& probe = AddProbe([] { return ButtonState(0); });
    Input::PressVirtualPrimary();
    Step(2);
    EXPECT_THAT(probe.lines, ElementsAre("1 U DU", "2 U -"));
}

TEST_F(VirtualControlsTest, TheNextButtonAddsNoSecondPressWhileThePointerIsDown) {
    script->At(1).PressPrimary({5, 5});
    Step();
    Input::PressVirtualPrimary();
    Step();
    EXPECT_EQ(ButtonState(0), "H");
}

TEST_F(VirtualControlsTest, TheStickStaysWhereItWasSet) {
    Input::SetVirtualStick({0.25f, -0.75f});
    EXPECT_EQ(Input::VirtualStick(), Vec2(0, 0));  // not before the next frame
    Step(3);
    EXPECT_EQ(Input::VirtualStick(), Vec2(0.25f, -0.75f));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.75f);
    Input::SetVirtualStick({0, 0});
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(VirtualControlsTest, OnScreenControlsSurviveLosingTheFocus) {
    // The HUD lets go of its own controls; a focus change is about the devices.
    Input::PressVirtualKey(KeyCode::E);
    Input::SetVirtualStick({1, 0});
    Step();
    script->Now().Focus(false);
    Step();
    EXPECT_EQ(KeyState(KeyCode::E), "H");
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
}

TEST_F(VirtualControlsTest, NothingCarriesOverToTheNextFrame) {
    Input::SetCursorLock(true);
    script->At(1)
        .Tap(KeyCode::Space)
        .Click({50, 50})
        .Look({25, 10})
        .TouchBegin(7, {300, 300})
        .Push(GamepadButtonEvent{GamepadButton::East, true})
        .Push(GamepadButtonEvent{GamepadButton::East, false});
    Input::AddVirtualLook({40, 40});
    Input::PressVirtualPrimary();
    Step();
    ASSERT_TRUE(Input::GetKeyDown(KeyCode::Space));
    ASSERT_NE(Input::GetAxisRaw("Mouse X"), 0.0f);
    Step();
    EXPECT_EQ(KeyState(KeyCode::Space), "-");
    EXPECT_EQ(ButtonState(0), "-");
    EXPECT_EQ(Input::MouseDelta(), Vec2(0, 0));
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), 0.0f);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
}

TEST_F(VirtualControlsTest, WithoutAnInputLayerNothingIsPressed) {
    Restart(false);
    script->At(1).Press(KeyCode::E).Press(GamepadButton::South).Click({1, 1});
    Input::PressVirtualKey(KeyCode::E);
    Input::SetCursorLock(true);
    Step();
    EXPECT_EQ(Input::Instance(), nullptr);
    EXPECT_EQ(KeyState(KeyCode::E), "-");
    EXPECT_EQ(ButtonState(0), "-");
    EXPECT_FALSE(Input::CursorLocked());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
