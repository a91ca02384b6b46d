/*
 * Switches between first and third person and checks what follows: whether the character and the
 * third-person camera show, how far the player can interact, what the hand slot holds and how the
 * follow target turns. Most tests build a player, set the mode through modes, then step frames,
 * since showing and hiding is checked a frame or more after the call while the interact distance
 * is read at once. Cutscenes are played by turning the hud's controls off, and look input is
 * scripted on the mouse axes. The last test replaces the built player with scenes written to disk,
 * to follow the character across a scene load.
 */
#include "PlayerFixture.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Settings.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::PlayerFixture;

namespace {

class ControllerModeTest : public PlayerFixture {
protected:
    // UseModes has to come before BuildPlayer in the test bodies: a player applies the stored mode
    // when it is created, and some tests set the mode with no player at all.
    void SetUp() override {
        PlayerFixture::SetUp();
        UseModes();
    }
    // Null until a character has been spawned, so a test asserts on it or builds a player before
    // dereferencing. The two accessors below have no such check and need a built player.
    SceneObject* Character() const { return modes->Ron() ? &modes->Ron()->Owner() : nullptr; }
    SceneObject& ThirdPersonCamera() const { return cameras->thirdpersonCamera->Owner(); }
    Transform& Target() const { return *cameras->followTarget; }
    // Signed, so that looking up compares as a negative number: an Euler x of 285 reads as -75.
    float TargetPitch() const { return SignedAngle(Target().LocalEulerAngles().x); }
    int Raised() const { return raised; }
    // Counts from the moment of the call. Called after BuildPlayer it leaves out whatever the
    // creation raised; called before, it includes it.
    void CountChanges() {
        modes->OnGameControllerModeChanged.AddListener([this] { ++raised; });
    }
    int raised = 0;
};

}  // namespace

TEST_F(ControllerModeTest, EachPlayerGetsOneHiddenCharacterAsTheBodysFirstChild) {
    BuildPlayer({0, 0, 0});
    Frames(1);
    ASSERT_NE(Character(), nullptr);
    EXPECT_EQ(&body->GetTransform().GetChild(0)->Owner(), Character());
    EXPECT_EQ(body->GetTransform().ChildCount(), 1);
    EXPECT_FALSE(Character()->ActiveSelf());
    EXPECT_EQ(movement->BodyAnimator(), modes->Ron())
        << "the movement feeds the character's controller";
    EXPECT_EQ(cameras->player.Get(), &body->GetTransform());
    ASSERT_TRUE(cameras->followTarget);
    EXPECT_EQ(Target().Owner().name, "ThirdPersonFollowTarget");
    EXPECT_FALSE(ThirdPersonCamera().ActiveSelf());
    EXPECT_EQ(cameras->thirdpersonCamera->follow.Get(), &Target());
    EXPECT_EQ(cameras->thirdpersonCamera->lookAt.Get(), &Target());
    CameraBrain* brain = view->Owner().GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(cameras->cameraBrain.Get(), brain);
    EXPECT_EQ(brain->updateMethod, BrainUpdate::PhysicsStep);
}

// LateUpdate differs from the PhysicsStep that a newly made brain gets, so overwriting the setting
// would show here. The manager's own cameraBrain stays empty when the view already had one.
TEST_F(ControllerModeTest, AnExistingBrainOnTheViewIsLeftAsItIs) {
    SceneObject& existing = runtime->CreateObject("View");
    auto& brain = existing.AddComponent<CameraBrain>();
    brain.updateMethod = BrainUpdate::LateUpdate;
    cameras->Init(runtime->CreateObject("Body").GetTransform(), existing.GetTransform());
    EXPECT_EQ(existing.GetComponents<CameraBrain>().size(), 1u);
    EXPECT_EQ(brain.updateMethod, BrainUpdate::LateUpdate);
    EXPECT_FALSE(cameras->cameraBrain);
}

