/*
 * Checks how the player's look, walk, sprint, locks, footsteps and animation respond to input, by
 * running a real body on a floor or in free fall. The tests build the player, script input or call
 * the movement component directly, step whole frames and then read the rigid body, the view, the
 * animator or the recorded sounds. Sixty frames make one second. Stored settings, footstep clips
 * and the mode managers are put in place before BuildPlayer, because that call ends by switching
 * the finished body on.
 */
#include <set>

#include "PlayerFixture.h"
#include "platform/nav/NavMarker.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::PlayerFixture;

namespace {

class PlayerMovementTest : public PlayerFixture {
protected:
    static constexpr float kLook = Input::kDefaultGamepadLookRate;  // a full look deflection

    // Gives the footsteps five clips to draw from. The numbers stay at one digit because Number
    // reads only the last character of the path.
    void WriteFootsteps() {
        for (int n = 1; n <= 5; ++n) WriteClip("Sounds/Footstep/Barefoot" + std::to_string(n));
    }
    // The name must match the one BuildPlayer gives the object that carries the audio source.
    std::vector<PlayRecord> Footsteps() { return Audio().PlaysOf("Body"); }
    // Turns the path's last character into its value: "Sounds/Footstep/Barefoot3" gives '3' - '0'
    // = 3. The path must not be empty.
    static int Number(const PlayRecord& play) { return play.clipPath.back() - '0'; }
};

}  // namespace

TEST_F(PlayerMovementTest, CreationTagsTheBodyLocksTheCursorAndTakesTheStoredSensitivity) {
    // Stored before the player exists, so the value is already there when the movement component
    // starts. 7.5 differs from the 3 used when nothing is stored, which tells the two sources
    // apart.
    Settings::SetFloat("mouse", 7.5f);
    BuildPlayer();
    Frames(1);
    EXPECT_EQ(body->tag, "Player") << "trigger volumes know the player by this tag";
    EXPECT_TRUE(Input::CursorLocked());
    EXPECT_FLOAT_EQ(movement->mouseSpeed, 7.5f);
    EXPECT_FLOAT_EQ(movement->CurrentWalkSpeed(), kWalkSpeed);
    EXPECT_NE(body->GetComponent<NavPlayerMarker>(), nullptr);
    EXPECT_NE(view->Owner().GetComponent<NavCameraMarker>(), nullptr);
}

TEST_F(PlayerMovementTest, WithoutAStoredSensitivityTheLookTurnsThreeDegreesPerAxisUnit) {
    BuildPlayer();
    Frames(1);
    EXPECT_FLOAT_EQ(movement->mouseSpeed, 3);
    const float before = movement->Yaw();
    // Forty frames of hold outlast the 31 that are stepped, so the axis is still steady during the
    // measured frame.
    Script().Now().HoldAxis("Mouse X", 0.5f, 40);
    Frames(30);  // long enough for the axis smoothing to settle
    // This is the heading after 30 frames, not a rate. The turn of one frame is the difference to
    // the next reading: 0.5 of axis times 3 degrees gives 1.5.
    const float perFrame = movement->Yaw();
    Frames(1);
    EXPECT_NEAR(movement->Yaw() - perFrame, 0.5f * 3, 1e-4);
    EXPECT_GT(perFrame, before);
}

TEST_F(PlayerMovementTest, HeldLookStopsThePitchAtExactly85EitherWay) {
    BuildPlayer();
    struct Case {
        float mouseY;
        float pitch;
    };
    // A positive "Mouse Y" looks up, which is a negative pitch.
    for (Case c : {Case{kLook, -85}, Case{-kLook, 85}, Case{kLook, -85}}) {
        SCOPED_TRACE(c.pitch);
        Script().Now().HoldAxis("Mouse Y", c.mouseY, 150);
        Frames(150);
        EXPECT_EQ(movement->Pitch(), c.pitch);
        // The view reports angles from 0 to 360, so looking up 85 degrees reads as 275 and has to
        // be made signed first. The tolerance covers the trip through a rotation, while the stored
        // pitch above is compared exactly.
        EXPECT_NEAR(SignedAngle(view->EulerAngles().x), c.pitch, 1e-3);
    }
    Frames(10);
    EXPECT_EQ(movement->Pitch(), -85) << "released, the view stays where it stopped";
}

