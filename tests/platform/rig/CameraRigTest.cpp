/*
 * Checks where the camera rig puts the main camera, by running a real Runtime in a temporary
 * folder. A test moves the follow target, sets up virtual cameras and steps frames; the brain
 * picks the live virtual camera and moves the main camera's transform, which the test then
 * compares with positions worked out by hand. Blending and damping are off in the fixture, so one
 * step reaches the final place unless a test turns them on. Cameras made in a loop are switched
 * off at the end of their round so that the next one starts alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/CameraRigSystem.h"
#include "platform/rig/RigTypes.h"
#include "platform/rig/VirtualCamera.h"

using namespace Engine;

namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one physics step

// A tolerance of 0 asks for exact equality, which the tests use where the camera must not have
// been touched.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance,
                const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folder.
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-rig-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        // Scene files name components by type, so the types are registered before a scene is
        // loaded.
        RegisterCoreTypes(Registry::Global());
        RegisterRigTypes(Registry::Global());
        RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = root_ / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Runtime>(std::move(o));
        AddCameraRig(*runtime);

        target = &runtime->CreateObject("FollowTarget").GetTransform();
        camera = &runtime->CreateObject("Main Camera").GetTransform();
        brain = &camera->Owner().AddComponent<CameraBrain>();
        // Camera changes cut at once; the blend test sets a time of its own.
        brain->defaultBlend = 0;
    }
    void TearDown() override {
        // The runtime goes before the folders it was given. The raw pointers below are dead from
        // here on.
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    VirtualCamera& MakeVirtualCamera(const std::string& name, int priority = 10) {
        auto& v = runtime->CreateObject(name).AddComponent<VirtualCamera>();
        v.priority = priority;
        v.follow = target;
        v.damping = {0, 0, 0};
        return v;
    }
    void Steps(int n) { runtime->StepFrames(n, kStep); }

    std::filesystem::path root_;
    std::unique_ptr<Runtime> runtime;
    // These three belong to the runtime's scene, so loading another scene leaves them dangling.
    Transform* target = nullptr;
    Transform* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, ThirdPersonSitsOverTheShoulderBehindTheTarget) {
    struct Case {
        const char* name;
        Vec3 euler;  // of the follow target
        Vec3 expected;
    };
    // Target at (1, 1, 2); shoulder 0.5 to its right, pivot 0.4 above, camera 3 behind.
    for (Case c : {Case{"facingForward", {0, 0, 0}, {1.5f, 1.4f, -1}},
                   Case{"turnedRight", {0, 90, 0}, {-2, 1.4f, 1.5f}},
                   Case{"lookingDown", {30, 0, 0}, {1.5f, 2.9f, 2 - 3 * 0.8660254f}}}) {
        // Facing forward this gives (1 + 0.5, 1 + 0.4, 2 - 3). Turned right, forward is +x and
        // right is -z, hence (1 - 3, 1.4, 2 - 0.5). Looking down 30 degrees lifts the camera by 3
        // * 0.5 to 2.9, while the arm stays upright and does not tilt with the view.
        target->SetPosition({1, 1, 2});
        target->SetEulerAngles(c.euler);
        auto& v = MakeVirtualCamera(c.name);
        v.shoulderOffset = {0.5f, 0, 0};
        v.verticalArmLength = 0.4f;
        v.cameraDistance = 3;
        Steps(1);
        ExpectNear(camera->Position(), c.expected, 1e-4f, c.name);
        ExpectNear(camera->Forward(), target->Forward(), 1e-4f,
                   std::string(c.name) + " faces as the target does");
        v.Owner().SetActive(false);
    }
}

TEST_F(CameraRigTest, ALookAtTargetTurnsTheViewTowardIt) {
    target->SetPosition({0, 1, 0});
    auto& v = MakeVirtualCamera("Shoulder");
    // Without this the view would face as the target does, along +z. One unit to the right and
    // four behind, it has to turn about 14 degrees to the left.
    v.lookAt = target;
    v.shoulderOffset = {1, 0, 0};
    v.cameraDistance = 4;
    Steps(1);
    ExpectNear(camera->Forward(), glm::normalize(target->Position() - camera->Position()), 1e-4f);
}

// The gap left is move * 0.01^(seconds / damping). Sideways that is 4 * 0.01 = 0.04; over twice
// the damping time 2 * 0.0001 = 0.0002; over half of it 3 * 0.1 = 0.3. The target is not turned,
// so its axes match the world's.
TEST_F(CameraRigTest, DampingClosesEachAxisGapAtItsOwnPaceWithoutOvershoot) {
    struct Case {
        const char* name;
        Vec3 damping;
        Vec3 move;
        float seconds;
        Vec3 gapLeft;  // after `seconds`
    };
    // 99% of a gap closes in the damping time; 0 closes it at once.
    for (Case c : {Case{"sideways", {0.5f, 0.5f, 0.5f}, {4, 0, 0}, 0.5f, {0.04f, 0, 0}},
                   Case{"twiceAsLong", {0.5f, 0.5f, 0.5f}, {0, 0, 2}, 1.0f, {0, 0, 0.0002f}},
                   Case{"onlyDepthDamped", {0, 0, 1}, {3, 3, 3}, 0.5f, {0, 0, 0.3f}}}) {
        target->SetPosition({0, 0, 0});
        target->SetEulerAngles({0, 0, 0});
        auto& v = MakeVirtualCamera(c.name);
        v.damping = c.damping;
        Steps(1);  // goes live where it should be, without damping
        const Vec3 start = camera->Position();
        target->SetPosition(c.move);
        const Vec3 goal = start + c.move;
        float lastGap = glm::length(goal - camera->Position());
        // Rounded and not cut off, because 0.5 / 0.02 in floats may land just under 25 and lose a
        // step.
        const int steps = static_cast<int>(std::lround(c.seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            const float gap = glm::length(goal - camera->Position());
            EXPECT_LE(gap, lastGap + 1e-6f) << c.name << " step " << i;
            lastGap = gap;
            // The product is positive while the camera is short of the goal and negative once past
            // it, whichever way the target moved. An axis that did not move gives 0.
            for (int axis = 0; axis < 3; ++axis) {
                // Never past the goal on any axis.
                EXPECT_GE((goal[axis] - camera->Position()[axis]) * c.move[axis], -1e-5f) << c.name;
            }
        }
        ExpectNear(goal - camera->Position(), c.gapLeft, 2e-4f, c.name);
        v.Owner().SetActive(false);
    }
}

TEST_F(CameraRigTest, WithNoActiveVirtualCameraTheCameraIsLeftAlone) {
    camera->SetPosition({7, 8, 9});
    camera->SetEulerAngles({10, 20, 0});
    const Quat placed = camera->Rotation();
    Steps(5);
    ExpectNear(camera->Position(), {7, 8, 9}, 0);
    EXPECT_FALSE(brain->IsDriving());

    auto& v = MakeVirtualCamera("Third");
    target->SetPosition({0, 0, 10});
    Steps(1);
    EXPECT_TRUE(brain->IsDriving());
    EXPECT_EQ(brain->LiveCamera(), &v);
    EXPECT_TRUE(v.IsLive());
    EXPECT_NE(camera->Position().x, 7.0f);

    // Back to first person: the virtual camera goes inactive and the look code owns the view.
    v.Owner().SetActive(false);
    camera->SetPositionAndRotation({1, 2, 3}, placed);
    // Moves the target far off, so a brain that was still driving would show at once.
    target->SetPosition({50, 0, 0});
    Steps(5);
    ExpectNear(camera->Position(), {1, 2, 3}, 0);
    // For unit quaternions a dot product of 1 means the same rotation.
    EXPECT_FLOAT_EQ(glm::dot(camera->Rotation(), placed), 1.0f);
    EXPECT_EQ(brain->LiveCamera(), nullptr);
    EXPECT_FALSE(v.IsLive());
}

TEST_F(CameraRigTest, TheHighestPriorityActiveCameraIsLiveAndTheLatestWinsATie) {
    target->SetPosition({0, 0, 0});
    auto& low = MakeVirtualCamera("Low", 5);
    low.body = CameraBody::HardLockToTarget;
    auto& high = MakeVirtualCamera("High", 20);
    high.cameraDistance = 6;
    Steps(1);
    EXPECT_EQ(brain->LiveCamera(), &high);
    EXPECT_NEAR(camera->Position().z, -6, 1e-4);

    high.SetEnabled(false);
    Steps(1);
    EXPECT_EQ(brain->LiveCamera(), &low);
    ExpectNear(camera->Position(), {0, 0, 0}, 1e-5f, "hard lock sits on the target");

    auto& rival = MakeVirtualCamera("Rival", 5);
    Steps(1);
    EXPECT_EQ(brain->LiveCamera(), &rival) << "same priority: the one activated last";
    // Switching off and on counts as a new activation, so Low, though made first, now beats Rival
    // at the same priority of 5.
    low.Owner().SetActive(false);
    low.Owner().SetActive(true);
    Steps(1);
    EXPECT_EQ(brain->LiveCamera(), &low);
}

TEST_F(CameraRigTest, ChangingTheLiveCameraBlendsOverTheDefaultBlendTime) {
    brain->defaultBlend = 0.5f;
    target->SetPosition({0, 0, 0});
    auto& a = MakeVirtualCamera("A", 10);
    a.body = CameraBody::HardLockToTarget;
    Steps(1);
    ExpectNear(camera->Position(), {0, 0, 0}, 1e-5f, "going live from no camera cuts");
    EXPECT_FALSE(brain->IsBlending());

    auto& b = MakeVirtualCamera("B", 20);
    // With no shoulder or arm offset the two cameras differ in z alone, so the blend can be read
    // from one number, 0 to -8.
    b.shoulderOffset = {0, 0, 0};
    b.verticalArmLength = 0;
    b.cameraDistance = 8;
    Steps(12);
    EXPECT_TRUE(brain->IsBlending());
    Steps(1);  // 13 steps = 0.26 s: just past half way, eased
    const float t = 0.26f / 0.5f;
    // t is 0.52, and t * t * (3 - 2t) is about 0.53, so z is near -4.24; a blend without easing
    // would be at -4.16.
    EXPECT_NEAR(camera->Position().z, -8 * t * t * (3 - 2 * t), 1e-3);
    // 25 steps of 0.02 s in all, the full 0.5 s.
    Steps(12);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(camera->Position().z, -8, 1e-4);

    brain->defaultBlend = 0;
    b.Owner().SetActive(false);
    Steps(1);
    ExpectNear(camera->Position(), {0, 0, 0}, 1e-5f, "0 cuts");
}

TEST_F(CameraRigTest, ATimeScaleOfZeroHoldsTheViewWhicheverWayTheBrainUpdates) {
    for (BrainUpdate method : {BrainUpdate::PhysicsStep, BrainUpdate::LateUpdate}) {
        brain->updateMethod = method;
        target->SetPosition({0, 0, 0});
        auto& v = MakeVirtualCamera(method == BrainUpdate::PhysicsStep ? "Fixed" : "Late");
        v.damping = {0.3f, 0.3f, 0.3f};
        // The first frame brings the camera live in its place, so there is no gap left to close
        // when the pause starts.
        runtime->StepFrames(2, kStep);
        const Vec3 before = camera->Position();
        Time::SetTimeScale(0);
        target->SetPosition({5, 0, 5});
        runtime->StepFrames(30, kStep);
        ExpectNear(camera->Position(), before, 0, "paused");
        // The time scale is static and not part of the scene, so it is put back before the next
        // round.
        Time::SetTimeScale(1);
        runtime->StepFrames(30, kStep);
        // 30 steps are 0.6 s, twice the damping time, which leaves 0.0001 of the 5 units, well
        // inside the tolerance.
        ExpectNear(camera->Position(), before + Vec3{5, 0, 5}, 0.01f, "caught up after the pause");
        v.Owner().SetActive(false);
    }
}

TEST_F(CameraRigTest, RigsAreAuthoredInScenesAndBadValuesAreRefused) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // scene is loaded.
    std::ofstream(root_ / "assets" / "scenes" / "Room.json") << R"({"objects": [
        {"id": "t", "name": "Head", "position": [0, 2, 0]},
        {"name": "Eyes", "components": [{"type": "VirtualCamera", "fields": {
            "priority": 3, "follow": {"ref": "t"}, "lookAt": null, "body": "HardLockToTarget",
            "fieldOfView": 70, "damping": [0, 0.1, 0.2]}}]},
        {"name": "View", "components": [{"type": "CameraBrain", "fields": {"defaultBlend": 0, "updateMethod": "LateUpdate"}}]}
      ]})";
    runtime->LoadSceneNow("Room");
    auto* eyes = runtime->Find("Eyes")->GetComponent<VirtualCamera>();
    auto* view = runtime->Find("View")->GetComponent<CameraBrain>();
    EXPECT_EQ(eyes->body, CameraBody::HardLockToTarget);
    // The reference is resolved by the object's id, "t", and not by its name.
    EXPECT_EQ(eyes->follow.Get(), &runtime->Find("Head")->GetTransform());
    // The next frame lasts 1/60 s, less than a 0.02 s physics step, so a brain that moved with
    // physics might not have run by the checks below.
    EXPECT_EQ(view->updateMethod, BrainUpdate::LateUpdate);
    // The fixture's own camera went with the scene it was made in.
    runtime->StepFrames(1, 1.0f / 60);
    EXPECT_EQ(CameraBrain::Main(), view);
    ExpectNear(view->GetTransform().Position(), {0, 2, 0}, 1e-5f);
    EXPECT_FLOAT_EQ(view->Output().fieldOfView, 70);

    // An unknown body name, a field of view of zero and a negative damping on one axis. The same
    // file is overwritten for each.
    for (const char* fields :
         {R"("body": "Orbit")", R"("fieldOfView": 0)", R"("damping": [0, -1, 0])"}) {
        std::ofstream(root_ / "assets" / "scenes" / "Bad.json")
            << R"({"objects": [{"name": "Broken", "components": [{"type": "VirtualCamera", "fields": {)"
            << fields << "}}]}]}";
        try {
            runtime->LoadSceneNow("Bad");
            ADD_FAILURE() << fields << " was accepted";
        } catch (const LoadError& e) {
            // The message has to name the object, so that whoever wrote the scene can find the bad
            // entry. An exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find("Broken"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
