/*
 * Moves physics bodies step by step and checks which enter, stay, exit and collision reports reach
 * the components on both sides of a contact. A test builds its scene with the fixture's helpers,
 * puts a ContactLog or a small handler on the objects, advances a fixed number of steps and
 * compares what was heard. The lists from Events() hold no stays; those are counted separately
 * with Count("Stay"). Listeners have to be added before the steps they should hear, and the step
 * stored in an entry lets a test check timing as well as order.
 */
#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::ContactLog;
using PhysicsTest::PhysicsFixture;

namespace {

struct PassCase {
    const char* tag;
    bool heardByVolume;  // the volume's log listens for the player only
};

class TriggerPassTest : public PhysicsFixture, public ::testing::WithParamInterface<PassCase> {};

// A ball of radius 0.5 flies along x at 5 per second (0.1 per step) through a 2 × 2 × 2
// volume at the origin: the shapes touch while -1.5 < x < 1.5.
TEST_P(TriggerPassTest, EnterStaysAndExitFollowTheRealShapes) {
    auto& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    auto& volumeLog = volume.Owner().AddComponent<ContactLog>();
    volumeLog.onlyTag = "Player";
    // Starting at -3.05 keeps the ball off the exact touching points: 16 steps bring it to -1.45
    // and 46 steps to 1.55, so rounding cannot decide on which step the shapes meet or part.
    Rigidbody& ball = Ball("Walker", {-3.05f, 0, 0}, {5, 0, 0});
    ball.Owner().tag = GetParam().tag;
    auto& walkerLog = ball.Owner().AddComponent<ContactLog>();

    Steps(60);

    // The walker hears the volume whatever its own tag.
    EXPECT_EQ(walkerLog.Events(), (std::vector<std::string>{"Enter Volume", "Exit Volume"}));
    const ContactLog::Entry* enter = walkerLog.First("Enter");
    const ContactLog::Entry* exit = walkerLog.First("Exit");
    ASSERT_TRUE(enter && exit);
    // The enter and exit steps carry no stay of their own: an enter at step 17 and an exit at step
    // 47 leave 47 - 17 - 1 = 29 stays.
    EXPECT_EQ(walkerLog.Count("Stay"), static_cast<int>(exit->step - enter->step - 1))
        << "one stay for every step in between";
    // Contacts are found at the start of a step, so each report may trail the shapes by a step.
    EXPECT_GT(enter->position.x, -1.5f) << "entered only once the shapes touch";
    EXPECT_LT(enter->position.x, -1.25f);
    EXPECT_GT(exit->position.x, 1.5f);
    EXPECT_LT(exit->position.x, 1.75f);
    EXPECT_GE(enter->step, 15u);
    EXPECT_LE(enter->step, 17u);
    EXPECT_GE(exit->step, 46u);
    EXPECT_LE(exit->step, 48u);

    if (GetParam().heardByVolume) {
        EXPECT_EQ(volumeLog.Events(), (std::vector<std::string>{"Enter Walker", "Exit Walker"}));
        EXPECT_EQ(volumeLog.Count("Stay"), walkerLog.Count("Stay"));
        EXPECT_EQ(volumeLog.First("Enter")->step, enter->step);
    } else {
        EXPECT_TRUE(volumeLog.log.empty());
    }
}

// The tag doubles as the test's name, which googletest requires to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tags, TriggerPassTest,
                         ::testing::Values(PassCase{"Player", true}, PassCase{"Untagged", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

using TriggerTest = PhysicsFixture;

TEST_F(TriggerTest, OverlappingBoundsWithoutTouchingReportNothing) {
    // The ball sits off the volume's corner: their boxes of bounds overlap, the shapes do not.
    auto& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    auto& log = volume.Owner().AddComponent<ContactLog>();
    // The corner nearest the ball is at (1, 1), and sqrt(0.4² + 0.4²) ≈ 0.57 is more than the
    // radius 0.5, though the ball's bounds already start at 0.9.
    Ball("Near", {1.4f, 1.4f, 0}, {0, 0, 0});
    Steps(5);
    EXPECT_TRUE(log.log.empty());

    // Here the distance to the corner is sqrt(0.3² + 0.3²) ≈ 0.42, less than the radius. Near is
    // still in the scene, so the list below also shows that it stays silent.
    Ball("Inside", {1.3f, 1.3f, 0}, {0, 0, 0});
    Steps(5);
    EXPECT_EQ(log.Events(), std::vector<std::string>{"Enter Inside"});
}

TEST_F(TriggerTest, StayComesEveryStepWhileInside) {
    auto& volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    auto& log = volume.Owner().AddComponent<ContactLog>();
    Ball("Resting", {0, 0, 0}, {0, 0, 0});
    Steps(1);
    EXPECT_EQ(log.Events(), std::vector<std::string>{"Enter Resting"});
    EXPECT_EQ(log.Count("Stay"), 0);
    Steps(10);
    EXPECT_EQ(log.Count("Stay"), 10);
    // Neighbouring entries must be exactly one step apart, which rules out both a skipped step and
    // two reports in one step.
    for (size_t i = 1; i < log.log.size(); ++i) EXPECT_EQ(log.log[i].step, log.log[i - 1].step + 1);
}

enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DisableVolume };

struct LeaveCase {
    const char* name;
    Leave how;
};

class TriggerLeaveTest : public PhysicsFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, ExitIsSentWhenAColliderGoesAway) {
    auto& volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    auto& volumeLog = volume.Owner().AddComponent<ContactLog>();
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, {0, 0, 0});
    auto& ballLog = ball.Owner().AddComponent<ContactLog>();
    Steps(3);
    ASSERT_EQ(volumeLog.Events(), std::vector<std::string>{"Enter Ball"});