TEST_F(PlayerMovementTest, FirstPersonLookTurnsTheViewAndOnlyTheHeadingOfTheBody) {
    BuildPlayer({1, 0, 2});
    // The pitch is held for only 60 frames at a fifth of the rate, so the view is tilted downwards
    // while the heading goes on past a full turn.
    Script().Now().HoldAxis("Mouse X", kLook, 300).HoldAxis("Mouse Y", -kLook * 0.2f, 60);
    Frames(300);
    EXPECT_GT(movement->Yaw(), 360) << "the heading is unbounded";
    const Vec3 bodyAngles = body->GetTransform().EulerAngles();
    EXPECT_NEAR(bodyAngles.x, 0, 1e-3);
    EXPECT_NEAR(bodyAngles.z, 0, 1e-3);
    // The heading keeps counting past 360 while Euler angles start over, so 370 has to be compared
    // as 10.
    EXPECT_NEAR(bodyAngles.y, WrapAngle360(movement->Yaw()), 1e-2);
    const Quat expected = Euler(movement->Pitch(), movement->Yaw(), 0);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(view->Rotation(), expected)), 1, 1e-5);
    const Vec3 eye = body->GetTransform().Position() + Vec3(0, kEye, 0);
    EXPECT_NEAR(glm::distance(view->Position(), eye), 0, 1e-4);
}

TEST_F(PlayerMovementTest, AnyDeflectionWalksAtTheFullSpeedInTheViewsDirection) {
    BuildPlayer();
    struct Case {
        float horizontal, vertical;
        Vec3 direction;
    };
    // Each component of a unit diagonal, about 0.707. Adding two full axes without normalising
    // would give a length of 1.414 and a faster walk.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {0, 1, {0, 0, 1}},     // straight ahead
        {1, 1, {d, 0, d}},     // diagonal, no faster
        {0.5f, 0, {1, 0, 0}},  // half a push to the right
        {-0.3f, -0.3f, {-d, 0, -d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << ", " << c.vertical);
        // Both holds last exactly the 30 frames stepped next, so the five frames after the checks
        // run with the axes released and the next case starts from rest.
        Script()
            .Now()
            .HoldAxis("Horizontal", c.horizontal, 30)
            .HoldAxis("Vertical", c.vertical, 30);
        Frames(30);
        const Vec3 v = rb->Velocity();
        // 100 times the 0.02 s step is 2 m/s, and a push of 0.3 must reach it just as a full one
        // does.
        EXPECT_NEAR(HorizontalSpeed(), kWalkSpeed * 0.02f, 1e-3);
        EXPECT_NEAR(v.x / HorizontalSpeed(), c.direction.x, 1e-3);
        EXPECT_NEAR(v.z / HorizontalSpeed(), c.direction.z, 1e-3);
        Frames(5);
        EXPECT_NEAR(HorizontalSpeed(), 0, 1e-4) << "let go, the body stops";
    }
}

// At a pitch of 85 degrees the level part of the view's forward direction is only cos 85, about
// 0.087. Without flattening and normalising it, the walk would drop from 2 m/s to about 0.17.
TEST_F(PlayerMovementTest, LookingSteeplyDownStillWalksFlatAtFullSpeed) {
    BuildPlayer();
    Script().Now().HoldAxis("Mouse Y", -kLook, 60);
    Frames(60);
    ASSERT_EQ(movement->Pitch(), 85);
    Script().Now().HoldAxis("Vertical", 1, 20);
    Frames(20);
    EXPECT_NEAR(HorizontalSpeed(), kWalkSpeed * 0.02f, 1e-3);
    EXPECT_NEAR(movement->WalkAxis().y, 0, 1e-6);
}

