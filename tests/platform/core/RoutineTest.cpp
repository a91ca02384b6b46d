/*
 * Runs coroutines on a component and checks the exact frame on which each one resumes. A routine
 * starts running inside StartRoutine, stops at its first wait, and is then resumed from the frame
 * loop, where it adds the frame count to the component's log. Stepping a known number of frames
 * therefore gives a known entry. The remaining tests check that stopping, destroying, deactivating
 * or throwing ends a routine for good.
 */
#include "CoreFixture.h"

using namespace Engine;
using CoreTest::CoreFixture;

namespace {

// Records the frame on which each step of its routines happened.
class Waiter : public Component {
public:
    std::vector<std::string> log;

    Routine GameWait(float seconds) {
        co_await WaitSeconds(seconds);
        log.push_back("game@" + std::to_string(Time::FrameCount()));
    }
    Routine RealWait(float seconds) {
        co_await WaitRealSeconds(seconds);
        log.push_back("real@" + std::to_string(Time::FrameCount()));
    }
    Routine Child() {
        log.push_back("child start");
        co_await NextFrame();
        log.push_back("child end@" + std::to_string(Time::FrameCount()));
    }
    Routine Parent() {
        log.push_back("parent start");
        // The child runs at once up to its own wait, and the parent goes on in the same frame in
        // which the child ends.
        co_await Child();
        log.push_back("parent end@" + std::to_string(Time::FrameCount()));
    }
    Routine Forever() {
        while (true) {
            // Counts before waiting, so the first tick falls within StartRoutine and the total is
            // one more than the frames stepped.
            ++ticks;
            co_await NextFrame();
        }
    }
    Routine Until() {
        // The condition reads the flag through this, so a change made between frames is seen at
        // the next test.
        co_await WaitUntil([this] { return flag; });
        log.push_back("until@" + std::to_string(Time::FrameCount()));
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    int ticks = 0;
    bool flag = false;
};

}  // namespace

class RoutineTest : public CoreFixture {
protected:
    Waiter& MakeWaiter() { return runtime->CreateObject("w").AddComponent<Waiter>(); }
};

TEST_F(RoutineTest, HalfSecondAtSixtyFramesPerSecondResumesOnFrameThirty) {
    Waiter& w = MakeWaiter();
    w.StartRoutine(w.GameWait(0.5f));
    // 0.5 s at 60 frames per second is 30 frames, so after 29 the wait must still hold.
    runtime->StepFrames(29);
    EXPECT_TRUE(w.log.empty());
    runtime->StepFrames(1);
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "game@30");
}

TEST_F(RoutineTest, LongWaitsDoNotDriftOverThousandsOfFrames) {
    runtime->StepFrames(7);  // start from an odd moment
    Waiter& w = MakeWaiter();
    w.StartRoutine(w.GameWait(100.0f));
    // 100 s is 6000 frames, counted from frame 7, hence 6007. The extra frame lets a late resume
    // show up as a wrong number.
    runtime->StepFrames(6000 + 1);
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "game@6007");
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroButRealTimeWaitsDoNot) {
    Waiter& w = MakeWaiter();
    w.StartRoutine(w.GameWait(0.5f));
    w.StartRoutine(w.RealWait(0.5f));
    // Set before the first frame, so the game wait has used up none of its half second. After 60
    // paused frames it needs 30 more and ends on frame 90.
    Time::SetTimeScale(0);
    runtime->StepFrames(60);
    EXPECT_EQ(w.log, std::vector<std::string>{"real@30"});
    Time::SetTimeScale(1);
    runtime->StepFrames(30);
    EXPECT_EQ(w.log.back(), "game@90");
}

TEST_F(RoutineTest, AWaitedRoutineResumesItsParentWhenItEnds) {
    Waiter& w = MakeWaiter();
    w.StartRoutine(w.Parent());
    EXPECT_EQ(w.log, (std::vector<std::string>{"parent start", "child start"})) << "runs at once up to its first wait";
    runtime->StepFrames(1);
    EXPECT_EQ(w.log, (std::vector<std::string>{"parent start", "child start", "child end@1", "parent end@1"}));
    EXPECT_EQ(runtime->RunningRoutines(), 0);
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectsDestructionOrDeactivation) {
    Waiter& a = MakeWaiter();
    a.StartRoutine(a.Forever());
    SceneObject& other = runtime->CreateObject("other");
    Waiter& b = other.AddComponent<Waiter>();
    b.StartRoutine(b.Forever());
    runtime->StepFrames(3);
    // One tick at the start and one for each of three frames.
    EXPECT_EQ(a.ticks, 4);
    other.SetActive(false);
    runtime->Destroy(&a.Owner());
    // The first waiter is freed in these frames, so only the second may be read from here on.
    runtime->StepFrames(3);
    EXPECT_EQ(runtime->RunningRoutines(), 0);
    other.SetActive(true);
    runtime->StepFrames(2);
    EXPECT_EQ(b.ticks, 4) << "a deactivated object's routines do not come back";
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
    Waiter& w = MakeWaiter();
    RoutineHandle h = w.StartRoutine(w.GameWait(0.1f));
    w.StopRoutine(h);
    // The wait would have ended after about 6 frames, so 20 leave no doubt.
    runtime->StepFrames(20);
    EXPECT_TRUE(w.log.empty());
}

TEST_F(RoutineTest, WaitUntilIsTestedOncePerFrame) {
    Waiter& w = MakeWaiter();
    w.StartRoutine(w.Until());
    // Five tests find the flag unset; the one in frame 6 finds it set.
    runtime->StepFrames(5);
    w.flag = true;
    runtime->StepFrames(1);
    EXPECT_EQ(w.log, std::vector<std::string>{"until@6"});
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLoggedWithItsOwner) {
    Waiter& w = MakeWaiter();
    LogCapture log;
    // The routine waits once before it throws, so the exception comes out of the frame loop and
    // not out of this call.
    w.StartRoutine(w.Throws());
    runtime->StepFrames(3);
    EXPECT_EQ(log.CountContaining("routine failed"), 1);
    EXPECT_TRUE(log.Contains("w/"));
    EXPECT_EQ(runtime->RunningRoutines(), 0);
}
