#pragma once
// The brain sits on the real camera and moves it to the pose of the live virtual camera.
// It runs in the physics step by default (after the physics world has moved the bodies, as
// long as the camera rig was added to the runtime after physics), or once a frame after
// LateUpdate; either way it is stepped in game time, so a time scale of 0 stands it still.
//
// While no virtual camera is active the brain leaves the camera's transform alone: whoever
// else drives the view (the first-person look) has it. When the live camera changes from one
// virtual camera to another, the view blends from where it was to the new camera over
// `defaultBlend` seconds (eased in and out); 0 cuts. Going live from no camera always cuts.
//
// One brain per view. A virtual camera live in two brains would be stepped twice.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/rig/VirtualCamera.h"

namespace Engine {

enum class BrainUpdate { PhysicsStep = 0, LateUpdate = 1 };

class CameraBrain final : public Component {
public:
    float defaultBlend = 0.5f;  // seconds; 0 cuts
    BrainUpdate updateMethod = BrainUpdate::PhysicsStep;

    VirtualCamera* LiveCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    // The brain moved the camera on its last step (a virtual camera was live).
    bool IsDriving() const { return driving_; }
    // The pose it last gave the camera; the renderer takes the field of view from here while
    // the brain is driving.
    const CameraPose& Output() const { return output_; }

    // One step of `dt` seconds: picks the live camera, updates it, moves the transform. The
    // camera rig calls it; tests and tools may call it directly.
    void ManualUpdate(float dt);

    // Enabled brains on active objects, in the order they became active.
    static std::vector<CameraBrain*> All();
    // The first of them, or none.
    static CameraBrain* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> live_;
    CameraPose output_;
    bool driving_ = false;
    bool blending_ = false;
    CameraPose blendFrom_;
    float blendDuration_ = 0;
    float blendElapsed_ = 0;
};

}  // namespace Engine
