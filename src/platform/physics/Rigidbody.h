#pragma once
// A Rigidbody lets the physics world move its object: gravity, pushes and collisions with
// the colliders on the object and its children (those under another Rigidbody belong to that
// one). After each physics step the object's transform takes the body's pose; moving the
// transform from code places the body there (a teleport, the velocity kept). A kinematic
// body is not moved by the world; it follows its transform and pushes dynamic bodies aside.
// Bodies never fall asleep, so a velocity written in FixedUpdate always acts at the next step.
// The centre of mass is the object's origin.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

class PhysicsWorld;
struct PhysicsBody;

enum class ForceMode {
    Force,           // mass × distance / time², over one step
    Acceleration,    // distance / time², over one step, whatever the mass
    Impulse,         // mass × distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;  // each step the velocity becomes v / (1 + drag × dt)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 AngularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vec3& velocity);
    // Forces act during the next physics step only; call it from FixedUpdate to keep pushing.
    // Out of the world only the instant kinds (Impulse, VelocityChange) are kept.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    PhysicsBody* state_ = nullptr;
    // Kept while the body is out of the world (disabled, or no physics world) and handed
    // over when it enters.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace Engine
