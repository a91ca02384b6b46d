/*
 * Checks the on-screen markers that HintIndicatorOverlay draws for active NavIndicator targets.
 * SetUp adds a canvas and a layer to the code-built HUD, hands both to the overlay, and marks an
 * unrotated object at the origin as the camera, so +Z is straight ahead. A test activates or moves
 * the one target, steps a frame so that the overlay updates, then reads the marker's position and
 * distance label. Nothing changes on screen until that frame has run.
 */
#include "HudFixture.h"

#include "game/player/HintIndicatorOverlay.h"
#include "platform/nav/NavIndicator.h"
#include "platform/nav/NavigationKit.h"
#include "platform/ui/UiSystem.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::HudFixture;

namespace {

class HintIndicatorTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        SceneObject& canvasObject = runtime->CreateObject("Canvas");
        canvasObject.AddComponent<RectTransform>().Stretch();
        auto& canvas = canvasObject.AddComponent<Canvas>();
        SceneObject& layer = runtime->CreateObject("Indicators", &canvasObject.GetTransform());
        layer.AddComponent<RectTransform>().Stretch();
        overlay = &hud->Owner().AddComponent<HintIndicatorOverlay>();
        overlay->canvas = &canvas;
        overlay->layer = layer.GetComponent<RectTransform>();
        SceneObject& camera = runtime->CreateObject("View");
        NavigationKit::AttachCameraMarker(camera);
        target = &runtime->CreateObject("Fridge");
        target->GetTransform().SetPosition({0, 0, 8});
        target->AddComponent<NavIndicator>();
        // Starts inactive so that each test decides when the target counts as shown.
        target->SetActive(false);
    }
    HintIndicatorOverlay* overlay = nullptr;
    SceneObject* target = nullptr;
};

}  // namespace

TEST_F(HintIndicatorTest, AShownTargetAheadGetsAMarkerAtTheCentreWithItsDistance) {
    runtime->StepFrames(1);
    EXPECT_EQ(overlay->ShownCount(), 0);
    target->SetActive(true);
    runtime->StepFrames(1);
    ASSERT_EQ(overlay->ShownCount(), 1);
    // This reference is used again after the target is hidden, which relies on the overlay
    // switching the marker off and keeping it in its list.
    const auto& marker = overlay->Markers().front();
    // The anchored position is in canvas units; the scale factor turns it into the pixels that the
    // screen size is given in.
    Vec2 centre = marker.rect->anchoredPosition * overlay->canvas->ScaleFactor();
    EXPECT_NEAR(centre.x, Application::Services().ScreenWidth() / 2.0f, 2);
    EXPECT_NEAR(centre.y, Application::Services().ScreenHeight() / 2.0f, 2);
    EXPECT_EQ(marker.distance->Text(), "8 m");
    target->SetActive(false);
    runtime->StepFrames(1);
    EXPECT_EQ(overlay->ShownCount(), 0);
    EXPECT_FALSE(marker.object->ActiveSelf());
}

TEST_F(HintIndicatorTest, ATargetBehindIsShownAtTheEdge) {
    // Behind the camera and 3 m to the right, so the marker must lie in the rightmost quarter of
    // the screen.
    target->GetTransform().SetPosition({3, 0, -8});
    target->SetActive(true);
    runtime->StepFrames(1);
    ASSERT_EQ(overlay->ShownCount(), 1);
    Vec2 at = overlay->Markers().front().rect->anchoredPosition * overlay->canvas->ScaleFactor();
    EXPECT_GT(at.x, Application::Services().ScreenWidth() * 0.75f)
        << "behind and to the right: the right edge";
}

TEST_F(HintIndicatorTest, TheDistanceStaysOnScreenWhereverTheMarkerSits) {
    // x is 0 throughout, so only height and depth vary, and with them the side of the marker on
    // which the label has room.
    const struct {
        const char* where;
        Vec3 position;
    } cases[] = {
        {"ahead", {0, 0, 8}},
        {"low in the view", {0, -4.3f, 8}},
        {"below the view: the bottom edge", {0, -30, 8}},
        {"straight behind: pointing down", {0, 0, -8}},
        {"above the view: the top edge", {0, 30, 8}},
    };
    const float height = static_cast<float>(Application::Services().ScreenHeight());
    target->SetActive(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        target->GetTransform().SetPosition(c.position);
        runtime->StepFrames(1);
        ASSERT_EQ(overlay->ShownCount(), 1);
        auto* label = overlay->Markers().front().distance->Owner().GetComponent<RectTransform>();
        ScreenCenterOf(*label);  // lays the HUD out as it will be drawn
        const ScreenRect box = label->Rect();
        // y is measured upwards from the bottom of the screen, so the label fits when its lower
        // edge is at least 0 and its top at most the height.
        EXPECT_GE(box.y, 0) << "the distance under the screen's bottom";
        EXPECT_LE(box.Top(), height) << "the distance over the screen's top";
    }
}

TEST_F(HintIndicatorTest, TheMarkersGoWhileThePauseMenuIsOpen) {
    target->SetActive(true);
    runtime->StepFrames(1);
    ASSERT_EQ(overlay->ShownCount(), 1);
    // The pause menu's panel sits under the HUD's layer, so a marker left up would cover it.
    hud->CheckOptionsPanelStatus(true);
    runtime->StepFrames(1);
    // The target itself is still active here, so the overlay has to look at the menu as well as
    // the target.
    EXPECT_EQ(overlay->ShownCount(), 0);
    EXPECT_FALSE(overlay->Markers().front().object->ActiveSelf());
    hud->CheckOptionsPanelStatus(false);
    runtime->StepFrames(1);
    EXPECT_EQ(overlay->ShownCount(), 1) << "back with the game";
}
