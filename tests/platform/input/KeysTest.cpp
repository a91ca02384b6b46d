// Keys and pointer buttons: when they read down, held and up, whichever device holds them.

#include "InputFixture.h"

using namespace Engine;
using InputTest::ButtonState;
using InputTest::InputFixture;
using InputTest::KeyState;
using ::testing::ElementsAre;

namespace {

class KeysTest : public InputFixture {};

TEST_F(KeysTest, DownOnThePressFrameHeldInBetweenUpOnTheReleaseFrame) {
    // A frame of 0.02 s gives every frame exactly one physics step, so FixedUpdate and
    // Update of the same frame can be compared.
    script->At(3).Press(KeyCode::E);
    script->At(6).Release(KeyCode::E);
    // The last argument makes the probe note FixedUpdate too, which gives the F lines below.
    auto& probe = AddProbe([] { return KeyState(KeyCode::E); }, true);
    runtime->StepFrames(7, 0.02f);
    // In each frame the F line comes before the U line, and both must show the same edge. On the
    // release frame the key reads up and no longer held, so frame 6 has U without H.
    EXPECT_THAT(probe.lines,
                ElementsAre("1 F -", "1 U -", "2 F -", "2 U -", "3 F DH", "3 U DH", "4 F H",
                            "4 U H", "5 F H", "5 U H", "6 F U", "6 U U", "7 F -", "7 U -"));
}

// A tap shorter than a frame must not be lost: both edges read true in frame 2, while the hold
// reads false because the key is already up when the frame is read.
TEST_F(KeysTest, PressAndReleaseWithinOneFrameGiveBothEdgesAndNoHold) {
    script->At(2).Tap(KeyCode::LeftShift);
    auto& probe = AddProbe([] { return KeyState(KeyCode::LeftShift); });
    Step(3);
    EXPECT_THAT(probe.lines, ElementsAre("1 U -", "2 U DU", "3 U -"));
}

TEST_F(KeysTest, KeyNumbersAreTheAuthoredOnes) {
    // Key numbers written in the game's data must keep their meaning.
    struct Case {
        int code;
        KeyCode key;
    };
    const Case cases[] = {{304, KeyCode::LeftShift}, {101, KeyCode::E},     {32, KeyCode::Space},
                          {13, KeyCode::Return},     {27, KeyCode::Escape}, {49, KeyCode::Alpha1},
                          {53, KeyCode::Alpha5}};
    for (const auto& c : cases) {
        // The key is pressed by its number and read back by its name, so a renumbered enumerator
        // fails here. A tap leaves nothing held, so the cases can share one runtime.
        script->Now().Tap(static_cast<KeyCode>(c.code));
        Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.code;
    }
}

TEST_F(KeysTest, OptionsKeysAllReadInOneFrame) {
    script->At(1).Tap(KeyCode::Alpha1).Tap(KeyCode::Alpha3).Press(KeyCode::Escape);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha3));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha2));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha4));
}

TEST_F(KeysTest, GamepadButtonsStandForTheGameKeys) {
    struct Case {
        GamepadButton button;
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {{GamepadButton::South, {KeyCode::E, KeyCode::Space}},
                          {GamepadButton::East, {KeyCode::Space}},
                          {GamepadButton::West, {KeyCode::H}},
                          {GamepadButton::North, {KeyCode::V}},
                          {GamepadButton::LeftShoulder, {KeyCode::LeftShift}},
                          {GamepadButton::LeftStick, {KeyCode::LeftShift}},
                          {GamepadButton::Start, {KeyCode::Escape}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        script->Now().Press(c.button);
        Step();
        for (KeyCode key : c.keys) EXPECT_EQ(KeyState(key), "DH");
        Step();
        for (KeyCode key : c.keys) EXPECT_EQ(KeyState(key), "H");
        script->Now().Release(c.button);
        Step();
        for (KeyCode key : c.keys) EXPECT_EQ(KeyState(key), "U");
    }
    // A button the game gives no meaning presses none of them.
    script->Now().Press(GamepadButton::RightShoulder);
    Step();
    for (const auto& c : cases)
        for (KeyCode key : c.keys) EXPECT_EQ(KeyState(key), "-");
}

// The pad's South button stands for E, so two devices hold one key here. The second press in frame
// 2 gives no new down edge, and the pad's release in frame 3 gives no up edge because the keyboard
// still holds E. Only the last release, in frame 4, reads as up.
TEST_F(KeysTest, AKeyHeldByTwoDevicesGoesUpOnlyWhenBothLetGo) {
    script->At(1).Press(KeyCode::E);
    script->At(2).Press(GamepadButton::South);
    script->At(3).Release(GamepadButton::South);
    script->At(4).Release(KeyCode::E);
    auto& probe = AddProbe([] { return KeyState(KeyCode::E); });
    Step(4);
    EXPECT_THAT(probe.lines, ElementsAre("1 U DH", "2 U H", "3 U H", "4 U U"));
}

TEST_F(KeysTest, LosingTheFocusLetsGoOfWhatTheDevicesHeld) {
    // The releases happen in another window and never reach the game.
    script->At(1).Press(KeyCode::W).PressPrimary({10, 10}).Press(GamepadButton::South);
    // No release is scripted for any of the three, so the up edges below can come only from the
    // focus change.
    script->At(3).Focus(false);
    Step(2);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Step();
    EXPECT_EQ(KeyState(KeyCode::W), "U");
    // E was held through the pad's South button, so the pad lets go as well as the keyboard.
    EXPECT_EQ(KeyState(KeyCode::E), "U");
    EXPECT_EQ(ButtonState(0), "U");
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(KeysTest, PointerPressThisFrameAndItsPosition) {
    script->At(2).PressPrimary({120, 80});
    script->At(4).ReleasePrimary({130, 85});
    script->At(6).Click({640, 360});
    // The position is noted with the button state because it must be right on the very frame of
    // the press. It then stays at its last value: frame 5 still reads 130,85 after the release in
    // frame 4. Click both moves the pointer and gives the two edges in frame 6.
    auto& probe = AddProbe([] {
        Vec2 p = Input::MousePosition();
        return ButtonState(0) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    });
    Step(7);
    EXPECT_THAT(probe.lines,
                ElementsAre("1 U - 0,0", "2 U DH 120,80", "3 U H 120,80", "4 U U 130,85",
                            "5 U - 130,85", "6 U DU 640,360", "7 U - 640,360"));
    EXPECT_EQ(ButtonState(1), "-");
}

// A modal screen over the game reads the keys and the pad itself: while it holds them, their
// presses reach nothing in the game, but a key held when it came up is still let go.
TEST_F(KeysTest, CapturedKeysAndButtonsReachNothingButTheirReleasesStillCome) {
    script->At(1).Press(KeyCode::W);
    Step();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    Input::SetKeysCaptured(true);
    script->Now().Tap(KeyCode::Escape).Tap(GamepadButton::South).Release(KeyCode::W);
    Step();
    EXPECT_EQ(KeyState(KeyCode::Escape), "-");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E)) << "the pad's South stands for E";
    EXPECT_EQ(KeyState(KeyCode::W), "U") << "the held key is let go";
    Input::SetKeysCaptured(false);
    script->Now().Tap(KeyCode::Escape);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace
