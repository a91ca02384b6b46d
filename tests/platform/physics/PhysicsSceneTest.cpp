/*
 * Checks that physics components written in scene files load with their values and act on the
 * world, and that values out of range stop the load. WriteScene puts JSON where the fixture's
 * runtime looks for scenes, and LoadSceneNow then reads it by name. The bad-field cases share one
 * test body that wraps a single component in a small scene and inspects the LoadError. The last
 * test does without the fixture, because it needs bodies that exist before the physics world does.
 */
#include <fstream>

#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;

namespace {

class PhysicsSceneTest : public PhysicsFixture {
protected:
    void WriteScene(const std::string& name, const std::string& json) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test loads it. The scenes directory already exists from the fixture's
        // SetUp.
        std::ofstream(root_ / "assets" / "scenes" / (name + ".json")) << json;
    }
};

// The first half compares loaded fields with the JSON; the second casts rays and runs the
// simulation, so a field that loads but never reaches the physics shapes still fails.
TEST_F(PhysicsSceneTest, AuthoredFieldsLoadAndTheWorldUsesThem) {
    WriteScene("Hall", R"({"scene": "Hall", "objects": [
      {"name": "Player", "tag": "Player", "position": [0, 0.9, 0], "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "direction": 1,
                                               "center": [0, 0, 0], "friction": 0, "bounciness": 0}},
        {"type": "Rigidbody", "fields": {"mass": 60, "drag": 0.5, "angularDrag": 0.1,
                                         "useGravity": true, "isKinematic": false,
                                         "freezeRotationX": true, "freezeRotationY": true,
                                         "freezeRotationZ": true}}]},
      {"name": "Wall", "position": [0, 1, 5], "components": [
        {"type": "BoxCollider", "fields": {"size": [4, 2, 0.2], "center": [0, 0, 0.1]}}]},
      {"name": "Doorway", "position": [0, 1, 2], "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 2, 1], "isTrigger": true}}]},
      {"name": "Lamp", "layer": 2, "position": [3, 1, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25, "bounciness": 0.5}}]},
      {"name": "Ground", "components": [{"type": "PlaneCollider", "fields": {"friction": 1}}]}
    ]})");
    runtime->LoadSceneNow("Hall");

    SceneObject* player = runtime->Find("Player");
    // Fatal on purpose: the checks below go through these pointers.
    ASSERT_NE(player, nullptr);
    auto* capsule = player->GetComponent<CapsuleCollider>();
    auto* rb = player->GetComponent<Rigidbody>();
    ASSERT_TRUE(capsule && rb);
    EXPECT_FLOAT_EQ(capsule->radius, 0.4f);
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->direction, 1);
    EXPECT_FLOAT_EQ(capsule->friction, 0.0f);
    EXPECT_FLOAT_EQ(rb->mass, 60.0f);
    EXPECT_FLOAT_EQ(rb->drag, 0.5f);
    EXPECT_FLOAT_EQ(rb->angularDrag, 0.1f);
    EXPECT_TRUE(rb->freezeRotationX && rb->freezeRotationY && rb->freezeRotationZ);
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_EQ(runtime->Find("Lamp")->layer, 2);
    EXPECT_FLOAT_EQ(runtime->Find("Lamp")->GetComponent<SphereCollider>()->bounciness, 0.5f);
    EXPECT_FLOAT_EQ(runtime->Find("Ground")->GetComponent<PlaneCollider>()->friction, 1.0f);
    EXPECT_TRUE(runtime->Find("Doorway")->GetComponent<BoxCollider>()->isTrigger);

    // The view inside the player's capsule looks ahead: out of the capsule, through the
    // doorway, to the wall's face, moved 0.1 back by its centre.
    RaycastHit hit;
    // The eye at y 1.6 is inside the capsule, which spans y 0 to 1.8. The doorway, from z 1.5 to
    // 2.5, is a trigger and does not stop the ray. The wall is 0.2 thick and shifted by 0.1, so it
    // spans z 5.0 to 5.2 and its near face is 5 away.
    ASSERT_TRUE(Physics::Raycast({0, 1.6f, 0}, {0, 0, 1}, 6.5f, hit));
    EXPECT_EQ(hit.object->name, "Wall");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 6.5f, hit)) << "the lamp ignores rays";
    // The lamp is on layer 2, which the default mask leaves out, so it shows up once all layers
    // are asked for.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 6.5f, hit, Layers::kEverything));
    EXPECT_EQ(hit.object->name, "Lamp");
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, hit, Layers::kEverything));
    EXPECT_EQ(hit.object->name, "Player");
    // From y 5 down to the capsule's top at 0.9 + 1.8 / 2 = 1.8 is 3.2.
    EXPECT_NEAR(hit.distance, 3.2f, 1e-3f);

    // The capsule starts with its bottom exactly on the plane, so after a second of gravity its
    // centre must still be at 0.9. Without working ground contact it would have dropped several
    // units.
    runtime->Simulate(1.0f, 0.02f);
    EXPECT_NEAR(player->GetTransform().Position().y, 0.9f, 0.01f) << "standing on the plane";
}