TEST_F(PlayerMovementTest, SprintStartsOnAPressEvenReleasedInTheSameFrameAndEndsOnRelease) {
    BuildPlayer();
    // Held for longer than the whole test runs, so changes in speed come from sprinting alone.
    Script().Now().HoldAxis("Vertical", 1, 200);
    Frames(10);
    // Press and release fall in one frame. The press has to win, and the sprint then lasts without
    // the key being held.
    Script().Now().Tap(KeyCode::LeftShift);
    Frames(1);
    EXPECT_TRUE(movement->Sprinting());
    EXPECT_FLOAT_EQ(movement->CurrentWalkSpeed(), kWalkSpeed * 1.5f);
    Frames(10);
    // 100 times 1.5 times 0.02 gives 3 m/s.
    EXPECT_NEAR(HorizontalSpeed(), kWalkSpeed * 1.5f * 0.02f, 1e-3);

    Script().Now().Release(KeyCode::LeftShift);  // nothing holds it: no change
    Frames(1);
    EXPECT_TRUE(movement->Sprinting());
    Script().Now().Press(KeyCode::LeftShift);
    Script().InFrames(5).Release(KeyCode::LeftShift);
    // One frame more than the delay, so that the scheduled release has been handled.
    Frames(6);
    EXPECT_FALSE(movement->Sprinting());
    Frames(10);
    EXPECT_NEAR(HorizontalSpeed(), kWalkSpeed * 0.02f, 1e-3);
}

TEST_F(PlayerMovementTest, EitherLockEndsSprintingAndLiftingItDoesNotBringItBack) {
    BuildPlayer();
    for (bool lockLook : {true, false}) {
        SCOPED_TRACE(lockLook ? "look lock" : "movement lock");
        // Started by a direct call, so no held key could restart the sprint once the locks are
        // lifted.
        movement->Sprint(true);
        ASSERT_FLOAT_EQ(movement->CurrentWalkSpeed(), kWalkSpeed * 1.5f);
        if (lockLook)
            movement->LockCam(true);
        else
            movement->LockMovement(true);
        // Read before any frame is stepped: the lock itself ends the sprint, not a later update.
        EXPECT_FALSE(movement->Sprinting());
        EXPECT_FLOAT_EQ(movement->CurrentWalkSpeed(), kWalkSpeed);
        movement->LockCam(false);
        movement->LockMovement(false);
        Frames(2);
        EXPECT_FALSE(movement->Sprinting());
        EXPECT_FLOAT_EQ(movement->CurrentWalkSpeed(), kWalkSpeed);
    }
}

TEST_F(PlayerMovementTest, LockingMovementStopsAFallOnceThenGravityActsAgain) {
    // High enough that the body is still in the air after the full second this test runs.
    BuildPlayer({0, 50, 0});
    // The hold goes on through the lock, so a horizontal speed of zero later means the input was
    // ignored and not that it had ended.
    Script().Now().HoldAxis("Vertical", 1, 200);
    Frames(30);
    ASSERT_LT(rb->Velocity().y, -3);
    ASSERT_GT(HorizontalSpeed(), 1);
    movement->LockMovement(true);
    // Checked without stepping a frame, because the lock clears the velocity at once, the fall
    // included.
    EXPECT_EQ(rb->Velocity(), Vec3(0, 0, 0));
    Frames(30);
    EXPECT_LT(rb->Velocity().y, -3) << "nothing is written while locked, so the body falls again";
    EXPECT_NEAR(HorizontalSpeed(), 0, 1e-4) << "the input is not read while locked";
    EXPECT_EQ(movement->WalkAxis(), Vec3(0, 0, 0));
}

