/*
 * Builds the third-person rig around a player and turns its follow target from the look input each
 * frame. Init makes the target first, because the virtual camera follows and looks at it, and the
 * per-frame step then moves only that target. A delayed reset can turn the target to the player's
 * heading. Without a player, a target or third-person mode the step leaves the target as it is.
 */
#include "game/player/CameraManager.h"

#include "game/player/GameControllerModeManager.h"
#include "game/player/LookAxes.h"
#include "platform/input/Input.h"

namespace Dusklore {

using Engine::Quat;
using Engine::Vec3;

GameControllerModeManager* CameraManager::ModeManager() const {
    return GameControllerModeManager::Instance();
}

void CameraManager::Init(Engine::Transform& playerTransform, Engine::Transform& targetCamera) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    player = &playerTransform;
    // The follow target and the virtual camera belong to the scene and go with it.
    if (!followTarget)
        followTarget = &runtime.CreateObject("ThirdPersonFollowTarget").GetTransform();
    if (!thirdpersonCamera && thirdPersonCameraPrefab) {
        if (Engine::SceneObject* object = runtime.Instantiate(*thirdPersonCameraPrefab)) {
            thirdpersonCamera = object->GetComponent<Engine::VirtualCamera>();
            if (thirdpersonCamera) {
                thirdpersonCamera->follow = followTarget;
                thirdpersonCamera->lookAt = followTarget;
            }
            object->SetActive(false);
        }
    }
    // A camera that already carries a brain keeps it with its own settings; only one added here is
    // set to the physics step and remembered in cameraBrain.
    if (!targetCamera.Owner().GetComponent<Engine::CameraBrain>()) {
        cameraBrain = &targetCamera.Owner().AddComponent<Engine::CameraBrain>();
        cameraBrain->updateMethod = Engine::BrainUpdate::PhysicsStep;
    }
}

void CameraManager::CameraResetBack() {
    StartRoutine(CameraResetBackNumerator());
}

Engine::Routine CameraManager::CameraResetBackNumerator() {
    co_await Engine::WaitSeconds(kResetDelay);
    // Checked after the wait, since a scene change during it can take the player or the target
    // away.
    if (!player || !followTarget) co_return;
    LookAt(player->Position() + player->Forward(), *followTarget);
}

void CameraManager::LookAt(const Vec3& target, Engine::Transform& t) {
    Quat look = Engine::LookRotation(target - t.Position());
    // Only the turn about the vertical axis stays.
    look.x = 0;
    look.z = 0;
    // With x and z gone the quaternion is shorter than a unit one, so it is scaled back. If
    // nothing is left, dividing would give NaNs, and no turn is used instead.
    const float length = glm::length(look);
    t.SetRotation(length > 0 ? look / length : Engine::Identity());
}

void CameraManager::CameraInputCheck() {
    if (!player) return;
    GameControllerModeManager* modes = ModeManager();
    if (!modes || !modes->IsThirdPerson() || !followTarget) {
        _x = _y = 0;
        return;
    }
    _x = Engine::Input::GetAxis("Mouse X");
    _y = LookAxisY();
    followTarget->SetPosition(player->Position() + followTargetOffset);

    _lookAngle = _x * turnSpeed;
    // Negated because a negative pitch looks up: an axis value of 2 at turnSpeed 1.5 tips the view
    // 3 degrees upward.
    _mTiltAngle = -_y * turnSpeed;
    _mPivotTargetRot = Engine::Euler(_mTiltAngle, _lookAngle, 0);
    const Quat current = followTarget->LocalRotation();
    Quat goal = current * _mPivotTargetRot;  // turned in the target's own axes
    if (turnSmoothing > 0)
        goal = glm::slerp(current, goal, std::min(1.0f, turnSmoothing * Engine::Time::DeltaTime()));
    followTarget->SetLocalRotation(goal);

    // The local-axis turn can roll the target; the roll goes and the pitch is held in range.
    const Vec3 e = followTarget->LocalEulerAngles();
    // Euler angles may come back as 0 to 360, so upward pitches are made negative before the
    // clamp: 350 becomes -10 and stays, while 280 becomes -80 and is held at -75. Clamped as it
    // stands, 350 would jump to 75, fully down.
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    pitch = Engine::Clamp(pitch, -clampNormalMin, clampNormalMax);
    followTarget->SetLocalEulerAngles({pitch, e.y, 0});
}

}  // namespace Dusklore
