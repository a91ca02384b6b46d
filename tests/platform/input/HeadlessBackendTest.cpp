// The headless loop: fixed frames, the frame hook, and stopping on a quit.

#include "InputFixture.h"
#include "platform/backend/headless/HeadlessBackend.h"

using namespace Engine;
using InputTest::InputFixture;

namespace {

class HeadlessBackendTest : public InputFixture {};

TEST_F(HeadlessBackendTest, RunsTheAskedFramesAtTheFixedStep) {
    HeadlessBackend backend;
    EXPECT_EQ(backend.Run(*runtime, 120), 120);
    EXPECT_EQ(Time::FrameCount(), 120u);
    EXPECT_NEAR(Time::RealTime(), 120 * double(1.0f / 60.0f), 1e-9);
    EXPECT_EQ(backend.Run(*runtime, 10, 0.02f), 10);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_THROW(backend.Run(*runtime, 1, 0.0f), std::invalid_argument);
}

TEST_F(HeadlessBackendTest, AScriptedQuitEndsAnOpenEndedRun) {
    script->At(25).Quit();
    HeadlessBackend backend;
    EXPECT_EQ(backend.Run(*runtime), 25);
    EXPECT_TRUE(runtime->QuitRequested());
    EXPECT_EQ(backend.Run(*runtime, 10), 0);
}

TEST_F(HeadlessBackendTest, TheHookPreparesEachFrameBeforeItRuns) {
    // The hook scripts a press for the very frame it is told about; the game sees it there.
    std::vector<std::string> seen;
    auto& probe = AddProbe([] { return Input::GetKeyDown(KeyCode::E) ? std::string("E") : ""; });
    HeadlessBackend backend;
    backend.beforeFrame = [&](Runtime& rt, uint64_t frame) {
        EXPECT_EQ(rt.TimeData().frameCount + 1, frame);
        if (frame % 10 == 0) AddScriptedInput(rt).At(frame).Tap(KeyCode::E);
        if (frame == 31) rt.Services().Quit();
    };
    EXPECT_EQ(backend.Run(*runtime, -1), 30);
    EXPECT_THAT(probe.lines, ::testing::ElementsAre("10 U E", "20 U E", "30 U E"));
}

}  // namespace