// Steps depend on how fast the body moves and not on the input, so a long fall gives many of them
// without any walking.
TEST_F(PlayerMovementTest, FallingFastPlaysFootstepsWithoutInputNeverTheSameNumberTwice) {
    WriteFootsteps();
    BuildPlayer();
    Frames(60);
    EXPECT_TRUE(Footsteps().empty()) << "standing still is silent";
    // Fifteen seconds of free fall cover roughly 1,100 m, so from 2,000 m the floor is not reached
    // and the steps are not cut short.
    body->GetTransform().SetPosition({0, 2000, 0});
    Frames(900);  // 15 s of falling
    const std::vector<PlayRecord> steps = Footsteps();
    // A step every 0.5 s would give about 30 in 15 s. The lower bound leaves room for intervals
    // stretched to whole frames.
    ASSERT_GE(steps.size(), 25u);
    // The 60 frames of standing put the start of the fall at 1.0 s.
    EXPECT_LT(steps[0].startTime - 1.0, 0.2)
        << "the timer ran on while standing, so the first step sounds as soon as the body is fast";
    std::set<int> used;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int n = Number(steps[i]);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 5);
        EXPECT_EQ(steps[i].clipPath, "Sounds/Footstep/Barefoot" + std::to_string(n));
        used.insert(n);
        if (i == 0) continue;
        EXPECT_NE(n, Number(steps[i - 1])) << "step " << i;
        // A step can only start on a frame, so the gap may be off by one frame. One and a half
        // frames allow for that plus rounding.
        EXPECT_NEAR(steps[i].startTime - steps[i - 1].startTime, 0.5, 1.5 / 60);
    }
    EXPECT_EQ(used.size(), 5u) << "every sound is drawn, not a fixed alternation";
    EXPECT_EQ(movement->LastFootstep(), Number(steps.back()));
}

TEST_F(PlayerMovementTest, SprintingStepsComeEvery035Seconds) {
    WriteFootsteps();
    BuildPlayer({0, 2000, 0});
    // Sets the sprint without a key or a walk. The fall supplies the speed, and the sprint only
    // shortens the interval.
    movement->Sprint(true);
    Frames(300);
    const std::vector<PlayRecord> steps = Footsteps();
    ASSERT_GE(steps.size(), 10u);
    // 0.35 s is 21 frames, against 30 for the walking interval, far enough apart for the tolerance
    // to separate them.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i].startTime - steps[i - 1].startTime, 0.35, 1.5 / 60) << "step " << i;
}

TEST_F(PlayerMovementTest, NoFootstepsWhileMovementIsLockedOrSwitchedOff) {
    WriteFootsteps();
    BuildPlayer({0, 2000, 0});
    movement->footstep = false;
    Frames(120);
    EXPECT_TRUE(Footsteps().empty());
    movement->footstep = true;
    // The lock stops the fall only for a moment. The body soon falls fast again, so the silence
    // comes from the lock and not from a lack of speed.
    movement->LockMovement(true);
    Frames(120);
    EXPECT_TRUE(Footsteps().empty());
    movement->LockMovement(false);
    Frames(2);
    // Two frames are far too short for a second interval, so exactly one step is expected.
    EXPECT_EQ(Footsteps().size(), 1u)
        << "the timer kept counting while locked: the first step sounds at once";
}

TEST_F(PlayerMovementTest, TimeScaleZeroFreezesLookMovementAndTheFootstepTimer) {
    WriteFootsteps();
    BuildPlayer({0, 0, 0}, true);
    // These holds outlast the test, so the look still has input to go on with once time runs
    // again.
    Script().Now().HoldAxis("Vertical", 1, 600).HoldAxis("Mouse X", kLook, 600);
    Frames(20);
    Time::SetTimeScale(0);
    Frames(1);
    // The reference values are read after one frame at scale zero, so the comparison covers only
    // frames that were paused from start to end.
    const float pitch = movement->Pitch(), yaw = movement->Yaw(), count = movement->FootstepCount();
    const Vec3 walk = movement->WalkAxis(), position = body->GetTransform().Position();
    const Quat viewRotation = view->Rotation();
    const size_t steps = Footsteps().size();
    // Axes not used before the pause: if input leaked through, the walk direction and the pitch
    // would both change.
    Script().Now().HoldAxis("Horizontal", 1, 60).HoldAxis("Mouse Y", kLook, 60);
    Frames(60);
    EXPECT_EQ(movement->Pitch(), pitch);
    EXPECT_EQ(movement->Yaw(), yaw);
    EXPECT_EQ(movement->FootstepCount(), count);
    EXPECT_EQ(movement->WalkAxis(), walk);
    EXPECT_EQ(body->GetTransform().Position(), position);
    EXPECT_EQ(view->Rotation(), viewRotation);
    EXPECT_EQ(Footsteps().size(), steps);

    // The animation parameters and the stick's opacity still follow while paused.
    movement->LockMovement(true);
    Frames(1);
    EXPECT_FLOAT_EQ(hud->ControlsMovement->alpha, 0);
    EXPECT_FLOAT_EQ(movement->BodyAnimator()->GetFloat(PlayerMovement::Z), 0);
    Time::SetTimeScale(1);
    movement->LockMovement(false);
    Frames(5);
    EXPECT_GT(movement->Yaw(), yaw) << "unpaused, the look goes on";
}

