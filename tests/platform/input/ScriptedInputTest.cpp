// The script: what it hands the runtime, when, and how it lets go.

#include <variant>

#include "InputFixture.h"
#include "platform/core/Log.h"

using namespace Engine;
using InputTest::InputFixture;
using InputTest::KeyState;
using ::testing::ElementsAre;

namespace {

// Writes down every RawEvent the runtime delivers, with the frame it came in.
class EventLog : public Subsystem {
public:
    // A variant holds one alternative at a time, so at most one branch matches and each event adds
    // exactly one line. The entries in `lines` therefore stand in the order of delivery.
    void OnRawEvent(const RawEvent& e) override {
        std::string s = std::to_string(Time::FrameCount()) + " ";
        if (auto* k = std::get_if<KeyEvent>(&e)) {
            // The key is written as its number, which is why the expected lines below name 32 for
            // Space, 113 for Q, 101 for E and 119 for W.
            s += "key " + std::to_string(int(k->key)) + (k->down ? " down" : " up");
        } else if (auto* a = std::get_if<GamepadAxisEvent>(&e)) {
            s += "axis " + std::to_string(int(a->axis)) + " " + std::to_string(a->value);
        } else if (auto* b = std::get_if<PointerButtonEvent>(&e)) {
            s += "button " + std::to_string(b->button) + (b->down ? " down" : " up");
        } else if (auto* t = std::get_if<TouchEvent>(&e)) {
            s += "touch " + std::to_string(t->fingerId) + " " + std::to_string(int(t->phase));
        } else if (std::holds_alternative<PointerMoveEvent>(e)) {
            s += "move";
        } else {
            s += "other";
        }
        lines.push_back(s);
    }
    std::vector<std::string> lines;
};

class ScriptedInputTest : public InputFixture {};

TEST_F(ScriptedInputTest, EventsArriveInTheirFrameInTheOrderScripted) {
    auto& log = runtime->AddSubsystem<EventLog>();
    // Frame 2 is scripted before frame 1, and in two separate calls. Events sort by frame first,
    // then by the order of the calls: Q up, E down, W down. The hold of 2 frames from frame 1 puts
    // its release in frame 1 + 2 = 3.
    script->At(2).Release(KeyCode::Q).Press(KeyCode::E);
    script->At(2).Press(KeyCode::W);
    script->At(1).Hold(KeyCode::Space, 2);
    Step(4);
    EXPECT_THAT(log.lines, ElementsAre("1 key 32 down", "2 key 113 up", "2 key 101 down",
                                       "2 key 119 down", "3 key 32 up"));
}

TEST_F(ScriptedInputTest, NowIsTheNextFrameAndPastFramesAreRefused) {
    Step(3);
    // Three frames have run, so the next is 4 and two further on is 6. Frame 3 is already over and
    // can no longer be scripted.
    EXPECT_EQ(script->Now().Number(), 4u);
    EXPECT_EQ(script->InFrames(2).Number(), 6u);
    EXPECT_THROW(script->At(3), std::logic_error);
    EXPECT_THROW(script->InFrames(-1), std::invalid_argument);
    EXPECT_THROW(script->Now().Hold(KeyCode::E, 0), std::invalid_argument);
    EXPECT_THROW(script->Now().HoldAxis("Sideways", 1, 5), std::invalid_argument);
}

TEST_F(ScriptedInputTest, AnAxisHoldReadsItsValueForItsSpanOnly) {
    struct Case {
        const char* axis;
        float value;
    };
    const Case cases[] = {{"Horizontal", 1.0f},
                          {"Horizontal", -0.5f},
                          {"Vertical", 0.3f},
                          {"Mouse X", 0.6f},
                          {"Mouse Y", -0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
        // Each case needs its frames counted from 1 again: after the 8 steps of the case before,
        // At(3) would be refused as past.
        Restart();
        script->At(3).HoldAxis(c.axis, c.value, 4);
        std::vector<float> seen;
        for (int i = 0; i < 8; ++i) {
            Step();
            seen.push_back(Input::GetAxisRaw(c.axis));
        }
        for (int frame = 1; frame <= 8; ++frame) {
            // A hold of 4 frames from frame 3 covers 3, 4, 5 and 6, so the end, 3 + 4 = 7, is
            // already back at zero. `seen` counts from 0, hence the `frame - 1`.
            float expected = frame >= 3 && frame < 7 ? c.value : 0.0f;
            EXPECT_NEAR(seen[frame - 1], expected, 1e-5f) << "frame " << frame;
        }
        EXPECT_TRUE(script->Idle());
    }
}

TEST_F(ScriptedInputTest, TheLaterOfTwoOverlappingHoldsWins) {
    // The first hold covers frames 1 to 10, the second only 3 and 4. As seen[0] is frame 1, the
    // second shows in seen[2] and seen[3].
    script->At(1).HoldAxis("Horizontal", 0.5f, 10);
    script->At(3).HoldAxis("Horizontal", -1.0f, 2);
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        Step();
        seen.push_back(Input::GetAxisRaw("Horizontal"));
    }
    EXPECT_NEAR(seen[1], 0.5f, 1e-5f);
    EXPECT_EQ(seen[2], -1.0f);
    EXPECT_EQ(seen[3], -1.0f);
    EXPECT_NEAR(seen[4], 0.5f, 1e-5f);  // back to the first, which still runs
    EXPECT_FALSE(script->Idle());
}

TEST_F(ScriptedInputTest, ALookHoldBeyondThePadsRateIsCappedAndSaidSo) {
    // The capture begins before the hold is scripted, so the warning is counted whether scripting
    // or stepping gives it.
    LogCapture log;
    script->At(1).HoldAxis("Mouse X", 5.0f, 2);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), Input::GamepadLookRate());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(ScriptedInputTest, ClearForgetsThePlanAndLetsGoOfWhatItHolds) {
    script->At(1)
        .Press(KeyCode::W)
        .Press(GamepadButton::South)
        .PressPrimary({3, 4})
        .TouchBegin(9, {7, 8});
    // Both this hold and the tap in frame 5 are unfinished when Clear is called after frame 2, so
    // it has held and planned input to deal with.
    script->At(1).HoldAxis("Horizontal", 1.0f, 100);
    script->At(5).Tap(KeyCode::Space);
    Step(2);
    script->Clear();
    Step();
    EXPECT_EQ(KeyState(KeyCode::W), "U");
    // The script never names key E. Its release comes from the pad's South button, which reads as
    // that key.
    EXPECT_EQ(KeyState(KeyCode::E), "U");
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The touch ends where it last was, not at the origin.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(7, 8));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(script->Idle());
    Step(3);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(ScriptedInputTest, ScriptedLookMovesThePointerLikeAMouse) {
    Input::SetCursorLock(true);
    // The totals below include this frame, so placing the pointer must add nothing to the look
    // axes. The three looks then carry it from (200, 200) by 3 * 12 and 3 * -6 to (236, 182).
    script->At(1).MovePointer({200, 200});
    script->At(2).Look({12, -6}, 3);
    float totalX = 0, totalY = 0;
    for (int i = 0; i < 5; ++i) {
        Step();
        totalX += Input::GetAxisRaw("Mouse X");
        totalY += Input::GetAxisRaw("Mouse Y");
    }
    EXPECT_NEAR(totalX, 3 * 12 * Input::kMouseAxisScale, 1e-4f);
    EXPECT_NEAR(totalY, 3 * -6 * Input::kMouseAxisScale, 1e-4f);
    EXPECT_EQ(Input::MousePosition(), Vec2(236, 182));
}

}  // namespace
