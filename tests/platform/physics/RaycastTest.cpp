/*
 * Checks what Physics::Raycast and RaycastAll report for boxes, spheres, capsules and planes.
 * SetUp places two crates in line along +z, and many tests change one thing, such as a layer, a
 * transform or a field, and then ask through Ahead which crate the ray meets first. Transform
 * changes count at once, while edited collider fields wait for the next physics step, so tests
 * that edit fields call Steps before casting. Expected distances run to the surface facing the
 * ray, not to the collider's centre.
 */
#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;

namespace {

// Two unit crates straight ahead of the origin, at z = 5 and z = 10.
class RaycastTest : public PhysicsFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first because Box creates its objects in the runtime made there.
        PhysicsFixture::SetUp();
        // The near crate spans z 4.5 to 5.5 and the far one 9.5 to 10.5; the distances below are
        // measured to those front faces.
        nearCrate = &Box("Near", {0, 0, 5}, {1, 1, 1});
        farCrate = &Box("Far", {0, 0, 10}, {1, 1, 1});
    }
    // The name of what a ray from `origin` along +z hits, or "" for nothing.
    std::string Ahead(Vec3 origin = {0, 0, 0}, float reach = 100,
                      int mask = Layers::kDefaultRaycastMask) {
        RaycastHit hit;
        // The object is read only after a hit, since a miss leaves the RaycastHit as it was.
        return Physics::Raycast(origin, {0, 0, 1}, reach, hit, mask) ? hit.object->name : "";
    }

    BoxCollider* nearCrate = nullptr;
    BoxCollider* farCrate = nullptr;
};

TEST_F(RaycastTest, TheNearestColliderIsHitWithItsPointNormalAndDistance) {
    RaycastHit hit;
    // The direction has length 2, yet the distance comes out as 4.5 units and not 2.25: the
    // direction's length does not scale it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100, hit));
    EXPECT_EQ(hit.collider, nearCrate);
    EXPECT_EQ(hit.object, &nearCrate->Owner());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    // RaycastAll lists hits from near to far, and its default reach covers both crates.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, nearCrate);
    EXPECT_EQ(all[1].collider, farCrate);
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, TriggerVolumesAreNeverHit) {
    Box("Volume", {0, 0, 2}, {3, 3, 1}, true);
    EXPECT_EQ(Ahead(), "Near");
    // Asking for all layers does not bring triggers back; they are left out whatever the mask.
    EXPECT_EQ(Ahead({0, 0, 0}, 100, Layers::kEverything), "Near");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
}

TEST_F(RaycastTest, MaxDistanceLimitsTheRay) {
    // The limits bracket the surface: the near face is 4.5 from the origin, and the far face is
    // 9.5 - 6 = 3.5 from a start between the crates.
    EXPECT_EQ(Ahead({0, 0, 0}, 4.4f), "");
    EXPECT_EQ(Ahead({0, 0, 0}, 4.6f), "Near");
    EXPECT_EQ(Ahead({0, 0, 6}, 3.4f), "");
    EXPECT_EQ(Ahead({0, 0, 6}, 3.6f), "Far");
}

TEST_F(RaycastTest, LayerMasksChooseWhatCounts) {
    nearCrate->Owner().layer = Layers::kIgnoreRaycast;
    EXPECT_EQ(Ahead(), "Far") << "the default mask leaves out Ignore Raycast";
    EXPECT_EQ(Ahead({0, 0, 0}, 100, Layers::kEverything), "Near");
    // A mask has one bit per layer, so shifting 1 by the layer number selects that layer alone.
    // Neither crate is on layer 5, so the last mask finds nothing.
    EXPECT_EQ(Ahead({0, 0, 0}, 100, 1 << Layers::kIgnoreRaycast), "Near");
    EXPECT_EQ(Ahead({0, 0, 0}, 100, 1 << 5), "");
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
    // The player's view sits inside the player's own capsule.
    EXPECT_EQ(Ahead({0, 0, 5}), "Far");
}

