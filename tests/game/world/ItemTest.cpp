/*
 * Checks where a held item hangs as the player changes between first and third person: under the
 * view with a zero local pose, or under the character's hand with the item's own offsets. A switch
 * puts the item under the view within the call, and the hand takes it a frame later, so the parent
 * is checked both before and after stepping.
 */
#include "../player/PlayerFixture.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::PlayerFixture;

namespace {

class ItemTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        UseModes();
        WriteItem("Meal");
        WriteItem("Stone", true, false);
        BuildPlayer();
        Frames(1);
    }
    Transform& Held() const { return player->GetItem()->GetTransform(); }
    // The hand is found as the first child of Ron, so this depends on the order in which the
    // children are created.
    Transform* Hand() const { return modes->Ron()->GetTransform().GetChild(0); }
    bool AtTheView() const {
        return Held().Parent() == view && Held().LocalPosition() == Vec3(0, 0, 0) &&
               std::abs(Held().LocalRotation().w) > 1 - 1e-6f;
    }
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1; AtTheView does the same with w, which is 1 or -1 for no rotation.
    bool InTheHand() const {
        const Item& item = *player->GetItem();
        return Held().Parent() == Hand() &&
               glm::distance(Held().LocalPosition(), item.positionOffset) < 1e-5f &&
               std::abs(glm::dot(Held().LocalRotation(), Euler(item.rotationOffset))) > 1 - 1e-5f;
    }
};

}  // namespace

TEST_F(ItemTest, AtASwitchTheItemGoesBackToTheViewAtOnceAndIntoTheHandNextFrame) {
    player->AddItem("Meal");
    Frames(2);
    EXPECT_TRUE(AtTheView()) << "first person";
    EXPECT_EQ(player->GetItem()->DefaultParent(), view);

    modes->ToggleGameControllerMode();
    EXPECT_EQ(Held().Parent(), view);
    Frames(1);
    EXPECT_TRUE(InTheHand());
    const Vec3 worldScale = Held().LossyScale();

    modes->ToggleGameControllerMode();
    EXPECT_EQ(Held().Parent(), view) << "back under the view in the same call";
    Frames(1);
    EXPECT_TRUE(AtTheView());
    EXPECT_NEAR(glm::distance(Held().LossyScale(), worldScale), 0, 1e-5)
        << "re-parenting keeps the world scale";

    modes->ToggleGameControllerMode();
    EXPECT_EQ(Held().Parent(), view);
    Frames(1);
    EXPECT_TRUE(InTheHand());
}

TEST_F(ItemTest, DuringACutsceneInThirdPersonTheItemReturnsToTheView) {
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    player->AddItem("Meal");
    Frames(2);
    ASSERT_TRUE(InTheHand());
    hud->ControlsStatus(false);
    Frames(2);
    EXPECT_EQ(hand->Value(), nullptr) << "the hidden character empties the slot";
    EXPECT_TRUE(AtTheView());
    hud->ControlsStatus(true);
    Frames(2);
    EXPECT_TRUE(InTheHand());
}

TEST_F(ItemTest, TheLocalPoseIsRewrittenEveryFrame) {
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    player->AddItem("Meal");
    Frames(2);
    // Knocks the item out of place; InTheHand can hold again only if the next frame rewrote the
    // offsets.
    Held().SetLocalPosition({1, 2, 3});
    Frames(1);
    EXPECT_TRUE(InTheHand());
}

TEST_F(ItemTest, AnItemWithoutAHandSlotStaysAtTheViewInBothModes) {
    player->AddItem("Stone");
    // Starting from first person, the two toggles visit third person and then first again.
    for (int i = 0; i < 2; ++i) {
        modes->ToggleGameControllerMode();
        Frames(2);
        EXPECT_EQ(Held().Parent(), view);
    }
}

TEST_F(ItemTest, ADestroyedItemStopsListeningToModeChanges) {
    player->AddItem("Meal");
    Frames(1);
    EXPECT_TRUE(modes->OnGameControllerModeChanged.HasListeners());
    player->RemoveItem();
    Frames(1);
    EXPECT_FALSE(modes->OnGameControllerModeChanged.HasListeners());
    // Toggles once more with the item gone, when a callback still bound to it would be run.
    modes->ToggleGameControllerMode();
    Frames(1);
}