TEST_F(ControllerModeTest, TheCharacterAndCameraShowExactlyInThirdPersonOutsideCutscenes) {
    BuildPlayer();
    struct Case {
        GameControllerMode mode;
        bool cutscene;
        bool shown;
    };
    // The rows run in order on one player, so each starts from the state the row before left. The
    // last one leaves a cutscene and first person together and must bring the character back.
    const Case cases[] = {
        {GameControllerMode::FirstPerson, false, false},
        {GameControllerMode::ThirdPerson, false, true},
        {GameControllerMode::ThirdPerson, true, false},
        {GameControllerMode::FirstPerson, true, false},
        {GameControllerMode::ThirdPerson, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << (c.cutscene ? " in a cutscene" : ""));
        modes->GameControllerMode(c.mode);
        hud->ControlsStatus(!c.cutscene);
        Frames(1);
        EXPECT_EQ(Character()->ActiveSelf(), c.shown);
        EXPECT_EQ(ThirdPersonCamera().ActiveSelf(), c.shown);
        // The slot holds the character's first child while shown and is empty otherwise, so it
        // must be cleared on hiding as well as filled on showing.
        EXPECT_EQ(hand->Value(), c.shown ? Character()->GetTransform().GetChild(0) : nullptr)
            << "the hand slot is filled exactly while the character shows";
    }
}

TEST_F(ControllerModeTest, TheModeButtonFlipsTheModeAndAsksForARewardedAdAfterwards) {
    UseServices();
    BuildPlayer();
    CountChanges();
    modes->ToggleGameControllerMode();
    EXPECT_TRUE(modes->IsThirdPerson());
    EXPECT_FLOAT_EQ(interact->distance, 20);
    EXPECT_EQ(Raised(), 1);
    EXPECT_EQ(ads.Count("rewarded"), 1);
    modes->ToggleGameControllerMode();
    EXPECT_EQ(modes->GameControllerMode(), GameControllerMode::FirstPerson);
    EXPECT_FLOAT_EQ(interact->distance, 6.5f);
    EXPECT_EQ(Raised(), 2);
    EXPECT_EQ(ads.Count("rewarded"), 2);
}

TEST_F(ControllerModeTest, WithoutAdsTheSwitchStillHappens) {
    BuildPlayer();
    LogCapture log;
    modes->ToggleGameControllerMode();
    EXPECT_TRUE(modes->IsThirdPerson());
    EXPECT_FLOAT_EQ(interact->distance, 20);
    EXPECT_TRUE(log.Contains("No Rewarded Ad"));
}

// The thirty frames rule out a mere delay: the character stays hidden as long as the controls are
// off, and one frame after they return it shows.
TEST_F(ControllerModeTest, InACutsceneTheReachChangesAtOnceButTheCharacterWaitsForTheEnd) {
    BuildPlayer();
    hud->ControlsStatus(false);
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    EXPECT_FLOAT_EQ(interact->distance, 20);
    Frames(30);
    EXPECT_FALSE(Character()->ActiveSelf());
    EXPECT_FALSE(ThirdPersonCamera().ActiveSelf());
    hud->ControlsStatus(true);
    Frames(1);
    EXPECT_TRUE(Character()->ActiveSelf());
    EXPECT_TRUE(ThirdPersonCamera().ActiveSelf());
}

TEST_F(ControllerModeTest, WithoutAPlayerTheModeIsOnlyStoredAndTheNextPlayerTakesItUp) {
    CountChanges();
    modes->SetGameControllerModeIndex(1);
    EXPECT_TRUE(modes->IsThirdPerson());
    EXPECT_EQ(Raised(), 0) << "nothing to apply it to";
    // Must cope with having no player. The count of 1 after BuildPlayer also proves that this call
    // raised nothing.
    modes->GameModeHandler();
    BuildPlayer();
    EXPECT_EQ(Raised(), 1) << "the new player applies the mode at its creation";
    EXPECT_FLOAT_EQ(interact->distance, 20);
    Frames(1);
    EXPECT_TRUE(Character()->ActiveSelf());
}

