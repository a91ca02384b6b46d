#pragma once
// The player's body: turns the look and move axes into a view direction and a body velocity,
// plays barefoot footsteps, feeds the body's animation controller with the walk direction,
// and honours the two locks (look and movement) that the player facade sets.
//
// What stays true:
//  - The pitch stays within -85..85 degrees (positive looks down); the yaw is unbounded.
//  - Only the horizontal velocity is ever written, once per physics step and only while
//    movement is unlocked; gravity and collisions are the physics world's. The speed is
//    the current walk speed times the physics step (walkSpeed is authored with that in mind).
//  - Any non-zero stick deflection moves at the full current speed, diagonals included.
//  - Two footsteps in a row never use the same sound.
//  - With the time scale at 0 only the animation parameters (and, with walkCycleSpeed,
//    the animator's speed) and the HUD stick's opacity are written.
//  - In first person this component places and turns the view itself; in third person the
//    camera rig has the view and the body only turns away from it.

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"

namespace Dusklore {

class PlayerMovement : public Engine::Component {
public:
    // Ids of the controller's float parameters "Z" and "X".
    static const int Z;
    static const int X;

    static constexpr float kPitchLimit = 85;
    static constexpr float kSprintFactor = 1.5f;
    static constexpr float kFootstepInterval = 0.5f;
    static constexpr float kSprintFootstepInterval = 0.35f;
    static constexpr float kFootstepSpeed = 1.0f;  // body speeds above this make footsteps
    static constexpr float kThirdPersonTurnRate = 5;
    static constexpr float kThirdPersonHeadingOffset = 20;  // degrees of yaw, to the right

    Engine::Ref<Engine::Transform> cam;
    Engine::Ref<Engine::Rigidbody> rb;
    Engine::Ref<Engine::AudioSource> source;
    float camOffset = 1.15f;  // eye height of a child above the body's origin (its feet)
    bool footstep = true;
    float mouseSpeed = 3;   // degrees per unit of look axis per frame
    float walkSpeed = 125;  // 2.5 m/s at the 0.02 s physics step
    // Metres a second the character's walk cycle covers at its own pace. When set, the
    // body's animator runs the cycle as much faster as the body really moves faster, so the
    // feet keep step with the ground (walking, sprinting, slowed, or pushing at a wall);
    // never slower than its own pace. 0 leaves the animator's speed alone.
    float walkCycleSpeed = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Write-only switches, as the facade and a HUD sprint control use them.
    void LockCam(bool locked);
    void LockMovement(bool locked);
    void Sprint(bool sprint);

    void UpdatePosAndAngle(const Engine::Vec3& pos, const Engine::Vec3& angle);
    void LookAtThirdPerson(const Engine::Vec3& target, Engine::Transform& t, float speed);
    void SetSpeed(float speed, float sen);
    void SetMouseSen(float sen) { mouseSpeed = sen; }

    bool LookLocked() const { return _lockCam; }
    bool MovementLocked() const { return _lockMovement; }
    bool Sprinting() const { return _sprint; }
    float CurrentWalkSpeed() const { return _currentWalkSpeed; }
    float Pitch() const { return _mouseX; }
    float Yaw() const { return _mouseY; }
    Engine::Vec3 WalkAxis() const { return _walkAxis; }
    int LastFootstep() const { return _lastFootstep; }
    float FootstepCount() const { return _footstepCount; }
    Engine::Animator* BodyAnimator() const { return _animator.Get(); }

private:
    void ReadLookAxes();
    void LookStep();
    void ReadMovementAxes();
    void FootstepStep();
    void WriteAnimation();

    bool _lockCam = false;
    bool _lockMovement = false;
    Engine::Ref<Engine::Animator> _animator;
    float _mouseX = 0;  // pitch: the rotation about the horizontal axis
    float _mouseY = 0;  // yaw: the rotation about the vertical axis
    float _currentWalkSpeed = 0;
    bool _sprint = false;
    Engine::Vec3 _walkAxis{0, 0, 0};
    int _lastFootstep = 0;
    float _footstepCount = 0;
};

}  // namespace Dusklore
