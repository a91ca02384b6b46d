#pragma once
// The physics world of a runtime: one dynamics world stepped exactly once per physics step,
// by the step's length, with no sub-steps and no interpolation. Enabled colliders and rigid
// bodies join it by themselves. Before each step it takes over what scenes changed:
// transforms moved by code, colliders and bodies added, removed or edited; a query takes over
// the moves, additions and removals, so a ray sees a crate where code has just put it.
// After the step it writes the bodies' poses back to their transforms and delivers the
// contact notifications of that step:
//
// - OnTriggerEnter on the step a collider first touches a trigger volume, OnTriggerStay on
//   every later step while they touch, OnTriggerExit on the step they part, or at once when
//   either collider is disabled, deactivated or destroyed.
// - OnCollisionEnter on the step two solid colliders start touching.
//
// Each notification goes to the enabled components of both colliders' objects, and of the
// rigid body's object when a collider sits on a child of it, with the other collider as the
// argument. A pair reports only when one side has a Rigidbody (a kinematic one counts for
// triggers; solid contacts need a body that the world moves). Time scale 0 runs no step.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace Engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 int layerMask = Layers::kDefaultRaycastMask);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       int layerMask = Layers::kDefaultRaycastMask);

    // Takes over every change now, edited fields included (steps do it themselves).
    void SyncTransforms();
    // Physics steps run so far.
    uint64_t StepCount() const { return steps_; }

    void OnFixedStep(float dt) override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend PhysicsWorld& AddPhysics(Runtime& runtime);
    void AddCollider(Collider& collider);
    // Ends the collider's contacts; `notify` sends the trigger exits they owe. Without it
    // (the runtime freeing its objects) nothing but the world's own records is touched.
    void RemoveCollider(Collider& collider, bool notify);
    // A removed body's colliders stay, as static ones, until their own removal.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    Rigidbody* AttachedBody(const Collider& collider) const;
    Vec3 BodyVelocity(const Rigidbody& body, bool angular) const;
    void SetBodyVelocity(Rigidbody& body, const Vec3& velocity, bool angular);
    void AddBodyForce(Rigidbody& body, const Vec3& force, int mode);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t steps_ = 0;
};

// Adds the physics world to the runtime, or returns the one it has; colliders and bodies
// already enabled join it.
PhysicsWorld& AddPhysics(Runtime& runtime);

}  // namespace Engine
