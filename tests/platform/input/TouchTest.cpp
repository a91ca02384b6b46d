// Touches: one per finger, in the order they began, with a phase for every frame.

#include "InputFixture.h"

using namespace Engine;
using InputTest::InputFixture;
using ::testing::ElementsAre;

namespace {

class TouchTest : public InputFixture {
protected:
    // Writes each touch as "id:phase@x,y+dx,dy", joined by " | " in the order Input lists them, so
    // one string compare checks order, phase, position and movement together. Being static, it can
    // be called from probe lambdas that capture nothing.
    static std::string Describe() {
        std::string s;
        // Indexed by the phase's number, so the names must stay in the order of TouchPhase.
        static const char* kPhase[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (!s.empty()) s += " | ";
            s += std::to_string(t.fingerId) + ":" + kPhase[int(t.phase)] + "@" +
                 std::to_string(int(t.position.x)) + "," + std::to_string(int(t.position.y)) + "+" +
                 std::to_string(int(t.deltaPosition.x)) + "," +
                 std::to_string(int(t.deltaPosition.y));
        }
        return s.empty() ? "none" : s;
    }
};

// Frame 2 reports the last position and the whole way from 100,200 to 125,185, which is 25,-15.
// Frame 3 has no event, so the finger turns Stationary with no movement. The ended touch is still
// listed in frame 4 and gone in frame 5.
TEST_F(TouchTest, AFingerGoesThroughItsPhases) {
    script->At(1).TouchBegin(3, {100, 200});
    script->At(2).TouchMove(3, {110, 190}).TouchMove(3, {125, 185});  // two moves add up
    script->At(4).TouchEnd(3, {130, 185});
    auto& probe = AddProbe([] { return Describe(); });
    Step(5);
    EXPECT_THAT(probe.lines,
                ElementsAre("1 U 3:Began@100,200+0,0", "2 U 3:Moved@125,185+25,-15",
                            "3 U 3:Stationary@125,185+0,0", "4 U 3:Ended@130,185+5,0", "5 U none"));
}

// Unlike a key, a touch has a single phase per frame, so the end waits until frame 2 and takes its
// movement of 2,0 with it.
TEST_F(TouchTest, ATapWithinOneFrameShowsItsBeginningAndThenItsEnd) {
    script->At(1).TouchBegin(1, {10, 10}).TouchEnd(1, {12, 10});
    auto& probe = AddProbe([] { return Describe(); });
    Step(3);
    EXPECT_THAT(probe.lines,
                ElementsAre("1 U 1:Began@10,10+0,0", "2 U 1:Ended@12,10+2,0", "3 U none"));
}

TEST_F(TouchTest, TwoFingersKeepTheOrderTheyBeganIn) {
    script->At(1).TouchBegin(8, {500, 100});
    // Finger 2 has the lower id and its event comes first in this frame, yet finger 8 must stay
    // ahead because it began earlier.
    script->At(2).TouchBegin(2, {50, 100}).TouchMove(8, {520, 100});
    script->At(3).TouchEnd(8, {520, 100});
    script->At(4).Push(TouchEvent{2, TouchEvent::Phase::Cancelled, 50, 100});
    auto& probe = AddProbe([] { return Describe(); });
    Step(5);
    EXPECT_THAT(probe.lines, ElementsAre("1 U 8:Began@500,100+0,0",
                                         "2 U 8:Moved@520,100+20,0 | 2:Began@50,100+0,0",
                                         "3 U 8:Ended@520,100+0,0 | 2:Stationary@50,100+0,0",
                                         "4 U 2:Canceled@50,100+0,0", "5 U none"));
    // No touch is left, so even index 0 is out of range.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

// Game code can therefore rely on Began coming first, even when the press itself never arrived.
TEST_F(TouchTest, AMoveOfAFingerNeverSeenDownBeginsIt) {
    script->At(1).TouchMove(4, {60, 70});
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(TouchTest, TouchesAreNotPointerPresses) {
    // Touching the movement stick must not act or advance a dialogue.
    script->At(1).TouchBegin(1, {10, 10});
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

}  // namespace
