/*
 * Plays the shipped TestRoom scene by standing, looking and pressing E, to check that its authored
 * objects work together. One test follows the chain from the letter to the fridge, the table and
 * the bed, where each step depends on the one before; another opens the closet and walks in.
 * LookAt has to come before PressE, as it gives the ray the frames to find its target, and
 * `button` then tells whether there is something to use.
 */
#include "../player/ShippedAssetsFixture.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/Note.h"
#include "game/world/TriggerCol.h"
#include "platform/anim/Animator.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::ShippedAssetsFixture;

namespace {

// The test room played the way a player would: stand somewhere, look at something, press E.
class TestRoomTest : public ShippedAssetsFixture {
protected:
    void SetUp() override {
        ShippedAssetsFixture::SetUp();
        // Created before the load so that errors and warnings from loading and from the first two
        // frames are counted; the count is checked in a test of its own.
        LogCapture log;
        runtime->LoadSceneNow("TestRoom");
        Frames(2);
        loadErrors = log.Count(LogLevel::Error) + log.Count(LogLevel::Warning);
        player = PlayerManager::Instance();
        ASSERT_NE(player, nullptr);
        button = GameControlManager::Instance()->Actionbtn.Get();
    }
    // Places the player at `stand` looking at `target`, then lets the ray find it.
    void LookAt(Vec3 stand, Vec3 target) {
        // The view starts at the eye, camOffset above `stand`, so the direction is taken from
        // there; measured from the floor, the pitch would miss the target.
        const Vec3 eye = stand + Vec3(0, player->movement->camOffset, 0);
        player->movement->UpdatePosAndAngle(stand, EulerAngles(LookRotation(target - eye)));
        Frames(3);
    }
    void PressE() {
        Script().Now().Tap(KeyCode::E);
        Frames(1);
    }
    // A name that finds no object counts as hidden.
    bool Shown(const char* name) {
        SceneObject* o = runtime->Find(name);
        return o && o->ActiveInHierarchy();
    }
    int loadErrors = 0;
    PlayerManager* player = nullptr;
    SceneObject* button = nullptr;
};

}  // namespace

TEST_F(TestRoomTest, TheRoomLoadsCleanlyWithThePlayerAtItsArrangePoint) {
    EXPECT_EQ(loadErrors, 0);
    player->ArrangePlayer();
    Frames(1);
    EXPECT_NEAR(glm::distance(player->GetTransform().Position(), Vec3(0, 0, -2.5f)), 0, 0.05);
    EXPECT_NEAR(player->movement->Pitch(), 0, 1e-3);
    EXPECT_NEAR(player->movement->Yaw(), 0, 1e-3);
}

TEST_F(TestRoomTest, TheLetterUnlocksTheFridgeWhoseMealGoesToTheTableNotToBed) {
    const Vec3 fridge{3.3f, 1.0f, 2.5f}, fridgeStand{2, 0, 2.5f};
    LookAt(fridgeStand, fridge);
    EXPECT_FALSE(button->ActiveSelf()) << "the fridge waits for the letter";
    // Pressed although the button is hidden, to show that the key gives no item either.
    PressE();
    EXPECT_EQ(player->GetItem(), nullptr);

    LookAt({-2, 0, 1.5f}, {-3, 0.75f, 2.5f});
    ASSERT_TRUE(button->ActiveSelf());
    PressE();
    EXPECT_TRUE(Shown("NotePanel"));
    EXPECT_FALSE(player->interact->IsInteractable());
    // Waits out the half second during which the note ignores closing input.
    runtime->Simulate(0.6f);
    Script().Now().Tap(KeyCode::Space);
    Frames(1);
    EXPECT_FALSE(Shown("NotePanel"));
    EXPECT_TRUE(player->interact->IsInteractable());

    LookAt(fridgeStand, fridge);
    ASSERT_TRUE(button->ActiveSelf());
    PressE();
    ASSERT_TRUE(player->CheckItem("Meal"));

    const Vec3 bed{-3, 0.3f, -2.5f}, bedStand{-1.8f, 0, -2.5f};
    // The bed is tried with the meal in hand to see it refuse, then again once the table has taken
    // the meal, when the same press lights NightLight.
    LookAt(bedStand, bed);
    PressE();
    EXPECT_EQ(runtime->Find("Warning")->GetComponent<Animator>()->CurrentState(), "Display");
    EXPECT_FALSE(Shown("NightLight")) << "the bed wants empty hands";
    EXPECT_TRUE(player->CheckItem("Meal"));

    LookAt({0, 0, 0}, {0, 0.5f, 1.5f});
    PressE();
    Frames(1);
    EXPECT_EQ(player->GetItem(), nullptr) << "the meal was served";
    EXPECT_TRUE(Shown("ServedMeal"));

    LookAt(bedStand, bed);
    PressE();
    EXPECT_TRUE(Shown("NightLight"));
}

TEST_F(TestRoomTest, TheClosetDoorSwingsOpenAndTheClosetLightComesOnWhenTheChildStepsIn) {
    const Vec3 stand{0, 0, 2.8f};
    LookAt(stand, {0, 1, 4.05f});
    ASSERT_TRUE(button->ActiveSelf());
    PressE();
    Animator* door = runtime->Find("ClosetDoor")->GetComponent<Animator>();
    EXPECT_EQ(door->CurrentState(), "Open");
    runtime->Simulate(1);
    const float partWay = door->NormalizedTime();
    PressE();
    EXPECT_GT(door->NormalizedTime(), partWay) << "used again while it moves: ignored";
    runtime->Simulate(3);
    // The door has swung, but the player still stands at z = 2.8, outside the closet: opening
    // alone must not turn on the light.
    EXPECT_FALSE(Shown("ClosetLight"));

    LookAt(stand, {0, 1.15f, 6});
    // Walks forward from z = 2.8 for 120 frames. Ending between 4.5 and 5.5 shows both that the
    // open door lets the body through and that the back wall holds it.
    Script().Now().HoldAxis("Vertical", 1, 120);
    Frames(120);
    EXPECT_GT(player->GetTransform().Position().z, 4.5f) << "walked through the doorway";
    EXPECT_LT(player->GetTransform().Position().z, 5.5f) << "and stopped at the closet's back wall";
    EXPECT_TRUE(Shown("ClosetLight"));
}