    switch (GetParam().how) {
        case Leave::DisableCollider:
            ball.GetComponent<SphereCollider>()->SetEnabled(false);
            break;
        case Leave::DeactivateObject:
            ball.Owner().SetActive(false);
            break;
        case Leave::DestroyObject:
            // ball and ballLog go with the destroyed object, so the checks below must not use them
            // in this case.
            runtime->Destroy(&ball.Owner());
            break;
        case Leave::DisableVolume:
            volume.SetEnabled(false);
            break;
    }
    Steps(3);

    // None of the four ways removes the volume's object or its log, so this side can be checked
    // each time, even when its own collider is the one disabled.
    EXPECT_EQ(volumeLog.Events(), (std::vector<std::string>{"Enter Ball", "Exit Ball"}));
    EXPECT_EQ(volumeLog.log.back().what, "Exit Ball") << "no stay after the exit";
    if (GetParam().how == Leave::DisableCollider || GetParam().how == Leave::DisableVolume) {
        // Both objects are still there and still listening.
        EXPECT_EQ(ballLog.Events(), (std::vector<std::string>{"Enter Volume", "Exit Volume"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerLeaveTest,
                         ::testing::Values(LeaveCase{"DisableCollider", Leave::DisableCollider},
                                           LeaveCase{"DeactivateObject", Leave::DeactivateObject},
                                           LeaveCase{"DestroyObject", Leave::DestroyObject},
                                           LeaveCase{"DisableVolume", Leave::DisableVolume}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deactivating the ball ends the pair and activating it starts a new one, so a second enter
// arrives although the ball was never moved.
TEST_F(TriggerTest, EnablingAgainEntersAgain) {
    auto& volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    auto& log = volume.Owner().AddComponent<ContactLog>();
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, {0, 0, 0});
    Steps(2);
    ball.Owner().SetActive(false);
    Steps(2);
    ball.Owner().SetActive(true);
    Steps(2);
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"Enter Ball", "Exit Ball", "Enter Ball"}));
}

TEST_F(TriggerTest, AColliderOnAChildIsHeardByTheBodysObjectToo) {
    auto& volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    auto& volumeLog = volume.Owner().AddComponent<ContactLog>();
    SceneObject& body = Object("Body", {0, 5, 0});
    auto& rb = body.AddComponent<Rigidbody>();
    // Without gravity the body stays at y = 5 for the first check and later falls at a constant 5
    // per second.
    rb.useGravity = false;
    auto& bodyLog = body.AddComponent<ContactLog>();
    SceneObject& hand = runtime->CreateObject("Hand", &body.GetTransform());
    hand.GetTransform().SetLocalPosition({1, 0, 0});
    hand.AddComponent<SphereCollider>().radius = 0.25f;
    auto& handLog = hand.AddComponent<ContactLog>();
    Steps(2);
    EXPECT_TRUE(volumeLog.log.empty()) << "far from the volume";

    rb.SetVelocity({0, -5, 0});
    // 100 steps of 0.1 take the hand from y = 5 to -5. It touches the volume between 2.25 and
    // -2.25, so the whole pass is covered.
    Steps(100);
    EXPECT_EQ(handLog.Events(), (std::vector<std::string>{"Enter Volume", "Exit Volume"}));
    EXPECT_EQ(bodyLog.Events(), (std::vector<std::string>{"Enter Volume", "Exit Volume"}));
    EXPECT_EQ(volumeLog.Events(), (std::vector<std::string>{"Enter Hand", "Exit Hand"}))
        << "the volume is told which collider came in";
}

// The three boxes overlap from the start, but a pair is reported only if at least one side has a
// Rigidbody.
TEST_F(TriggerTest, TwoStaticCollidersNeverReportButAKinematicBodyDoes) {
    auto& volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    auto& log = volume.Owner().AddComponent<ContactLog>();
    auto& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    Box("Other volume", {1, 0, 0}, {1, 1, 1}, true);
    Steps(5);
    EXPECT_TRUE(log.log.empty());

    // A kinematic body is enough, and it may be added once the collider is already in place. Other
    // volume still has no body and stays out of the list.
    crate.Owner().AddComponent<Rigidbody>().isKinematic = true;
    Steps(2);
    EXPECT_EQ(log.Events(), std::vector<std::string>{"Enter Crate"});
}

TEST_F(TriggerTest, ASolidBodyLandingStartsOneCollisionOnBothSides) {
    auto& floor = Floor();
    auto& floorLog = floor.Owner().AddComponent<ContactLog>();
    Rigidbody& ball = Ball("Ball", {0, 2, 0}, {0, 0, 0});
    ball.useGravity = true;
    auto& ballLog = ball.Owner().AddComponent<ContactLog>();
    // 150 steps are 3 s, so the ball lies on the floor for most of the run; lasting contact must
    // not start further collisions.
    Steps(150);
    EXPECT_EQ(ballLog.Events(), std::vector<std::string>{"Collision Floor"});
    EXPECT_EQ(floorLog.Events(), std::vector<std::string>{"Collision Ball"});
    // It fell about 1.5 (from a centre at 2 to resting at 0.5): t = sqrt(2 h / g) ≈ 0.55 s.
    uint64_t landed = ballLog.First("Collision")->step;
    // 0.55 s at 0.02 s per step is about 28 steps.
    EXPECT_GE(landed, 26u);
    EXPECT_LE(landed, 30u);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
}

// A handler that switches the volume off while the step is still delivering: everyone hears
// the enter before anyone hears the exit, and the pair says nothing more.
class SwitchOffOnEnter : public Component {
public:
    void OnTriggerEnter(Collider&) override {
        ++enters;
        GetComponent<BoxCollider>()->SetEnabled(false);
    }
    void OnTriggerExit(Collider&) override { ++exits; }
    int enters = 0, exits = 0;
};

TEST_F(TriggerTest, AHandlerMayDisableTheVolumeItIsToldAbout) {
    auto& volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    auto& handler = volume.Owner().AddComponent<SwitchOffOnEnter>();
    Rigidbody& ball = Ball("Ball", {0, 0, 0}, {0, 0, 0});
    auto& ballLog = ball.Owner().AddComponent<ContactLog>();
    Steps(5);
    // The handler hears its exit although its collider is already off, and the zero stays below
    // show that the pair ended before a later step could report one.
    EXPECT_EQ(handler.enters, 1);
    EXPECT_EQ(handler.exits, 1);
    EXPECT_EQ(ballLog.Events(), (std::vector<std::string>{"Enter Volume", "Exit Volume"}));
    EXPECT_EQ(ballLog.Count("Stay"), 0);
}

}  // namespace
