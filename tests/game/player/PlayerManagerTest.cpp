/*
 * Tests the facade that other game code uses to lock the player, put items in the hands, place the
 * body and tune speeds. Each call is checked by its effect on the movement and interaction
 * components or on the children of the view. Several tests check once right after the call and
 * again a frame later, because destroyed items, the action button and the body's heading catch up
 * only then.
 */
#include "PlayerFixture.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::PlayerFixture;

namespace {

class PlayerManagerTest : public PlayerFixture {
protected:
    int ViewChildren() const { return view->ChildCount(); }
    // Needs at least one child under the view, so callers check ViewChildren first.
    std::string HeldName() const { return view->GetChild(0)->Owner().name; }
};

}  // namespace

TEST_F(PlayerManagerTest, TheLockTableHoldsOperationAfterOperation) {
    BuildPlayer();
    Interactable("Lamp", 2);
    Frames(2);
    ASSERT_TRUE(actionButton->ActiveSelf());
    struct Step {
        void (*op)(PlayerManager&);
        const char* name;
        // The flags run opposite ways: true means locked for look and move, but allowed for
        // interaction.
        bool look, move, interaction;
    };
    // Each row starts from the state the row before it left, so the order is part of the test. The
    // operations set flags and don't nest: LockMovement after LockAll frees the look again but
    // leaves interaction off, and a single UnlockAll lifts both locks.
    const Step steps[] = {
        {[](PlayerManager& p) { p.LockAll(); }, "LockAll", true, true, false},
        {[](PlayerManager& p) { p.LockMovement(); }, "LockMovement after LockAll", false, true,
         false},
        {[](PlayerManager& p) { p.UnlockAll(); }, "UnlockAll", false, false, true},
        {[](PlayerManager& p) { p.LockInteract(); }, "LockInteract", false, false, false},
        {[](PlayerManager& p) { p.LockMovement(); }, "LockMovement after LockInteract", false, true,
         false},
        {[](PlayerManager& p) { p.UnlockAll(); }, "UnlockAll again", false, false, true},
        {[](PlayerManager& p) { p.LockMovement(); }, "LockMovement alone", false, true, true},
        {[](PlayerManager& p) { p.LockAll(); }, "LockAll after LockMovement", true, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.op(*player);
        EXPECT_EQ(movement->LookLocked(), s.look);
        EXPECT_EQ(movement->MovementLocked(), s.move);
        EXPECT_EQ(interact->IsInteractable(), s.interaction);
        if (!s.interaction) {
            EXPECT_FALSE(actionButton->ActiveSelf()) << "disabling hides the button at once";
        }
        Frames(1);
        EXPECT_EQ(actionButton->ActiveSelf(), s.interaction) << "the lamp is still under the ray";
    }
}

TEST_F(PlayerManagerTest, LocksStopTheBodyAtOnceAndUnlockingLeavesTheVelocityAlone) {
    // Starts 30 m up so that the body is still in free fall at the end and the floor never stops
    // it.
    BuildPlayer({0, 30, 0});
    Script().Now().HoldAxis("Vertical", 1, 400);
    Frames(20);
    player->LockMovement();
    EXPECT_EQ(rb->Velocity(), Vec3(0, 0, 0));
    Frames(20);
    player->UnlockAll();
    const Vec3 falling = rb->Velocity();
    // The lock had set the velocity to zero, so this speed comes from the 20 frames of falling
    // since, and UnlockAll has not wiped it.
    ASSERT_LT(falling.y, -1);
    EXPECT_EQ(rb->Velocity(), falling) << "UnlockAll writes the flags only";
    player->LockAll();
    EXPECT_EQ(rb->Velocity(), Vec3(0, 0, 0));
}

TEST_F(PlayerManagerTest, UnlockingAfterALockWhileSprintingDoesNotSprint) {
    BuildPlayer();
    movement->Sprint(true);
    player->LockMovement();
    player->UnlockAll();
    EXPECT_FALSE(movement->Sprinting());
    EXPECT_FLOAT_EQ(movement->CurrentWalkSpeed(), kWalkSpeed);
}

TEST_F(PlayerManagerTest, TwoAddItemsLeaveOnlyTheSecondUnderTheViewAtItsOrigin) {
    WriteItem("Meal");
    WriteItem("Radio");
    BuildPlayer();
    // With the view turned, an item that kept its world rotation would show a local rotation other
    // than none.
    view->SetRotation(Euler(10, 40, 0));
    player->AddItem("Meal");
    player->AddItem("Radio");
    // The held item changes within the call, although the first object is gone from the view only
    // after the frame.
    EXPECT_TRUE(player->CheckItem("Radio"));
    EXPECT_FALSE(player->CheckItem("Meal"));
    Frames(1);
    ASSERT_EQ(ViewChildren(), 1);
    EXPECT_EQ(HeldName(), "Radio");
    Transform& held = *view->GetChild(0);
    // The templates carry a position and a rotation offset, but neither is applied to an item held
    // under the view.
    EXPECT_EQ(held.LocalPosition(), Vec3(0, 0, 0));
    // A quaternion and its negative are the same rotation, so w may be 1 or -1.
    EXPECT_NEAR(std::abs(held.LocalRotation().w), 1, 1e-6);
    EXPECT_EQ(player->GetItem(), held.Owner().GetComponent<Item>());
}

TEST_F(PlayerManagerTest, RemoveThenAddInOneFrameReplacesTheItem) {
    WriteItem("Meal");
    WriteItem("Doll");
    BuildPlayer();
    player->AddItem("Meal");
    Frames(1);
    player->RemoveItem();
    EXPECT_TRUE(player->CheckItem("Meal")) << "the removed item lives to the end of the frame";
    player->AddItem("Doll");
    Frames(1);
    // The Meal's delayed removal must not take the Doll with it.
    ASSERT_EQ(ViewChildren(), 1);
    EXPECT_EQ(HeldName(), "Doll");
    player->RemoveItem();
    Frames(1);
    EXPECT_EQ(ViewChildren(), 0);
    EXPECT_EQ(player->GetItem(), nullptr);
    EXPECT_FALSE(player->CheckItem("Doll"));
    player->RemoveItem();  // nothing held: nothing happens
    Frames(1);
}

TEST_F(PlayerManagerTest, CheckItemComparesTheExactName) {
    WriteItem("Meal");
    BuildPlayer();
    EXPECT_FALSE(player->CheckItem("Meal")) << "nothing held";
    player->AddItem("Meal");
    for (const char* other : {"meal", "MEAL", "Meal ", ""})
        EXPECT_FALSE(player->CheckItem(other)) << other;
    EXPECT_TRUE(player->CheckItem("Meal"));
}

TEST_F(PlayerManagerTest, AMissingTemplateLeavesTheHandsEmptyAndAnUntrackedOneStays) {
    WriteItem("Meal");
    WriteItem("Lamp", false);
    BuildPlayer();
    player->AddItem("Meal");
    Frames(1);
    LogCapture log;
    player->AddItem("Nothing");
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    Frames(1);
    EXPECT_EQ(ViewChildren(), 0) << "the old item went first";
    EXPECT_EQ(player->GetItem(), nullptr);

    player->AddItem("Lamp");  // a template without an Item: shown, not held
    EXPECT_EQ(player->GetItem(), nullptr);
    EXPECT_FALSE(player->CheckItem("Lamp"));
    // AddItem clears only the item it tracks. The Lamp was never tracked, so it stays beside the
    // new Meal and the view has two children.
    player->AddItem("Meal");
    Frames(1);
    ASSERT_EQ(ViewChildren(), 2) << "an untracked object is not removed by the next AddItem";
}

TEST_F(PlayerManagerTest, ArrangePlayerMovesTheBodyAndTurnsTheViewAtOnce) {
    BuildPlayer();
    Frames(1);
    auto point = [&](const char* name, Vec3 p) {
        Transform& t = runtime->CreateObject(name).GetTransform();
        t.SetPosition(p);
        return &t;
    };
    // The three points are separate: where the body stands, where the eye is and what it looks at.
    // The pitch and yaw come from the line between the last two.
    player->arrPos = point("ArrangePoint", {5, 0, 3});
    player->arrEye = point("ArrangeEye", {5, 1.2f, 3});
    player->arrLookDir = point("ArrangeLook", {2, 0, 3});  // to the left (west) and down
    player->ArrangePlayer();
    EXPECT_EQ(body->GetTransform().Position(), Vec3(5, 0, 3));
    // The target is 3 m away and 1.2 m below the eye, about 21.8 degrees down. Heading 0 is +Z and
    // 90 is +X, so looking along -X is 270.
    const float down = std::atan2(1.2f, 3.0f) * kRad2Deg;
    EXPECT_NEAR(movement->Pitch(), down, 1e-3);
    EXPECT_NEAR(movement->Yaw(), 270, 1e-3);
    EXPECT_NEAR(glm::dot(view->Forward(), glm::normalize(Vec3(-3, -1.2f, 0))), 1, 1e-5);

    // From the eye this is 1 m up and 3 m along +Z, so the pitch is about -18.4 and the heading 0.
    player->arrLookDir = point("Up", {5, 2.2f, 6});  // ahead and up
    player->ArrangePlayer();
    EXPECT_NEAR(movement->Pitch(), -std::atan2(1.0f, 3.0f) * kRad2Deg, 1e-3)
        << "looking up is negative";
    // ArrangePlayer moves the body and turns the view itself; the body's heading follows in the
    // next frame's look step.
    Frames(1);
    EXPECT_NEAR(body->GetTransform().EulerAngles().y, 0, 1e-3);
}

TEST_F(PlayerManagerTest, SpeedSensitivityAndReachGoStraightToTheComponents) {
    BuildPlayer();
    Frames(1);
    player->SetMovementSpeed(60, 2);
    EXPECT_FLOAT_EQ(movement->walkSpeed, 60);
    EXPECT_FLOAT_EQ(movement->CurrentWalkSpeed(), 60);
    EXPECT_FLOAT_EQ(movement->mouseSpeed, 2);
    player->SetMouseSen(9);
    EXPECT_FLOAT_EQ(movement->mouseSpeed, 9);
    player->InteractDistance(15);
    EXPECT_FLOAT_EQ(interact->distance, 15);
    Script().Now().HoldAxis("Vertical", 1, 10);
    Frames(10);
    // The speed set above times the 0.02 s step: 60 gives 1.2 m/s.
    EXPECT_NEAR(HorizontalSpeed(), 60 * 0.02f, 1e-3);
}
