/*
 * Forwards the runtime's fixed step and late update to the enabled camera brains. Each brain's
 * updateMethod decides which of the two passes moves it, so one brain is not stepped by both.
 */
#include "platform/rig/CameraRigSystem.h"

#include "platform/core/Time.h"
#include "platform/rig/CameraBrain.h"

namespace Engine {

void CameraRigSystem::OnFixedStep(float dt) {
    for (CameraBrain* brain : CameraBrain::All()) {
        if (brain->updateMethod != BrainUpdate::PhysicsStep) continue;
        Runtime::Guard(brain, "CameraBrain", [&] { brain->ManualUpdate(dt); });
    }
}

void CameraRigSystem::OnLateUpdate() {
    const float dt = Time::DeltaTime();
    for (CameraBrain* brain : CameraBrain::All()) {
        if (brain->updateMethod != BrainUpdate::LateUpdate) continue;
        Runtime::Guard(brain, "CameraBrain", [&] { brain->ManualUpdate(dt); });
    }
}

CameraRigSystem& AddCameraRig(Runtime& runtime) {
    // Looking first keeps a repeated call from adding a second system, which would step the brains
    // twice.
    if (auto* existing = runtime.GetSubsystem<CameraRigSystem>()) return *existing;
    return runtime.AddSubsystem<CameraRigSystem>();
}

}  // namespace Engine
