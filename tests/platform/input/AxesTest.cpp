// The named axes: movement from keys and sticks, look from the locked pointer, the pad and
// the on-screen look area, and the smoothing GetAxis adds.

#include <cmath>

#include "InputFixture.h"
#include "platform/core/Log.h"

using namespace Engine;
using InputTest::InputFixture;

namespace {

class AxesTest : public InputFixture {
protected:
    Vec2 Move() const { return {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")}; }
    Vec2 Look() const { return {Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")}; }
};

TEST_F(AxesTest, MovementKeysGiveWholeStepsUnnormalised) {
    struct Case {
        std::vector<KeyCode> keys;
        Vec2 expected;
    };
    const Case cases[] = {
        {{}, {0, 0}},
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::S}, {0, -1}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::D}, {1, 0}},
        {{KeyCode::W, KeyCode::D}, {1, 1}},  // a diagonal is not shortened
        {{KeyCode::UpArrow, KeyCode::LeftArrow}, {-1, 1}},
        {{KeyCode::DownArrow, KeyCode::RightArrow}, {1, -1}},
        {{KeyCode::A, KeyCode::D}, {0, 0}},
        {{KeyCode::W, KeyCode::UpArrow}, {0, 1}},  // two keys one way still make 1
        {{KeyCode::W, KeyCode::DownArrow, KeyCode::D}, {1, 0}},
    };
    for (const auto& c : cases) {
        Restart();
        for (KeyCode k : c.keys) script->Now().Press(k);
        Step();
        EXPECT_EQ(Move(), c.expected)
            << "with " << c.keys.size() << " keys, first " << (c.keys.empty() ? 0 : int(c.keys[0]));
    }
}

TEST_F(AxesTest, KeysAndSticksAddUpAndClampToOne) {
    struct Case {
        bool holdD;
        float padX;     // left stick, through the scripted pad
        float screenX;  // the on-screen stick
        float expected;
    };
    const Case cases[] = {
        {false, 0, 0.5f, 0.5f},     {true, 0, 0.5f, 1.0f}, {true, 0, -0.4f, 0.6f},
        {false, 1, 0, 1.0f},        {true, 1, 1, 1.0f},    {false, -1, -1, -1.0f},
        {false, 0, 3, 1.0f},  // the on-screen stick itself is kept within -1..1
        {false, 0.5f, -0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        Restart();
        if (c.holdD) script->Now().Press(KeyCode::D);
        if (c.padX != 0) script->Now().HoldAxis("Horizontal", c.padX, 10);
        Input::SetVirtualStick({c.screenX, 0});
        Step();
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.expected, 1e-6f)
            << "D " << c.holdD << " pad " << c.padX << " screen " << c.screenX;
    }
}

TEST_F(AxesTest, PadSticksHaveADeadZone) {
    // A resting stick drifts a little; the drift must not walk the player.
    script->At(1).Push(GamepadAxisEvent{GamepadAxis::LeftX, 0.1f});
    script->At(1).Push(GamepadAxisEvent{GamepadAxis::RightY, -0.12f});
    script->At(2).Push(GamepadAxisEvent{GamepadAxis::LeftX, 1.0f});
    script->At(2).Push(GamepadAxisEvent{GamepadAxis::LeftY, 0.5f});
    Step();
    EXPECT_EQ(Move(), Vec2(0, 0));
    EXPECT_EQ(Look(), Vec2(0, 0));
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Past the dead zone the range is stretched, so half a push reads a little under half.
    EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.35f);
    EXPECT_LT(Input::GetAxisRaw("Vertical"), 0.5f);
}

TEST_F(AxesTest, PointerLooksOnlyWhileTheCursorIsLocked) {
    script->At(1).MovePointer({100, 100});
    script->At(2).MovePointer({130, 80});
    Step(2);
    EXPECT_EQ(Input::MouseDelta(), Vec2(30, -20));
    EXPECT_EQ(Look(), Vec2(0, 0));

    Input::SetCursorLock(true);
    EXPECT_TRUE(Input::CursorLocked());
    script->Now().Look({30, -20});
    Step();
    // About a tenth of a degree per pixel at the sensitivity a new player has (3).
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X") * 3, 30 * 0.1f, 1e-4f);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y") * 3, -20 * 0.1f, 1e-4f);

    Input::SetCursorLock(false);
    script->Now().Look({30, -20});
    Step();
    EXPECT_EQ(Look(), Vec2(0, 0));
}

TEST_F(AxesTest, LookAreaAndPadCountWithTheCursorFree) {
    Input::AddVirtualLook({10, 0});
    Input::AddVirtualLook({20, 5});  // drags within a frame add up
    Step();
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), 0.5f, 1e-5f);
    Step();
    EXPECT_EQ(Look(), Vec2(0, 0));  // consumed by the frame that read it

    script->Now().Push(GamepadAxisEvent{GamepadAxis::RightX, 1.0f});
    Step(3);  // a held stick keeps turning every frame
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), Input::GamepadLookRate());
    Input::SetGamepadLookRate(2.0f);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 2.0f);
}

TEST_F(AxesTest, SmoothingLagsTheRawValueThenSettlesOnIt) {
    script->At(1).HoldAxis("Mouse X", 0.5f, 40);
    std::vector<float> smooth, raw;
    for (int i = 0; i < 80; ++i) {
        Step();
        smooth.push_back(Input::GetAxis("Mouse X"));
        raw.push_back(Input::GetAxisRaw("Mouse X"));
    }
    EXPECT_NEAR(raw[0], 0.5f, 1e-5f);
    EXPECT_GT(smooth[0], 0.0f);
    EXPECT_LT(smooth[0], raw[0]);
    for (int i = 1; i < 40; ++i) EXPECT_GE(smooth[i], smooth[i - 1]) << i;
    EXPECT_EQ(smooth[39], raw[39]);  // settled exactly, not just close
    // Let go: the raw value drops at once, the smoothed one follows down to exactly 0.
    EXPECT_EQ(raw[40], 0.0f);
    EXPECT_GT(smooth[40], 0.0f);
    EXPECT_EQ(smooth[79], 0.0f);
}

TEST_F(AxesTest, MovementAxesAreSmoothedTooButRawIsImmediate) {
    script->At(1).Press(KeyCode::D);
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_LT(Input::GetAxis("Horizontal"), 1.0f);
}

TEST_F(AxesTest, SmoothingDoesNotDependOnHowOftenItIsRead) {
    auto run = [&](bool readEveryFrame) {
        Restart();
        Input::SetCursorLock(true);
        script->At(1).Look({40, 0}, 5);
        script->At(12).Look({-15, 0}, 3);
        for (int i = 0; i < 14; ++i) {
            Step();
            if (readEveryFrame) (void)Input::GetAxis("Mouse X");
        }
        return Input::GetAxis("Mouse X");
    };
    const float often = run(true);
    const float once = run(false);
    EXPECT_NE(often, 0.0f);
    EXPECT_EQ(often, once);
}

TEST_F(AxesTest, AnUnknownAxisReadsZeroAndIsReportedOnce) {
    LogCapture log;
    Input::SetVirtualStick({1, 1});
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizonal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0.0f);
    EXPECT_EQ(log.CountContaining("Horizonal"), 1);
}

}  // namespace
