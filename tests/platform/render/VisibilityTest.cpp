// Whether scene objects are in view, headless: the "came into view" triggers of the story
// hear OnBecameVisible / OnBecameInvisible from the render system with no window at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "RenderFixture.h"
#include "platform/core/Log.h"

namespace RenderTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Thrower : public Engine::Component {
public:
    void OnBecameVisible() override { throw std::runtime_error("broken listener"); }
};

class VisibilityTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        camera = &MakeCamera("Eye", {0, 1, 0}, {0, 1, 5});
        box = &MakeBox("Box", {0, 1, 5}, {1, 1, 1});
        SightLog& s = box->Owner().AddComponent<SightLog>();
        s.log = &log;
        s.label = "box";
    }
    void Turn(float yawDegrees) { camera->GetTransform().SetEulerAngles({0, yawDegrees, 0}); }

    Engine::Camera* camera = nullptr;
    Engine::MeshRenderer* box = nullptr;
    std::vector<std::string> log;
};

TEST_F(VisibilityTest, TurningAwayAndBackTellsEachChangeOnce) {
    EXPECT_EQ(render->Renderer(), nullptr);
    Step(3);
    EXPECT_THAT(log, ElementsAre("box visible"));
    EXPECT_TRUE(box->IsVisible());

    Turn(180);
    Step(3);
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible"));
    EXPECT_FALSE(box->IsVisible());

    Turn(0);
    Step(3);
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible", "box visible"));
    EXPECT_EQ(render->FramesDrawn(), 0) << "headless draws nothing";
}

TEST_F(VisibilityTest, JustPastTheEdgeOfTheViewIsOutOfIt) {
    // 60 degrees of vertical view at 16:9 is about 92 degrees across: a box 65 degrees to
    // the side is outside, one 30 degrees to the side inside.
    Turn(65);
    Step();
    EXPECT_THAT(log, IsEmpty());
    Turn(30);
    Step();
    EXPECT_THAT(log, ElementsAre("box visible"));
}

TEST_F(VisibilityTest, SwitchedOffComponentsHearNothing) {
    SightLog& quiet = box->Owner().AddComponent<SightLog>();
    quiet.log = &log;
    quiet.label = "quiet";
    quiet.SetEnabled(false);

    Step();
    Turn(180);
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible"));

    quiet.SetEnabled(true);
    Turn(0);
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible", "box visible", "quiet visible"));
}

TEST_F(VisibilityTest, HiddenRenderersAndObjectsAreOutOfView) {
    Step();
    box->SetEnabled(false);
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible"))
        << "a switched-off renderer is seen by no camera";
    box->SetEnabled(true);
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible", "box visible"));

    // A hidden object's components are all switched off: nobody hears it go, and it comes
    // back into view when shown again.
    box->Owner().SetActive(false);
    Step();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(box->IsVisible());
    box->Owner().SetActive(true);
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible", "box visible", "box visible"));
}

TEST_F(VisibilityTest, AnyEnabledCameraThatSeesTheLayerCounts) {
    Engine::Camera& side = MakeCamera("Side", {5, 1, 5}, {0, 1, 5}, false);
    Step();
    Turn(180);
    Step();
    EXPECT_THAT(log, ElementsAre("box visible")) << "the side camera still sees it";

    side.cullingMask = 0;  // a UI camera sees no scene objects
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible"));

    side.cullingMask = -1;
    side.Owner().SetActive(false);
    Step();
    EXPECT_EQ(log.size(), 2u) << "a hidden camera sees nothing";

    // A camera that skips only the box's layer does not see it either.
    box->Owner().layer = 3;
    camera->cullingMask = ~(1 << 3);
    Turn(0);
    Step();
    EXPECT_EQ(log.size(), 2u);
    camera->cullingMask = 1 << 3;
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible", "box visible"));
}

TEST_F(VisibilityTest, MovingTheObjectCountsAsMuchAsTurningTheView) {
    Step();
    box->GetTransform().SetPosition({0, 1, -5});
    Step();
    box->GetTransform().SetLocalScale({30, 1, 1});  // now wide enough to reach into view
    box->GetTransform().SetPosition({0, 1, 0.5f});
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "box invisible", "box visible"));
}

TEST_F(VisibilityTest, ABrokenListenerIsLoggedAndTheOthersStillHear) {
    Engine::LogCapture capture;
    box->Owner().AddComponent<Thrower>();
    SightLog& after = box->Owner().AddComponent<SightLog>();
    after.log = &log;
    after.label = "after";
    Step();
    EXPECT_THAT(log, ElementsAre("box visible", "after visible"));
    EXPECT_EQ(capture.CountContaining("OnBecameVisible"), 1);
}

}  // namespace
}  // namespace RenderTest
