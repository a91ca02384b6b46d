#pragma once
// Steps every camera brain: those that update in the physics step after each step of the
// physics world (so add the rig after physics), the others once a frame after LateUpdate.

#include "platform/core/Runtime.h"

namespace Engine {

class CameraRigSystem final : public Subsystem {
public:
    void OnFixedStep(float dt) override;
    void OnLateUpdate() override;
};

// Adds the camera rig to `runtime`, or returns the one already there.
CameraRigSystem& AddCameraRig(Runtime& runtime);

}  // namespace Engine