TEST_F(PlayerMovementTest, AnimationParametersAreTheWorldAxisWalkAndZeroWhileLocked) {
    BuildPlayer({0, 0, 0}, true);
    Frames(1);
    Animator* anim = movement->BodyAnimator();
    ASSERT_NE(anim, nullptr) << "the body's first child's animator";
    struct Case {
        const char* axis;
        float z, x;
    };
    // The view faces along +Z here, so a forward push shows up as Z = 100 and a push to the right
    // as X = 100. The parameters carry the walk speed value, not metres per second.
    for (Case c : {Case{"Vertical", kWalkSpeed, 0}, Case{"Horizontal", 0, kWalkSpeed}}) {
        SCOPED_TRACE(c.axis);
        Script().Now().HoldAxis(c.axis, 1, 10);
        Frames(5);
        EXPECT_NEAR(anim->GetFloat(PlayerMovement::Z), c.z, 1e-3);
        EXPECT_NEAR(anim->GetFloat(PlayerMovement::X), c.x, 1e-3);
        EXPECT_NEAR(anim->GetFloat("Z"), c.z, 1e-3) << "the ids are those of the names";
        // The hold has five frames left; the other five let the axis return to zero before the
        // next case.
        Frames(10);
    }
    Script().Now().HoldAxis("Vertical", 1, 30);
    Frames(5);
    // The forward push is still held, so the zeros below come from the lock.
    movement->LockMovement(true);
    Frames(1);
    EXPECT_EQ(anim->GetFloat(PlayerMovement::Z), 0);
    EXPECT_EQ(anim->GetFloat(PlayerMovement::X), 0);
}

TEST_F(PlayerMovementTest, TheWalkCycleKeepsStepWithHowFastTheBodyReallyMoves) {
    // kWalkSpeed walks 2 m/s; a cycle made for 1 m/s must run twice as fast, sprinting three
    // times, and never slower than its own pace when standing, locked or blocked.
    BuildPlayer({0, 0, 0}, true);
    Frames(1);
    Animator* anim = movement->BodyAnimator();
    ASSERT_NE(anim, nullptr);
    movement->walkCycleSpeed = 1.0f;
    // The ratio of body speed to cycle speed would be 0 here, which would freeze the animation. It
    // is held at 1 or more.
    Frames(2);
    EXPECT_FLOAT_EQ(anim->speed, 1) << "standing still";
    Script().Now().HoldAxis("Vertical", 1, 20);
    Frames(10);
    EXPECT_NEAR(anim->speed, 2.0f, 0.02f) << "walking";
    movement->Sprint(true);
    Frames(5);
    EXPECT_NEAR(anim->speed, 3.0f, 0.03f) << "sprinting";
    movement->LockMovement(true);
    Frames(1);
    EXPECT_FLOAT_EQ(anim->speed, 1) << "locked";
    movement->LockMovement(false);
    movement->walkCycleSpeed = 0;
    // A value other than 1 shows that a cycle speed of zero leaves the animator untouched, where
    // the lower limit would have written 1.
    anim->speed = 0.5f;
    Script().Now().HoldAxis("Vertical", 1, 10);
    Frames(5);
    EXPECT_FLOAT_EQ(anim->speed, 0.5f) << "without a cycle speed the animator's own speed stays";
}

TEST_F(PlayerMovementTest, TheHudStickIsInvisibleExactlyWhileMovementIsLocked) {
    BuildPlayer();
    Frames(1);
    EXPECT_FLOAT_EQ(hud->ControlsMovement->alpha, 1);
    movement->LockMovement(true);
    Frames(1);
    EXPECT_FLOAT_EQ(hud->ControlsMovement->alpha, 0);
    // The look is locked before movement is freed, so only the look lock is in force for the last
    // check.
    movement->LockCam(true);
    movement->LockMovement(false);
    Frames(1);
    EXPECT_FLOAT_EQ(hud->ControlsMovement->alpha, 1) << "a look lock alone leaves the stick";
}

