/*
 * Places boxes ahead of a still view, lets frames pass and compares three results: the selected
 * object, the action button and a use counter. They can differ, since an object may be selected
 * without being offered. The ray and the input are handled frame by frame, so a change needs a
 * frame before it shows, except that Interactable(false) hides the button at once.
 */
#include "PlayerFixture.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::PlayerFixture;

namespace {

class PlayerInteractTest : public PlayerFixture {
protected:
    // Runs the frame that handles the tap, so any use has been counted by the time this returns.
    void PressE() {
        Script().Now().Tap(KeyCode::E);
        Frames(1);
    }
};

}  // namespace

TEST_F(PlayerInteractTest, OnlyTheNearestColliderAlongTheRayIsSelected) {
    BuildPlayer();
    int uses = 0;
    InteractObject& lamp = Interactable("Lamp", 4, &uses);
    SceneObject& wall = runtime->CreateObject("Wall");
    // The wall's near face is at 1.95 m and the lamp's at 3.9 m. Both are within the default reach
    // of 6.5 m, so only their order along the ray decides.
    wall.GetTransform().SetPosition({0, kEye, 2});
    wall.AddComponent<BoxCollider>().size = {3, 3, 0.1f};
    Frames(2);
    EXPECT_EQ(interact->SelectingObject(), nullptr);
    EXPECT_FALSE(actionButton->ActiveSelf()) << "the lamp is behind the wall";
    PressE();
    EXPECT_EQ(uses, 0);

    runtime->Destroy(&wall);
    Frames(2);
    EXPECT_EQ(interact->SelectingObject(), &lamp);
    EXPECT_TRUE(actionButton->ActiveSelf());
    PressE();
    EXPECT_EQ(uses, 1);
    Script().Now().Click({640, 360});
    Frames(1);
    EXPECT_EQ(uses, 2) << "the primary pointer button uses too";
}

TEST_F(PlayerInteractTest, ASwitchedOffInteractableShowsNoButtonAndIgnoresTheAction) {
    BuildPlayer();
    int uses = 0;
    InteractObject& lamp = Interactable("Lamp", 3, &uses);
    lamp.interactable = false;
    Frames(2);
    // Selection depends on what the ray hits; the interactable flag decides only whether it is
    // offered and can be used.
    EXPECT_EQ(interact->SelectingObject(), &lamp);
    EXPECT_FALSE(actionButton->ActiveSelf());
    PressE();
    EXPECT_EQ(uses, 0);
    lamp.interactable = true;
    Frames(1);
    EXPECT_TRUE(actionButton->ActiveSelf());
}

TEST_F(PlayerInteractTest, AColliderWithoutAnInteractableHidesTheButton) {
    BuildPlayer();
    Interactable("Lamp", 3);
    Frames(2);
    ASSERT_TRUE(actionButton->ActiveSelf());
    SceneObject& box = runtime->CreateObject("Box");
    // Stands between the view and the lamp at 3 m. A collider with no InteractObject blocks the
    // ray instead of being looked through.
    box.GetTransform().SetPosition({0, kEye, 1.5f});
    box.AddComponent<BoxCollider>();
    Frames(1);
    EXPECT_FALSE(actionButton->ActiveSelf());
    EXPECT_EQ(interact->SelectingObject(), nullptr);
}

TEST_F(PlayerInteractTest, EWhilePausedDoesNothingEvenWithSomethingSelectedBefore) {
    BuildPlayer();
    int uses = 0;
    Interactable("Lamp", 3, &uses);
    Frames(2);
    ASSERT_TRUE(actionButton->ActiveSelf());
    Time::SetTimeScale(0);
    PressE();
    EXPECT_EQ(uses, 0);
    EXPECT_FALSE(actionButton->ActiveSelf()) << "nothing is offered while paused";
    EXPECT_EQ(interact->SelectingObject(), nullptr);
    Time::SetTimeScale(1);
    Frames(1);
    PressE();
    // One use, not two: the press made during the pause was lost rather than saved up.
    EXPECT_EQ(uses, 1);
}

TEST_F(PlayerInteractTest,
       DisabledInteractionLeavesTheSelectionAndReenablingShowsTheButtonNextFrame) {
    BuildPlayer();
    int uses = 0;
    InteractObject& lamp = Interactable("Lamp", 3, &uses);
    Frames(2);
    interact->Interactable(false);
    EXPECT_FALSE(actionButton->ActiveSelf());
    PressE();
    EXPECT_EQ(uses, 0);
    EXPECT_EQ(interact->SelectingObject(), &lamp) << "the selection is left as it was";
    interact->Interactable(true);
    // Switching interaction back on doesn't show the button itself; that is left to the next
    // frame's ray.
    EXPECT_FALSE(actionButton->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(actionButton->ActiveSelf());
}

TEST_F(PlayerInteractTest, TheReachIsTheRayLength) {
    BuildPlayer();
    int uses = 0;
    // The box is 0.2 m deep, so its near face is 9.9 m away: beyond 6.5 but within the 20 set
    // later.
    Interactable("FarLamp", 10, &uses);
    Frames(2);
    EXPECT_FLOAT_EQ(interact->distance, 6.5f);
    EXPECT_FALSE(actionButton->ActiveSelf());
    PressE();
    EXPECT_EQ(uses, 0);
    player->InteractDistance(20);
    Frames(1);
    EXPECT_TRUE(actionButton->ActiveSelf());
    PressE();
    EXPECT_EQ(uses, 1);
}
