/*
 * Checks how a Rigidbody moves: falling and resting, walking, forces, drag, gravity, kinematic
 * motion, teleports, and being disabled or removed. Tests build bodies with the fixture's helpers,
 * advance with Steps, and compare positions and velocities with values worked out by hand. Each
 * frame lasts 0.02 seconds and runs one physics step, so 50 steps make one second. Components such
 * as Walker and Pusher act from FixedUpdate, once per physics step, to stand in for game code that
 * drives a body.
 */
#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;

namespace {

using RigidbodyTest = PhysicsFixture;

// How far a rotation is from upright, in degrees.
float TiltDegrees(const Transform& t) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN, so it is clamped first.
    return std::acos(Clamp(glm::dot(t.Up(), Vec3(0, 1, 0)), -1.0f, 1.0f)) * kRad2Deg;
}

// The name does double duty: it picks the collider in the test and forms the test's suffix. The
// resting height is half the shape's height, because the floor's top is at y 0.
struct RestCase {
    const char* name;
    float restingY;
};

class RestTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, ABodyFallsAndComesToRestOnTheFloor) {
    Floor();
    SceneObject& o = Object("Body", {0, 3, 0});
    std::string shape = GetParam().name;
    if (shape == "Capsule") {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = 0.4f;
        c.height = 1.8f;  // caps included: the centre rests at half of it
    } else if (shape == "Sphere") {
        o.AddComponent<SphereCollider>().radius = 0.5f;
    } else {
        o.AddComponent<BoxCollider>().size = {1, 1, 1};
    }
    auto& rb = o.AddComponent<Rigidbody>();
    // With rotation frozen the shape cannot topple, so its final height depends on its size alone.
    rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
    // Half a second of free fall covers roughly 1.2 to 1.3 units, which takes the body from 3 to
    // below 2 but not yet to the floor.
    Steps(25);
    EXPECT_LT(o.GetTransform().Position().y, 2.0f) << "falling";
    Steps(125);
    EXPECT_NEAR(o.GetTransform().Position().y, GetParam().restingY, 0.01f);
    // A body that jitters or keeps bouncing could pass the height check by chance, so it must also
    // have come to a stop.
    EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 0.02f);
    EXPECT_NEAR(o.GetTransform().Position().x, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestTest,
                         ::testing::Values(RestCase{"Capsule", 0.9f}, RestCase{"Sphere", 0.5f},
                                           RestCase{"Box", 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, FrozenRotationKeepsABodyUprightWhereAFreeOneTips) {
    // Two capsules drop onto the edge of a step, their feet just off it.
    Floor();
    // The step spans x 0 to 2 with its top at 0.5. A capsule at x -0.3 with radius 0.4 overlaps it
    // by 0.1, while its centre is beyond the edge. The second pair repeats this ten units away, so
    // the two capsules cannot touch.
    Box("Step", {1, 0.25f, 0}, {2, 0.5f, 2});
    Box("Step2", {11, 0.25f, 0}, {2, 0.5f, 2});
    Rigidbody& frozen = Capsule("Frozen", {-0.3f, 2, 0});
    frozen.freezeRotationX = frozen.freezeRotationY = frozen.freezeRotationZ = true;
    Rigidbody& free = Capsule("Free", {9.7f, 2, 0});
    Steps(200);
    EXPECT_LT(TiltDegrees(frozen.GetTransform()), 1e-3f);
    EXPECT_GT(TiltDegrees(free.GetTransform()), 10.0f);
    EXPECT_NEAR(frozen.GetTransform().Position().y, 0.9f, 0.01f)
        << "slid off the edge to the floor";
}

// Writes the horizontal velocity every physics step, as the player's movement does.
class Walker : public Component {
public:
    void FixedUpdate() override {
        // Looked up afresh in each step, and the body must have a Rigidbody, as the pointer is
        // used unchecked.
        Rigidbody* rb = GetComponent<Rigidbody>();
        // The vertical speed is passed through unchanged. Writing 0 there would cancel gravity's
        // effect in every step.
        rb->SetVelocity({speed, rb->Velocity().y, 0});
    }
    float speed = 2.0f;
};

struct WalkCase {
    const char* name;
    float friction;
    // Bounds for the distance walked. Without friction 2 seconds at 2 per second give 4; with it
    // the floor takes back some speed after each write, so the case allows a range below 4.
    float minX, maxX;
};

class WalkTest : public PhysicsFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, AVelocityWrittenEveryStepMovesTheBodyAtThatSpeed) {
    Floor();
    Rigidbody& rb = Capsule("Player", {0, 0.9f, 0});
    rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
    // Collider fields edited in code count from the next physics step, so this is in force before
    // the walk starts.
    rb.GetComponent<CapsuleCollider>()->friction = GetParam().friction;
    rb.Owner().AddComponent<Walker>();
    Steps(100);  // two seconds at 2 per second
    Vec3 p = rb.GetTransform().Position();
    EXPECT_GE(p.x, GetParam().minX);
    EXPECT_LE(p.x, GetParam().maxX);
    EXPECT_NEAR(p.y, 0.9f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Friction, WalkTest,
                         ::testing::Values(WalkCase{"Frictionless", 0.0f, 3.99f, 4.01f},
                                           WalkCase{"Rubbing", 0.6f, 3.5f, 3.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, TimeScaleZeroRunsNoStep) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0}, {1, 0, 0});
    ball.useGravity = true;
    Steps(5);
    Vec3 before = ball.GetTransform().Position();
    Vec3 velocity = ball.Velocity();
    uint64_t steps = world->StepCount();
    // Frames go on at time scale 0 but no physics step runs, so position and velocity must stay
    // exactly equal, not just close.
    Time::SetTimeScale(0);
    Steps(20);
    EXPECT_EQ(world->StepCount(), steps);
    EXPECT_EQ(ball.GetTransform().Position(), before);
    EXPECT_EQ(ball.Velocity(), velocity);
    // The checks above are EXPECT, which lets the test go on after a failure, so the time scale is
    // always set back to 1 here.
    Time::SetTimeScale(1);
    Steps(1);
    EXPECT_EQ(world->StepCount(), steps + 1);
    EXPECT_GT(ball.GetTransform().Position().x, before.x);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, {1, 0, 0});
    Steps(5);
    ball.GetTransform().SetPosition({10, 2, 0});
    Steps(1);
    // One step at 1 per second adds 0.02 to the new place. The distance covered before the
    // teleport does not carry over.
    EXPECT_NEAR(ball.GetTransform().Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(ball.Velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, GravityIsSettableAndEachBodyMayIgnoreIt) {
    EXPECT_EQ(Physics::Gravity(), Vec3(0, -9.81f, 0));
    Physics::SetGravity({0, 0, -2});
    EXPECT_EQ(Physics::Gravity(), Vec3(0, 0, -2));
    Rigidbody& falling = Ball("Falling", {0, 0, 0}, {0, 0, 0});
    falling.useGravity = true;
    Rigidbody& floating = Ball("Floating", {5, 0, 0}, {0, 0, 0});
    // One second under a pull of 2 gives a speed of 2. The y speed of 0 shows that the new gravity
    // replaces the old one and is not added to it.
    Steps(50);
    EXPECT_NEAR(falling.Velocity().z, -2.0f, 1e-3f);
    EXPECT_NEAR(falling.Velocity().y, 0.0f, 1e-6f);
    EXPECT_EQ(floating.GetTransform().Position(), Vec3(5, 0, 0));
}

TEST_F(RigidbodyTest, DragSlowsTheBodyByTheStepRule) {
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, {5, 0, 0});
    ball.drag = 1.0f;
    Steps(50);
    // Each step divides the speed by 1 + drag * 0.02 = 1.02, which leaves about 1.858 after 50
    // steps. Smooth exponential decay would give about 1.839, outside the tolerance, so this pins
    // down the rule itself.
    EXPECT_NEAR(ball.Velocity().x, 5.0f * std::pow(1.0f / 1.02f, 50.0f), 0.01f);
}

// One way of pushing; everyStep separates pushes that act over time from those that act in full at
// once.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 push;
    bool everyStep;
};

class ForceTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// Each way of pushing a 2 kg ball ends at 5 per second after one second.
TEST_P(ForceTest, EachForceModeReachesTheSameSpeed) {
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, {0, 0, 0});
    ball.mass = 2.0f;
    for (int i = 0; i < 50; ++i) {
        // A continuous push lasts for one step, so it is given again before each. Force 10 on mass
        // 2 adds 5 * 0.02 = 0.1 per step, or 5 after 50 steps. The instant modes are given once:
        // an impulse of 10 / 2 adds 5, and a velocity change adds its 5 whatever the mass.
        if (i == 0 || GetParam().everyStep) ball.AddForce(GetParam().push, GetParam().mode);
        Steps(1);
    }
    EXPECT_NEAR(ball.Velocity().x, 5.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, {10, 0, 0}, true},
                      ForceCase{"Acceleration", ForceMode::Acceleration, {5, 0, 0}, true},
                      ForceCase{"Impulse", ForceMode::Impulse, {10, 0, 0}, false},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, {5, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Slides a kinematic crate along x by moving its transform each physics step.
class Pusher : public Component {
public:
    // Moving 0.05 in a 0.02 step amounts to 2.5 per second, the velocity the test expects to read
    // back.
    void FixedUpdate() override { GetTransform().Translate({0.05f, 0, 0}); }
};

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformAndPushesOthers) {
    Floor();
    auto& crate = Box("Crate", {-2, 0.5f, 0}, {1, 1, 1});
    auto& crateBody = crate.Owner().AddComponent<Rigidbody>();
    crateBody.isKinematic = true;
    crate.Owner().AddComponent<Pusher>();
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0}, {0, 0, 0});
    ball.useGravity = true;
    Steps(100);
    // One hundred moves of 0.05 add 5 to the start at x -2.
    EXPECT_NEAR(crate.GetTransform().Position().x, 3.0f, 1e-3f) << "only code moves it";
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 1e-6f) << "gravity does not";
    EXPECT_NEAR(crateBody.Velocity().x, 2.5f, 0.01f) << "its moves read as its velocity";
    // The crate's front face ends at x 3.5, so a ball that started at 0 got here by being pushed.
    EXPECT_GT(ball.GetTransform().Position().x, 3.4f) << "pushed ahead of the crate";
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsColliderStaticAndAddingOneMovesItAgain) {
    Rigidbody& ball = Ball("Ball", {0, 5, 0}, {0, 0, 0});
    ball.useGravity = true;
    // Taken before the body is destroyed, because the ball reference must not be used after that.
    SceneObject& o = ball.Owner();
    Steps(10);
    runtime->Destroy(&ball);
    // One frame passes before the height is noted, so that the removal has taken effect. From then
    // on the height must not change at all.
    Steps(1);
    float y = o.GetTransform().Position().y;
    Steps(10);
    EXPECT_EQ(o.GetTransform().Position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, y, -5}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.object, &o);

    // The new Rigidbody has its default settings, gravity included; ten steps drop it by about
    // 0.2.
    o.AddComponent<Rigidbody>();
    Steps(10);
    EXPECT_LT(o.GetTransform().Position().y, y - 0.1f);
}

TEST_F(RigidbodyTest, VelocityWrittenWhileDisabledIsKeptForTheReturn) {
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, {1, 0, 0});
    Steps(1);
    ball.SetEnabled(false);
    // While disabled the body has no motion, but its last velocity can still be read, and a write
    // replaces it.
    EXPECT_EQ(ball.Velocity(), Vec3(1, 0, 0));
    ball.SetVelocity({0, 0, 3});
    Steps(5);
    ball.SetEnabled(true);
    EXPECT_EQ(ball.Velocity(), Vec3(0, 0, 3));
    Steps(1);
    // One step at 3 per second gives 0.06. Had the five disabled steps moved the body as well, it
    // would be at 0.36.
    EXPECT_NEAR(ball.GetTransform().Position().z, 0.06f, 1e-5f);
}

}  // namespace
