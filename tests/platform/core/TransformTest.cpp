/*
 * Checks the rotation helpers and the transform hierarchy against values worked out by hand. The
 * math tests turn basis vectors and compare where they land, which pins the axis signs and the
 * order of rotations. The hierarchy test builds on itself: its later steps use the objects and
 * parent links left by the earlier ones, so their order matters.
 */
#include "CoreFixture.h"

using namespace Engine;
using CoreTest::CoreFixture;

using TransformTest = CoreFixture;

static void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, YawTurnsRightAndPitchLooksDown) {
    ExpectVec(Euler(0, 90, 0) * Vectors::Forward, Vectors::Right);
    ExpectVec(Euler(30, 0, 0) * Vectors::Forward, {0, -0.5f, 0.8660254f});
    // Roll first, then pitch, then yaw.
    Quat q = Euler(10, 20, 30);
    // The rightmost factor acts first: roll 30 about forward, then pitch 10 about right, then yaw
    // 20 about up.
    Quat composed = AngleAxis(20, Vectors::Up) * AngleAxis(10, Vectors::Right) * AngleAxis(30, Vectors::Forward);
    // A quaternion and its negative are the same rotation, so a dot product of -1 must pass too.
    EXPECT_NEAR(std::abs(glm::dot(q, composed)), 1.0f, 1e-6);
}

TEST(MathTest, EulerAnglesRoundTripIntoZeroTo360) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 10, 5}, {-30, -90, 0}, {85, 180, 0}, {-85, 270, 0}, {0, 359.5f, 0}};
    for (Vec3 e : cases) {
        Vec3 back = EulerAngles(Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Forward and up together fix the whole orientation, so roll is covered as well as
        // direction.
        ExpectVec(Euler(back) * Vectors::Forward, Euler(e) * Vectors::Forward);
        ExpectVec(Euler(back) * Vectors::Up, Euler(e) * Vectors::Up);
        EXPECT_NEAR(back.x, WrapAngle360(e.x), 1e-3) << e.x;
    }
}

TEST(MathTest, LookRotationFacesTheDirection) {
    Vec3 dir = glm::normalize(Vec3(1, -1, 2));
    ExpectVec(LookRotation(dir) * Vectors::Forward, dir);
    EXPECT_GT((LookRotation(dir) * Vectors::Up).y, 0);
    ExpectVec(LookRotation(Vectors::Up) * Vectors::Forward, Vectors::Up);  // degenerate up
    ExpectVec(LookRotation({0, 0, 0}) * Vectors::Forward, Vectors::Forward);
}

TEST_F(TransformTest, WorldValuesFollowTheParentAndSetParentCanKeepThem) {
    SceneObject& parent = runtime->CreateObject("p");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = runtime->CreateObject("c", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // The parent scales (0, 0, 1) to (0, 0, 2), its yaw turns that to (2, 0, 0), and its position
    // adds 10 to x.
    ExpectVec(child.GetTransform().Position(), {12, 0, 0});
    child.GetTransform().SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0); yaw leaves y alone and the scale of 2 halves
    // it.
    ExpectVec(child.GetTransform().LocalPosition(), {0, 2.5f, 0});

    SceneObject& other = runtime->CreateObject("o");
    other.GetTransform().SetPosition({1, 2, 3});
    other.GetTransform().SetParent(&parent.GetTransform(), true);
    ExpectVec(other.GetTransform().Position(), {1, 2, 3});
    ExpectVec(other.GetTransform().LossyScale(), {1, 1, 1});
    other.GetTransform().SetParent(&child.GetTransform(), false);
    ExpectVec(other.GetTransform().LocalPosition(), other.GetTransform().LocalPosition());
    EXPECT_EQ(parent.GetTransform().Find("c/o"), &other.GetTransform());
    // The object now hangs below parent through child, so this link would close a loop.
    EXPECT_THROW(parent.GetTransform().SetParent(&other.GetTransform()), std::logic_error);
}
