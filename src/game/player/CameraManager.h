#pragma once
// The third-person camera: a follow target that trails the player's body and turns with the
// look input, a virtual camera of the rig that follows and looks at it, and the rig's brain
// on the view camera. In first person the virtual camera is hidden and the brain leaves the
// view alone. The follow target's pitch stays within -clampNormalMin..clampNormalMax and it
// never rolls. Each chapter's player calls Init; what went with the previous scene (the
// follow target, the virtual camera) is made anew.

#include <memory>

#include "game/framework/Singleton.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/VirtualCamera.h"

namespace Dusklore {

class GameControllerModeManager;

class CameraManager : public Singleton<CameraManager> {
public:
    static constexpr float kResetDelay = 0.1f;  // seconds of game time

    std::shared_ptr<Engine::Template> thirdPersonCameraPrefab;
    Engine::Ref<Engine::CameraBrain> cameraBrain;  // the brain this manager added, if any
    Engine::Ref<Engine::Transform> player;
    Engine::Ref<Engine::Transform> followTarget;
    Engine::Vec3 followTargetOffset{0, 0, 0};  // world axes
    float turnSpeed = 1.5f;                    // degrees per unit of look axis per frame
    float turnSmoothing = 0;                   // 0 turns at once
    float clampNormalMin = 75;                 // largest upward pitch, degrees
    float clampNormalMax = 75;                 // largest downward pitch, degrees
    Engine::Ref<Engine::VirtualCamera> thirdpersonCamera;

    void Update() override { CameraInputCheck(); }

    GameControllerModeManager* ModeManager() const;

    void Init(Engine::Transform& playerTransform, Engine::Transform& targetCamera);
    void CameraResetBack();
    Engine::Routine CameraResetBackNumerator();
    void LookAt(const Engine::Vec3& target, Engine::Transform& t);
    void CameraInputCheck();

private:
    float _lookAngle = 0;
    float _mTiltAngle = 0;
    Engine::Quat _mPivotTargetRot{1, 0, 0, 0};
    float _x = 0;
    float _y = 0;
};

}  // namespace Dusklore
