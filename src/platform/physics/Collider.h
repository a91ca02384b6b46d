#pragma once
// Colliders give a scene object a shape in the physics world. A collider belongs to the
// nearest enabled Rigidbody on its object or above it; without one it is static and follows
// its transform whenever the scene moves it. The shape is scaled by the transform's lossy
// scale. A trigger collider (isTrigger) pushes nothing: it reports OnTriggerEnter, Stay and
// Exit instead, and rays pass through it. Fields may be changed at any time; the change
// takes effect at the next physics step.
//
// Friction of a contact is the geometric mean of both sides (so a frictionless side slides
// on anything); the bounce is the larger of the two. A rigid body made of several colliders
// takes its friction and bounce from its first solid one.

#include <cstdint>
#include <cstring>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsCollider;

class Collider : public Component {
public:
    ~Collider() override;

    Vec3 center{0, 0, 0};  // in the object's local space
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0 to 1

    // The rigid body this collider moves with, or none when it is static.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // What the physics world builds from this collider; compared at every step to notice
    // authored changes. No padding, so that a comparison of bytes is a comparison of values.
    enum class Shape : uint8_t { Box, Sphere, Capsule, Plane };
    struct ShapeDesc {
        Shape shape = Shape::Box;
        bool isTrigger = false;
        uint8_t unused[2] = {0, 0};
        Vec3 center{0, 0, 0};
        Vec3 size{0, 0, 0};  // box: size; sphere: radius in x; capsule: radius, height, axis
        float friction = 0;
        float bounciness = 0;
        bool operator==(const ShapeDesc& other) const {
            return std::memcmp(this, &other, sizeof(ShapeDesc)) == 0;
        }
    };
    virtual ShapeDesc Describe() const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    PhysicsCollider* state_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};
    ShapeDesc Describe() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    ShapeDesc Describe() const override;
};

// A cylinder with hemispherical ends; `height` is the whole length, caps included.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // the long axis: 0 = X, 1 = Y, 2 = Z
    ShapeDesc Describe() const override;
};

// An infinite plane through `center` facing the object's up direction; always static, even
// under a Rigidbody. Floors of rooms use it.
class PlaneCollider final : public Collider {
public:
    ShapeDesc Describe() const override;
};

}  // namespace Engine
