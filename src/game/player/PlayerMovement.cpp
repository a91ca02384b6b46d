/*
 * Turns input into a view direction and a body velocity in two stages. Update reads the look first
 * and the move axes second, so in first person the walk direction follows the view just turned,
 * and stores it in _walkAxis; FixedUpdate writes that to the rigidbody, and WriteAnimation feeds
 * it to the animator. Awake must run before Start, which looks up the character that the mode
 * manager spawned there. The locks skip the reading, and LockMovement also clears the stored
 * direction.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "game/framework/SettingsKeys.h"
#include "game/player/CameraManager.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/LookAxes.h"
#include "platform/input/Input.h"
#include "platform/nav/NavigationKit.h"

namespace Dusklore {

using Engine::Input;
using Engine::Time;
using Engine::Vec3;

const int PlayerMovement::Z = Engine::Animator::StringToHash("Z");
const int PlayerMovement::X = Engine::Animator::StringToHash("X");

namespace {
constexpr float kDirectionEpsilon = 1e-5f;
}  // namespace

void PlayerMovement::Awake() {
    // Trigger volumes know the player by this tag.
    Owner().tag = "Player";
    // The camera rig gets the body and the view before ControllerModeChanged, which re-aims it
    // behind the body.
    if (CameraManager* cameras = CameraManager::Instance(); cameras && cam)
        cameras->Init(GetTransform(), *cam);
    if (GameControllerModeManager* modes = GameControllerModeManager::Instance()) {
        modes->Init();
        modes->ControllerModeChanged();
    }
}

void PlayerMovement::Start() {
    Input::SetCursorLock(true);
    _currentWalkSpeed = walkSpeed;
    mouseSpeed =
        Engine::Settings::GetFloat(SettingsKeys::Mouse, SettingsKeys::MouseDefaultMovement);
    Engine::NavigationKit::AttachPlayerMarker(Owner());
    if (cam) Engine::NavigationKit::AttachCameraMarker(cam->Owner());
    // The mode manager spawned the character as the body's first child at creation.
    Engine::Transform& body = GetTransform();
    if (body.ChildCount() > 0)
        _animator = body.GetChild(0)->Owner().GetComponent<Engine::Animator>();
}

void PlayerMovement::Update() {
    if (Time::TimeScale() > 0) {
        // Counts on while the body stands still or is locked, so after half a second's rest the
        // first step sounds as soon as the body is fast enough.
        _footstepCount += Time::DeltaTime();
        if (!_lockCam) {
            ReadLookAxes();
            LookStep();
        }
        if (!_lockMovement) {
            ReadMovementAxes();
            if (footstep) FootstepStep();
        }
    }
    WriteAnimation();
    if (GameControlManager* hud = GameControlManager::Instance(); hud && hud->ControlsMovement)
        hud->ControlsMovement->alpha = _lockMovement ? 0.0f : 1.0f;
}

void PlayerMovement::FixedUpdate() {
    if (Time::TimeScale() <= 0 || _lockMovement || !rb) return;
    const float dt = Time::FixedDeltaTime();
    const Vec3 v = rb->Velocity();
    // The result depends on the physics step: sprinting gives 187.5 * 0.02 = 3.75 m/s, and another
    // step length would change the real speed.
    rb->SetVelocity({_walkAxis.x * dt, v.y, _walkAxis.z * dt});
}

void PlayerMovement::LockCam(bool locked) {
    _lockCam = locked;
    if (!locked) return;
    // Only the sprint ends here; _walkAxis stays, so a look lock alone does not stop walking.
    _sprint = false;
    _currentWalkSpeed = walkSpeed;
}

void PlayerMovement::LockMovement(bool locked) {
    _lockMovement = locked;
    if (!locked) return;
    // Clears the vertical speed as well. From then on FixedUpdate writes nothing until the unlock.
    if (rb) rb->SetVelocity({0, 0, 0});
    _sprint = false;
    _currentWalkSpeed = walkSpeed;
    // Nothing is read while locked, so the walk direction would otherwise linger: in the
    // animation parameters, and in the first physics step after the lock is lifted.
    _walkAxis = {0, 0, 0};
}

void PlayerMovement::Sprint(bool sprint) {
    _sprint = sprint;
    _currentWalkSpeed = sprint ? walkSpeed * kSprintFactor : walkSpeed;
}

void PlayerMovement::SetSpeed(float speed, float sen) {
    walkSpeed = speed;
    _currentWalkSpeed = speed;
    mouseSpeed = sen;
}

void PlayerMovement::ReadLookAxes() {
    // The angles add up in third person too, though LookStep uses them only in first person.
    _mouseY += Input::GetAxis("Mouse X") * mouseSpeed;
    // With mouseSpeed 3, an axis value of 2 lowers the pitch by 6 degrees, which turns the view
    // up.
    _mouseX -= LookAxisY() * mouseSpeed;
    _mouseX = Engine::Clamp(_mouseX, -kPitchLimit, kPitchLimit);
}

void PlayerMovement::LookStep() {
    Engine::Transform& body = GetTransform();
    GameControllerModeManager* modes = GameControllerModeManager::Instance();
    if (modes && modes->GameControllerMode() != GameControllerMode::FirstPerson) {
        if (cam) LookAtThirdPerson(cam->Position(), body, kThirdPersonTurnRate);
        return;
    }
    if (!cam) return;
    cam->SetRotation(Engine::Euler(_mouseX, _mouseY, 0));
    body.SetRotation(Engine::Euler(0, _mouseY, 0));
    cam->SetPosition(body.Position() + Vec3(0, camOffset, 0));
}

void PlayerMovement::LookAtThirdPerson(const Vec3& target, Engine::Transform& t, float speed) {
    Vec3 away = t.Position() - target;
    // The height difference is dropped, as only the heading counts.
    away.y = 0;
    const float heading = Engine::EulerAngles(Engine::LookRotation(away)).y;
    const Engine::Quat goal = Engine::Euler(0, heading + kThirdPersonHeadingOffset, 0);
    // At speed 5 and 60 frames a second this closes about 8% of the remaining angle per frame; the
    // cap keeps a frame longer than 0.2 s from turning past the goal.
    const float factor = std::min(1.0f, Time::DeltaTime() * speed);
    t.SetRotation(glm::slerp(t.Rotation(), goal, factor));
}

void PlayerMovement::ReadMovementAxes() {
    if (!cam) return;
    Vec3 forward = cam->Forward();
    forward.y = 0;
    const Vec3 right = cam->Right();
    const float v = Input::GetAxisRaw("Vertical");
    const float h = Input::GetAxisRaw("Horizontal");
    Vec3 direction = forward * v + right * h;
    const float length = glm::length(direction);
    // Without the threshold, no input would divide zero by zero and send NaN on to the velocity.
    direction = length > kDirectionEpsilon ? direction / length : Vec3(0, 0, 0);
    _walkAxis = direction * _currentWalkSpeed;

    // Takes effect from the next frame's direction; a press and release in one frame is a press.
    if (Input::GetKeyDown(Engine::KeyCode::LeftShift)) {
        _sprint = true;
        _currentWalkSpeed = walkSpeed * kSprintFactor;
    } else if (Input::GetKeyUp(Engine::KeyCode::LeftShift)) {
        _sprint = false;
        _currentWalkSpeed = walkSpeed;
    }
}

void PlayerMovement::FootstepStep() {
    if (!rb || glm::length(rb->Velocity()) <= kFootstepSpeed) return;
    if (_footstepCount < (_sprint ? kSprintFootstepInterval : kFootstepInterval)) return;
    _footstepCount = 0;
    // _lastFootstep starts at 0, outside the drawn numbers, so the first draw is accepted whatever
    // it is.
    int number = _lastFootstep;
    while (number == _lastFootstep) number = Engine::Random::Range(1, 6);
    _lastFootstep = number;
    if (!source) return;
    // Fetched by path every time: the resource cache makes that cheap.
    source->SetClip("Sounds/Footstep/Barefoot" + std::to_string(number));
    source->Play();
}

void PlayerMovement::WriteAnimation() {
    if (!_animator) return;
    _animator->SetFloat(Z, _lockMovement ? 0.0f : _walkAxis.z);
    _animator->SetFloat(X, _lockMovement ? 0.0f : _walkAxis.x);
    if (walkCycleSpeed > 0) {
        // The body's real speed, not the asked one: walking into a wall does not scurry.
        const Vec3 v = rb ? rb->Velocity() : Vec3(0);
        const float moving = _lockMovement ? 0.0f : glm::length(Engine::Vec2(v.x, v.z));
        // With walkCycleSpeed 1.25, a body at 2.5 m/s doubles the pace; at 0.5 m/s the ratio of
        // 0.4 is raised to 1.
        _animator->speed = std::max(1.0f, moving / walkCycleSpeed);
    }
}

void PlayerMovement::UpdatePosAndAngle(const Vec3& pos, const Vec3& angle) {
    GetTransform().SetPosition(pos);
    // Euler angles read back in 0..360: above 180 is looking up. Steep downward placements
    // (85 to 90) keep their sign here; the next look step clamps them to 85.
    const float pitch = angle.x > 180 ? angle.x - 360 : angle.x;
    // Stored as well as applied, or the next first-person look step would turn the view back to
    // the old angles. A pitch of 350 is kept as -10, within the limits, where a raw 350 would be
    // clamped to 85.
    _mouseX = pitch;
    _mouseY = angle.y;
    if (cam) cam->SetRotation(Engine::Euler(pitch, angle.y, 0));
}

}  // namespace Dusklore
