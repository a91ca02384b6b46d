/*
 * Builds the shipped "Player" template on a plane floor in a headless runtime and checks what the
 * finished object does. The fixture creates the runtime and HUD first, then the floor and the
 * player, and the tests reach the rest through the player's fields and the manager singletons.
 * Input is scripted or a manager is called directly, and frames are then stepped so the effects
 * can be read back from physics, the animator and the shared hand slot.
 */
#include "ShippedAssetsFixture.h"
#include "game/player/CameraManager.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/Item.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::ShippedAssetsFixture;

namespace {

class PlayerTemplateTest : public ShippedAssetsFixture {
protected:
    // The base call must come first because it creates the runtime used here. A fatal assertion in
    // SetUp makes GoogleTest skip the test body, so the tests can use `player` without checking it
    // for null.
    void SetUp() override {
        ShippedAssetsFixture::SetUp();
        runtime->CreateObject("Floor").AddComponent<PlaneCollider>();
        SceneObject* root = runtime->Instantiate("Player");
        ASSERT_NE(root, nullptr);
        player = PlayerManager::Instance();
        ASSERT_NE(player, nullptr);
        Frames(2);
    }
    PlayerManager* player = nullptr;
};

}  // namespace

TEST_F(PlayerTemplateTest, TheBodyCarriesEverythingThePlayerNeeds) {
    SceneObject& body = player->Owner();
    EXPECT_EQ(body.tag, "Player");
    EXPECT_EQ(body.layer, Layers::kIgnoreRaycast)
        << "the interaction ray passes through the player's own body";
    Rigidbody* rb = body.GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->freezeRotationX && rb->freezeRotationY && rb->freezeRotationZ);
    CapsuleCollider* capsule = body.GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // Centre height minus half the height gives the capsule's lowest point: a height of 1.2
    // centred at 0.6 gives 0. The eye-height and floor checks measure from this origin.
    EXPECT_NEAR(capsule->center.y - capsule->height / 2, 0, 1e-5)
        << "the body's origin is at its feet";
    ASSERT_TRUE(player->movement && player->interact && player->cam);
    EXPECT_EQ(player->movement->rb.Get(), rb);
    EXPECT_EQ(player->movement->source.Get(), body.GetComponent<AudioSource>());
    EXPECT_EQ(player->movement->cam.Get(), player->cam.Get());
    EXPECT_EQ(player->interact->cam.Get(), player->cam.Get());
    const float eye = player->movement->camOffset;
    EXPECT_GT(eye, 0.9f) << "a child's eye height";
    EXPECT_LT(eye, capsule->height);
    EXPECT_NEAR(player->cam->Position().y - body.GetTransform().Position().y, eye, 1e-3);
    EXPECT_EQ(player->interact->cursorIcon.Get(), GameControlManager::Instance()->Actionbtn.Get());
}

TEST_F(PlayerTemplateTest, TheBodyWalksAtAChildsPaceAndStandsOnTheFloor) {
    // The axis is held for as many frames as are stepped, so the velocity is read before the input
    // has had time to run out.
    Script().Now().HoldAxis("Vertical", 1, 60);
    Frames(60);
    const Vec3 v = player->movement->rb->Velocity();
    // Vertical velocity is left out, so settling on the floor does not count as walking speed.
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    EXPECT_GT(speed, 1.5f);
    EXPECT_LT(speed, 3.5f);
    EXPECT_NEAR(player->GetTransform().Position().y, 0, 0.05);
}

TEST_F(PlayerTemplateTest, TheHudCarriesTheModeManagerAndTheCharacterBlendsIdleAndWalk) {
    GameControllerModeManager* modes = GameControllerModeManager::Instance();
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(&modes->Owner(), &GameControlManager::Instance()->Owner())
        << "it outlives scene loads with the HUD";
    ASSERT_NE(CameraManager::Instance(), nullptr);
    Animator* ron = modes->Ron();
    ASSERT_NE(ron, nullptr);
    EXPECT_EQ(player->movement->BodyAnimator(), ron);
    EXPECT_TRUE(ron->HasState("Move"));
    EXPECT_FALSE(ron->Owner().ActiveSelf()) << "first person at the start";

    modes->ToggleGameControllerMode();
    Frames(1);
    ASSERT_TRUE(ron->Owner().ActiveSelf());
    // This slot is a shared resource, not a field of the player. Showing the character fills it
    // and hiding the character empties it, as the last check of this test confirms.
    auto hand = Resources::Load<TransformVar>("Vars/RonHand");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->Value(), nullptr) << "the shown character's hand fills the slot";
    EXPECT_EQ(hand->Value()->Owner().name, "RightHand");
    EXPECT_TRUE(hand->Value()->IsChildOf(ron->GetTransform()));

    Transform* leftLeg = ron->GetTransform().Find("Model/Hips/LeftLeg");
    ASSERT_NE(leftLeg, nullptr);
    // Thirty frames let the pose settle before the reference rotation is sampled.
    Frames(30);
    const Quat still = leftLeg->LocalRotation();
    Frames(12);
    // q and -q are the same rotation, hence the absolute value; 1 means no turn between the
    // samples.
    EXPECT_NEAR(std::abs(glm::dot(leftLeg->LocalRotation(), still)), 1, 1e-4)
        << "standing, the legs rest";
    // The two samples fall 30 and 42 frames into a 60-frame hold, so both are taken while walking.
    Script().Now().HoldAxis("Vertical", 1, 60);
    Frames(30);
    // Summing magnitudes accepts movement on either axis and in either direction.
    EXPECT_GT(std::abs(ron->GetFloat("Z")) + std::abs(ron->GetFloat("X")), 50);
    const Quat a = leftLeg->LocalRotation();
    Frames(12);
    // A dot product of 0.999 is a turn of about 5 degrees, so the leg must swing further than that
    // between samples.
    EXPECT_LT(std::abs(glm::dot(leftLeg->LocalRotation(), a)), 0.999f) << "walking, the legs swing";

    modes->ToggleGameControllerMode();
    Frames(1);
    EXPECT_EQ(hand->Value(), nullptr);
}

TEST_F(PlayerTemplateTest, EveryStoryItemLoadsWithItsNameAndHandSlot) {
    auto hand = Resources::Load<TransformVar>("Vars/RonHand");
    for (const char* name : {"Meal", "Radio", "Doll", "Spell"}) {
        SCOPED_TRACE(name);
        // A new capture for each pass ties a logged error to the item named in the trace.
        LogCapture log;
        // Nothing is removed between passes, so each later item is added while the player already
        // has the earlier one.
        player->AddItem(name);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        ASSERT_TRUE(player->CheckItem(name));
        Item* item = player->GetItem();
        EXPECT_EQ(item->ronHand, hand);
        EXPECT_EQ(item->GetTransform().Parent(), player->cam.Get());
        EXPECT_GT(item->GetTransform().ChildCount(), 0) << "something to see";
    }
}

TEST_F(PlayerTemplateTest, TheHudModeButtonTogglesTheMode) {
    SceneObject* button = runtime->Find("ModeButton");
    ASSERT_NE(button, nullptr);
    Button* b = button->GetComponent<Button>();
    ASSERT_NE(b, nullptr);
    // Invoking the event directly tests the button's wiring without depending on its screen
    // position.
    b->onClick.Invoke();
    EXPECT_TRUE(GameControllerModeManager::Instance()->IsThirdPerson());
    // The mode switch also reaches the interaction component, whose distance must be 20 in third
    // person.
    EXPECT_FLOAT_EQ(player->interact->distance, 20);
}