TEST_F(ControllerModeTest, TheFollowTargetPitchStopsAt75EitherWay) {
    BuildPlayer();
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    // Lets the reset that follows a switch by a tenth of a second pass first; it would level the
    // pitch in the middle of the run.
    Frames(10);
    struct Case {
        float mouseY;
        float pitch;
    };
    // A positive "Mouse Y" pitches the target up, which is a negative pitch.
    for (Case c : {Case{0.75f, -75}, Case{-0.75f, 75}}) {
        SCOPED_TRACE(c.pitch);
        Script().Now().HoldAxis("Mouse Y", c.mouseY, 200).HoldAxis("Mouse X", 0.3f, 200);
        Frames(200);
        EXPECT_NEAR(TargetPitch(), c.pitch, 1e-3);
        EXPECT_NEAR(SignedAngle(Target().LocalEulerAngles().z), 0, 1e-3) << "never rolls";
    }
}

// The inverted mouse look of the options turns the look's up and down over in both views,
// and only that: left and right stay as they were.
TEST_F(ControllerModeTest, TheInvertedMouseLookTurnsUpAndDownOverInBothViews) {
    BuildPlayer();
    for (bool third : {false, true}) {
        SCOPED_TRACE(third ? "over the shoulder" : "first person");
        modes->GameControllerMode(third ? GameControllerMode::ThirdPerson
                                        : GameControllerMode::FirstPerson);
        Frames(10);
        auto pitch = [&] { return third ? TargetPitch() : movement->Pitch(); };
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(inverted ? "inverted" : "as it comes");
            Settings::SetInt(Dusklore::SettingsKeys::InvertMouseY, inverted ? 1 : 0);
            // Read afresh in each pass, because the pitch carries over from the one before and
            // only the change counts.
            const float pitchBefore = pitch();
            const float yawBefore = movement->Yaw();
            Script().Now().HoldAxis("Mouse Y", 0.5f, 20).HoldAxis("Mouse X", 0.3f, 20);
            Frames(20);
            // A positive "Mouse Y" (the mouse pushed away) looks up, a negative pitch.
            if (inverted) {
                EXPECT_GT(pitch(), pitchBefore + 5) << "pushed away, he looks down";
            } else {
                EXPECT_LT(pitch(), pitchBefore - 5);
            }
            if (!third) {
                EXPECT_GT(movement->Yaw(), yawBefore + 5) << "right stays right";
            }
            // Idle frames let the smoothed axes run down, so that leftover motion doesn't leak
            // into the next pass's starting pitch.
            Frames(10);
        }
    }
}

TEST_F(ControllerModeTest, WithoutSmoothingTheTargetTurnsByTurnSpeedTimesTheAxisEachFrame) {
    BuildPlayer();
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    // Held for 60 frames so that the axis is still at 0.6 in the measured frame, the 41st.
    Script().Now().HoldAxis("Mouse X", 0.6f, 60);
    Frames(40);  // the axis smoothing has settled
    const float before = Target().LocalEulerAngles().y;
    Frames(1);
    // One frame turns 0.6 * 1.5 = 0.9 degrees. The wrap covers a step across the full circle: from
    // 359.5 to 0.4 the plain difference is -359.1, which wraps to 0.9.
    EXPECT_NEAR(WrapAngle360(Target().LocalEulerAngles().y - before), 0.6f * 1.5f, 1e-3);
    EXPECT_NEAR(glm::distance(Target().Position(), body->GetTransform().Position() + Vec3(0, 1, 0)),
                0, 1e-4)
        << "the target trails the body at the authored offset";
}

