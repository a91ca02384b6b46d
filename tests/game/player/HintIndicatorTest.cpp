/*
 * Checks where the hint overlay draws the marker for a navigation target, and when it hides it.
 * The fixture builds a canvas with a stretched layer, connects the overlay to both, and adds a
 * marked camera and one inactive target. A test activates or moves the target, steps a frame so
 * the overlay can update, then reads the markers back.
 */
#include "HudFixture.h"

#include "game/player/HintIndicatorOverlay.h"
#include "platform/nav/NavIndicator.h"
#include "platform/nav/NavigationKit.h"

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
        // The view keeps its default transform, so the target positions in the tests can be read
        // as offsets from the camera.
        NavigationKit::AttachCameraMarker(camera);
        target = &runtime->CreateObject("Fridge");
        // Eight units straight ahead, which is where the "8 m" label and the centred marker come
        // from.
        target->GetTransform().SetPosition({0, 0, 8});
        target->AddComponent<NavIndicator>();
        // Starts hidden, so the first test can see a count of zero before it activates the target.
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
    const auto& marker = overlay->Markers().front();
    // Anchored positions are in canvas units. Multiplying by the scale factor gives screen pixels,
    // which can be compared with the screen size.
    Vec2 centre = marker.rect->anchoredPosition * overlay->canvas->ScaleFactor();
    EXPECT_NEAR(centre.x, Application::Services().ScreenWidth() / 2.0f, 2);
    EXPECT_NEAR(centre.y, Application::Services().ScreenHeight() / 2.0f, 2);
    EXPECT_EQ(marker.distance->Text(), "8 m");
    target->SetActive(false);
    runtime->StepFrames(1);
    EXPECT_EQ(overlay->ShownCount(), 0);
    // The marker taken earlier is read again here: hiding the target deactivates its object.
    EXPECT_FALSE(marker.object->ActiveSelf());
}

TEST_F(HintIndicatorTest, ATargetBehindIsShownAtTheEdge) {
    // Three units to the right and eight behind the camera.
    target->GetTransform().SetPosition({3, 0, -8});
    target->SetActive(true);
    runtime->StepFrames(1);
    ASSERT_EQ(overlay->ShownCount(), 1);
    Vec2 at = overlay->Markers().front().rect->anchoredPosition * overlay->canvas->ScaleFactor();
    // On a screen 1920 wide the marker has to lie beyond 1440. A point behind the camera that was
    // projected without correction would come out mirrored, on the left.
    EXPECT_GT(at.x, Application::Services().ScreenWidth() * 0.75f) << "behind and to the right: the right edge";
}
