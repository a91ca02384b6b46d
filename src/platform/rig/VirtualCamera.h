#pragma once
// A virtual camera: a description of where the view should be and where it should look,
// worked out from a follow target and a look-at target. It moves nothing itself; the
// CameraBrain on the real camera takes the pose of the live virtual camera (the active one
// with the highest priority) and moves the view there.
//
// A virtual camera is active while its object is active and the component enabled. Its pose
// is worked out only while a brain has it live; when it goes live it starts from where it
// should be, without damping from a stale pose.
//
// Bodies:
//  - ThirdPersonFollow: over the shoulder. From the follow target, the shoulder sits at
//    `shoulderOffset` (in the target's heading axes: x right, y up, z ahead), the pivot
//    `verticalArmLength` above the shoulder, and the camera `cameraDistance` behind the pivot
//    along the target's full facing (so pitching the target down raises the camera behind).
//    Position gaps are damped per heading axis: `damping` is the seconds in which 99% of a
//    gap closes, 0 closes it at once.
//  - HardLockToTarget: the view sits exactly at the follow target (first person).
// Rotation: toward the look-at target when there is one (and it is not where the camera is),
// else the follow target's rotation. With no follow target the virtual camera's own transform
// is the starting pose.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Engine {

class Transform;

enum class CameraBody { ThirdPersonFollow = 0, HardLockToTarget = 1 };

struct CameraPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;  // vertical, degrees
};

class VirtualCamera final : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    CameraBody body = CameraBody::ThirdPersonFollow;
    Vec3 shoulderOffset{0.5f, 0, 0};
    float verticalArmLength = 0.4f;
    float cameraDistance = 2.5f;
    Vec3 damping{0.1f, 0.25f, 0.2f};  // seconds, per heading axis (x, y, z)
    float fieldOfView = 60;

    // Some brain has this camera live.
    bool IsLive() const;
    // The pose after the last update.
    const CameraPose& State() const { return state_; }
    // Where the view would be with no damping at all.
    CameraPose DesiredPose() const;
    // The next update jumps straight to the desired pose.
    void PreviousStateIsInvalid() { stateValid_ = false; }
    // Advances the pose by `dt` seconds (the brain calls this for its live camera).
    void UpdateState(float dt);

    // Active virtual cameras, in the order they became active.
    static std::vector<VirtualCamera*> Active();
    // The one a brain goes live with: the highest priority, and of equals the one that became
    // active last. None when none is active.
    static VirtualCamera* Best();

    void OnEnable() override;
    void OnDisable() override;

private:
    Quat AimFrom(const Vec3& position, const Quat& fallback) const;

    CameraPose state_;
    bool stateValid_ = false;
    uint64_t activation_ = 0;
};

}  // namespace Engine
