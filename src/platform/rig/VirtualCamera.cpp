/*
 * Keeps the list of enabled virtual cameras, picks the one that should be live and works out its
 * pose. UpdateState asks DesiredPose for the undamped goal, then either jumps there or closes part
 * of the gap from the stored state. stateValid_ links the steps: enabling the camera or calling
 * PreviousStateIsInvalid clears it, and the next update then jumps.
 */
#include "platform/rig/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/rig/CameraBrain.h"

namespace Engine {
namespace {

struct Entry {
    Ref<VirtualCamera> camera;
    uint64_t order;
};
std::vector<Entry>& Registered() {
    static std::vector<Entry> entries;
    return entries;
}
uint64_t nextActivation = 1;

// Keeps only the turn about the up axis, so pitching or rolling the target does not tilt the
// shoulder offset or the damping axes.
Quat Heading(const Quat& q) {
    return AngleAxis(EulerAngles(q).y, Vectors::Up);
}

// The share of a gap left after `dt` seconds when 99% of it closes in `seconds`.
float Remaining(float seconds, float dt) {
    // Zero seconds would divide by zero below, so it means nothing is left. With 0.2 s and a step
    // of 0.02 s the result is 0.01^0.1, about 0.63, so 37% of the gap closes; ten such steps leave
    // 1%, as would one step of 0.2 s.
    if (seconds <= 0) return 0;
    return std::pow(0.01f, dt / seconds);
}

}  // namespace

bool VirtualCamera::IsLive() const {
    for (CameraBrain* b : CameraBrain::All()) {
        if (b->LiveCamera() == this) return true;
    }
    return false;
}

Quat VirtualCamera::AimFrom(const Vec3& position, const Quat& fallback) const {
    if (const Transform* target = lookAt.Get()) {
        Vec3 toward = target->Position() - position;
        // A target closer than this gives no dependable direction to look along, so the fallback
        // rotation is used.
        if (glm::length(toward) > 1e-4f) return LookRotation(toward, Vectors::Up);
    }
    return fallback;
}

CameraPose VirtualCamera::DesiredPose() const {
    CameraPose pose;
    pose.fieldOfView = fieldOfView;
    const Transform* target = follow.Get();
    const Transform& from = target ? *target : GetTransform();
    const Quat facing = from.Rotation();
    pose.position = from.Position();
    if (target && body == CameraBody::ThirdPersonFollow) {
        // With the default offsets and an unrotated target at the origin, the shoulder is at (0.5,
        // 0, 0), the pivot at (0.5, 0.4, 0) and the camera at (0.5, 0.4, -2.5).
        const Quat heading = Heading(facing);
        const Vec3 shoulder = pose.position + heading * shoulderOffset;
        const Vec3 pivot = shoulder + Vectors::Up * verticalArmLength;
        pose.position = pivot - (facing * Vectors::Forward) * cameraDistance;
    }
    pose.rotation = AimFrom(pose.position, facing);
    return pose;
}

void VirtualCamera::UpdateState(float dt) {
    // A step of no time (the game paused) holds the pose, unless there is none yet.
    if (stateValid_ && dt <= 0) return;
    CameraPose desired = DesiredPose();
    if (!stateValid_ || body == CameraBody::HardLockToTarget) {
        state_ = desired;
        stateValid_ = true;
        return;
    }
    // Damping works in the follow target's heading axes, so "behind" lags the same way
    // whichever way the target faces.
    const Transform* target = follow.Get();
    const Quat heading = Heading(target ? target->Rotation() : GetTransform().Rotation());
    // The inverse heading turns the world gap into the target's axes, where x, y and z each have
    // their own damping; the closed part is turned back before it is added.
    const Vec3 gap = glm::inverse(heading) * (desired.position - state_.position);
    const Vec3 closed{gap.x * (1 - Remaining(damping.x, dt)),
                      gap.y * (1 - Remaining(damping.y, dt)),
                      gap.z * (1 - Remaining(damping.z, dt))};
    state_.position += heading * closed;
    // Aiming again from the damped position keeps the look-at target centred while the camera
    // lags. The rotation itself is not damped.
    state_.rotation = AimFrom(state_.position, desired.rotation);
    state_.fieldOfView = desired.fieldOfView;
}

std::vector<VirtualCamera*> VirtualCamera::Active() {
    auto& entries = Registered();
    // Entries whose camera is gone are dropped first, because the loop below dereferences the
    // rest.
    std::erase_if(entries, [](const Entry& e) { return !e.camera; });
    std::vector<VirtualCamera*> out;
    for (auto& e : entries) {
        if (e.camera->IsActiveAndEnabled()) out.push_back(e.camera.Get());
    }
    return out;
}

VirtualCamera* VirtualCamera::Best() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : Active()) {
        // Later activations come later in the list, so >= lets them win ties.
        if (!best || c->priority >= best->priority) best = c;
    }
    return best;
}

void VirtualCamera::OnEnable() {
    activation_ = nextActivation++;
    stateValid_ = false;
    Registered().push_back({Ref<VirtualCamera>(this), activation_});
}

void VirtualCamera::OnDisable() {
    std::erase_if(Registered(),
                  [this](const Entry& e) { return !e.camera || e.camera.Get() == this; });
}

}  // namespace Engine