TEST_F(ControllerModeTest, InFirstPersonTheFollowTargetIsLeftAlone) {
    BuildPlayer();
    Frames(10);
    const Quat rotation = Target().Rotation();
    Script().Now().HoldAxis("Mouse X", 0.6f, 30);
    Frames(30);
    EXPECT_EQ(Target().Rotation(), rotation);
}

TEST_F(ControllerModeTest, TheResetFacesTheBodysHeadingATenthOfASecondAfterASwitch) {
    BuildPlayer();
    Frames(10);
    body->GetTransform().SetRotation(Euler(0, 60, 0));
    movement->LockCam(true);  // keeps the body's heading still
    const double switched = Time::GameTime();
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    // The look input goes on throughout; only in the frame of the reset is the pitch level.
    Script().Now().HoldAxis("Mouse Y", 0.75f, 30);
    int resetFrame = 0;
    for (int f = 1; f <= 12 && !resetFrame; ++f) {
        Frames(1);
        // The first frame is skipped because the pitch may still be level before the input has
        // moved it, which would pass for the reset.
        if (f > 1 && std::abs(TargetPitch()) < 1e-3) resetFrame = f;
    }
    ASSERT_NE(resetFrame, 0);
    EXPECT_GE(Time::GameTime() - switched, 0.1 - 1e-6);
    // With frames of 1/60 s the reset must fall in the first frame at or after 0.1 s, so the
    // window is one frame wide.
    EXPECT_LT(Time::GameTime() - switched, 0.1 + 1.0 / 60);
    EXPECT_NEAR(Target().EulerAngles().y, 60, 1e-2);
}

TEST_F(ControllerModeTest, ASecondChapterSceneGetsExactlyOneNewCharacterUnderItsNewPlayer) {
    WriteFile("assets/resources/TestPlayer.json", R"({"object": {"name": "Player", "children": [
        {"id": "body", "name": "Body", "components": [
          {"type": "Rigidbody"}, {"type": "CapsuleCollider"}, {"type": "AudioSource"},
          {"type": "PlayerMovement", "fields": {"cam": {"ref": "view"}, "rb": {"ref": "body"}, "source": {"ref": "body"}}},
          {"type": "PlayerInteract", "fields": {"cam": {"ref": "view"}}},
          {"type": "PlayerManager", "fields": {"movement": {"ref": "body"}, "interact": {"ref": "body"}, "cam": {"ref": "view"}}}]},
        {"id": "view", "name": "Camera", "position": [0, 1.2, 0]}]}})");
    for (const char* scene : {"ChapterA", "ChapterB"})
        WriteFile(std::string("assets/scenes/") + scene + ".json",
                  std::string(R"({"scene": ")") + scene +
                      R"(", "objects": [{"template": "TestPlayer"}]})");
    // Set before any scene has a player, so both chapters' players take third person up when they
    // are created.
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    runtime->LoadSceneNow("ChapterA");
    Frames(2);
    // A Ref turns false once its object is destroyed, which the check after the load relies on; a
    // raw pointer would dangle.
    Ref<Animator> first = modes->Ron();
    ASSERT_TRUE(first);
    runtime->RequestSceneLoad("ChapterB");
    Frames(3);
    EXPECT_FALSE(first) << "the old character went with its scene";
    ASSERT_NE(modes->Ron(), nullptr);
    const std::vector<Animator*> characters = runtime->FindObjectsOfType<Animator>();
    int spawned = 0;
    // Counts by name, since the scene may hold other animators than the spawned character.
    for (Animator* a : characters) spawned += a->Owner().name == "Kid";
    EXPECT_EQ(spawned, 1);
    PlayerManager* current = PlayerManager::Instance();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(&modes->Ron()->GetTransform().Parent()->Owner(), &current->Owner());
    EXPECT_TRUE(modes->Ron()->Owner().ActiveSelf());
    EXPECT_TRUE(cameras->followTarget) << "made anew for the new scene";
    EXPECT_TRUE(cameras->thirdpersonCamera);
}