// One refused value. The name becomes the test's suffix, fields is pasted into the scene as raw
// JSON, and field is the word the error message has to contain.
struct BadField {
    const char* name;
    const char* component;
    const char* fields;
    const char* field;
};

class BadFieldTest : public PhysicsSceneTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadFieldTest, AValueOutOfRangeIsRefusedNamingTheField) {
    WriteScene("Bad", std::string(R"({"objects": [{"name": "Thing", "components": [{"type": ")") +
                          GetParam().component + R"(", "fields": )" + GetParam().fields + "}]}]}");
    try {
        runtime->LoadSceneNow("Bad");
        // Reached when the load wrongly succeeds. FAIL records the failure and returns, so this
        // does not end up in the catch below.
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        std::string message = e.what();
        // The message has to lead an author to the spot: the file, the object in it and the field.
        EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find("Thing"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().field), std::string::npos) << message;
    }
}

// Each value lies just outside what its field takes. Mass must be above zero, so 0 itself is
// refused. Direction picks an axis counted from 0, which makes 3 a fourth one.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(
        BadField{"ZeroMass", "Rigidbody", R"({"mass": 0})", "mass"},
        BadField{"NegativeDrag", "Rigidbody", R"({"drag": -1})", "drag"},
        BadField{"NegativeSize", "BoxCollider", R"({"size": [1, -1, 1]})", "size"},
        BadField{"NegativeRadius", "SphereCollider", R"({"radius": -0.1})", "radius"},
        BadField{"FourthAxis", "CapsuleCollider", R"({"direction": 3})", "direction"},
        BadField{"BounceAboveOne", "BoxCollider", R"({"bounciness": 1.5})", "bounciness"},
        BadField{"NegativeFriction", "PlaneCollider", R"({"friction": -1})", "friction"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorldTest, AddedLaterItTakesInWhatIsAlreadyThere) {
    RegisterCoreTypes(Registry::Global());
    RegisterPhysicsTypes(Registry::Global());
    // Registering the same types twice must do no harm; tests in one process share the global
    // registry.
    RegisterPhysicsTypes(Registry::Global());
    RuntimeOptions o;
    o.runStartHooks = false;
    Runtime runtime(std::move(o));
    SceneObject& crate = runtime.CreateObject("Crate");
    crate.GetTransform().SetPosition({0, 0, 3});
    crate.AddComponent<BoxCollider>();
    SceneObject& ball = runtime.CreateObject("Ball");
    ball.GetTransform().SetPosition({5, 0, 0});
    ball.AddComponent<SphereCollider>();
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.SetVelocity({1, 0, 0});
    RaycastHit hit;
    // Without a world a ray reports no hit instead of failing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit)) << "no physics world yet";

    PhysicsWorld& world = AddPhysics(runtime);
    // A second call hands back the existing world and does not build another.
    EXPECT_EQ(&AddPhysics(runtime), &world);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.object, &crate);
    runtime.StepFrames(50, 0.02f);
    // The velocity was set before there was a world to hold it. Fifty steps of 0.02 at 1 per
    // second carry the ball from x 5 to 6.
    EXPECT_NEAR(ball.GetTransform().Position().x, 6.0f, 1e-3f) << "its velocity was kept";
}

}  // namespace