TEST_F(PlayerMovementTest, PlacementTakesSignedPitchesAndKeepsSteepDownwardOnesLookingDown) {
    BuildPlayer();
    Frames(1);
    struct Case {
        float pitchIn;    // as Euler angles report it, 0..360
        float placed;     // the view's pitch right after the placement
        float afterLook;  // after the next look step's clamp
    };
    // Angles above 180 stand for upward pitches: 275 becomes 275 - 360 = -85. Clamping before that
    // conversion would turn 350 into a steep look down. The 88 case shows that placement keeps the
    // raw value and the next look step limits it to 85.
    const Case cases[] = {
        {350, -10, -10},  // 10 degrees up
        {20, 20, 20},    {275, -85, -85},
        {88, 88, 85},  // steeply down stays down, clamped to the limit
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitchIn);
        movement->UpdatePosAndAngle({2, 0, 3}, {c.pitchIn, 135, 0});
        EXPECT_EQ(movement->Pitch(), c.placed);
        EXPECT_EQ(movement->Yaw(), 135);
        EXPECT_NEAR(SignedAngle(view->EulerAngles().x), c.placed, 1e-3) << "the view turns at once";
        // For a pitch of 0 both sides are false, since a level view has no downward part.
        EXPECT_EQ(c.placed > 0, view->Forward().y < 0) << "a positive pitch looks down";
        EXPECT_EQ(body->GetTransform().Position(), Vec3(2, 0, 3));
        Frames(1);
        EXPECT_EQ(movement->Pitch(), c.afterLook);
        EXPECT_NEAR(body->GetTransform().EulerAngles().y, 135, 1e-2)
            << "the look step turns the body";
    }
}

// Placement turns the view by itself, but the body gets its heading from the look step, which does
// not run under a look lock. The two therefore stay 90 degrees apart.
TEST_F(PlayerMovementTest, PlacementWhileTheLookIsLockedLeavesTheBodysHeading) {
    BuildPlayer();
    Frames(1);
    movement->LockCam(true);
    movement->UpdatePosAndAngle({0, 0, 0}, {0, 90, 0});
    Frames(3);
    EXPECT_NEAR(body->GetTransform().EulerAngles().y, 0, 1e-3);
    EXPECT_NEAR(view->EulerAngles().y, 90, 1e-3);
}

TEST_F(PlayerMovementTest, InThirdPersonTheBodyTurnsAwayFromTheViewPlus20EvenStandingStill) {
    UseModes();
    BuildPlayer();
    modes->GameControllerMode(GameControllerMode::ThirdPerson);
    cameras->thirdpersonCamera->SetEnabled(false);  // the view stays where the test puts it
    view->SetPosition({2, kEye, 0});                // to the body's right
    const Quat start = body->GetTransform().Rotation();
    // The view stands at +X, so the direction from it to the body is -X, heading 270. Adding 20
    // gives 290.
    const Quat goal = Euler(0, 270 + 20, 0);  // away from the view is heading 270
    Frames(1);
    // The body covers 5 times the frame time of the remaining turn, about 8.3 percent. From
    // heading 0 the short way to 290 is 70 degrees backwards, so the first frame turns about 5.8
    // degrees.
    const Quat expectedFirst = glm::slerp(start, goal, 5.0f / 60);
    EXPECT_NEAR(std::abs(glm::dot(body->GetTransform().Rotation(), expectedFirst)), 1, 1e-5);
    Frames(180);
    // After three seconds of closing 8.3 percent per frame, what is left of the 70 degrees is far
    // below the tolerance.
    EXPECT_NEAR(body->GetTransform().EulerAngles().y, 290, 0.05);
    EXPECT_EQ(view->Position(), Vec3(2, kEye, 0)) << "in third person the rig has the view";

    Script().Now().HoldAxis("Mouse X", kLook, 20);
    const float yaw = movement->Yaw();
    Frames(20);
    EXPECT_GT(movement->Yaw(), yaw) << "the look keeps integrating for a switch back";
}