TEST_F(RaycastTest, AStaticColliderMovedByItsTransformIsHitWhereItNowIs) {
    nearCrate->GetTransform().SetPosition({3, 0, 5});
    EXPECT_EQ(Ahead(), "Far") << "seen at once, before any physics step";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {1, 0, 0}, 10, hit));
    EXPECT_EQ(hit.collider, nearCrate);
    // The crate is now centred at x 3 with half a unit to each side, so its face is at 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // Repeats the move with physics steps before and after it, which must neither undo the new
    // place nor miss it. The front face is then at 7 - 0.5 = 6.5.
    Steps(1);
    nearCrate->GetTransform().SetPosition({0, 0, 7});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, nearCrate);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

TEST_F(RaycastTest, TurnedScaledAndEditedShapesAreHitAsTheyLook) {
    // Turned 45 degrees about Y, the crate shows its edge: half a diagonal nearer.
    nearCrate->GetTransform().SetEulerAngles({0, 45, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    // Half the diagonal of a unit square is the root of 0.5, about 0.707, so the edge is met at
    // about 4.293.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.5f), 1e-3f);

    nearCrate->GetTransform().SetEulerAngles({0, 0, 0});
    nearCrate->GetTransform().SetLocalScale({2, 2, 2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

    // Edited fields count from the next physics step.
    nearCrate->center = {0, 0, -1};  // scaled with the object: two units nearer
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);

    nearCrate->isTrigger = true;
    Steps(1);
    EXPECT_EQ(Ahead(), "Far");
}

TEST_F(RaycastTest, SpheresCapsulesAndPlanes) {
    auto& ball = Object("Ball", {0, 0, 3}).AddComponent<SphereCollider>();
    ball.radius = 0.5f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, &ball);
    EXPECT_NEAR(hit.distance, 2.5f, 5e-3f);

    // A capsule lying along X: its long side is 1.8 across, its round side 0.8. Rays meet
    // curved shapes to within a few millimetres.
    auto& capsule = Object("Capsule", {0, 3, 0}).AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    // Axis 0 is X. The height includes the round caps, so the capsule reaches 0.9 from its centre
    // along X and 0.4 across: 5 - 0.9 = 4.1 and 5 - 0.4 = 4.6.
    capsule.direction = 0;
    ASSERT_TRUE(Physics::Raycast({-5, 3, 0}, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &capsule);
    EXPECT_NEAR(hit.distance, 4.1f, 5e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 3, -5}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 4.6f, 5e-3f);

    auto& ground = Object("Ground", {0, -2, 0}).AddComponent<PlaneCollider>();
    // Cast well away from the plane's own position, to show that it reaches out to (40, 40). From
    // y 10 down to y -2 is 12.
    ASSERT_TRUE(Physics::Raycast({40, 10, 40}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &ground);
    EXPECT_NEAR(hit.distance, 12.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

TEST_F(RaycastTest, APartOfABodyReportsItsOwnColliderAndObject) {
    // The body's own collider comes before the Rigidbody, so tearing the runtime down frees
    // a part of a body whose transform has already gone.
    SceneObject& body = Object("Body", {0, 0, 2});
    auto& own = body.AddComponent<SphereCollider>();
    own.radius = 0.25f;
    body.AddComponent<Rigidbody>().isKinematic = true;
    // The arm has no Rigidbody of its own; as a child it belongs to its parent's, while hits still
    // name the arm and its own box.
    SceneObject& arm = runtime->CreateObject("Arm", &body.GetTransform());
    arm.GetTransform().SetLocalPosition({2, 0, 0});
    auto& armBox = arm.AddComponent<BoxCollider>();
    armBox.size = {0.5f, 0.5f, 0.5f};

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, &armBox);
    EXPECT_EQ(hit.object, &arm);
    EXPECT_EQ(armBox.AttachedRigidbody(), body.GetComponent<Rigidbody>());
    // Both shapes reach 0.25 towards the ray from z 2, which gives 1.75 for the arm here and for
    // the body's sphere below.
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, &own);
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);

    // Moving the body's object carries the arm along.
    body.GetTransform().SetPosition({0, 0, 4});
    // No step runs between the move and the ray, so the arm's shape has to follow its parent's
    // transform straight away.
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, &armBox);
    EXPECT_NEAR(hit.distance, 3.75f, 1e-3f);
}

TEST_F(RaycastTest, AZeroDirectionFindsNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, hit));
    // The hit starts out empty, so a null collider shows that the refused ray wrote nothing into
    // it.
    EXPECT_EQ(hit.collider, nullptr) << "left untouched";
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
}

}  // namespace
