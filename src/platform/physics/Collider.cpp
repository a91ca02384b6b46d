/*
 * Links a collider's enabled state to its place in the physics world, and lets each shape describe
 * itself in one common ShapeDesc layout.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

Collider::~Collider() {
    // Freed without OnDisable (the runtime tearing down): leave quietly, no exits owed.
    if (world_) world_->RemoveCollider(*this, false);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return world_ ? world_->AttachedBody(*this) : nullptr;
}

void Collider::OnEnable() {
    // Without a current runtime or a PhysicsWorld in it, enabling adds the collider to nothing.
    if (!Runtime::HasCurrent()) return;
    if (auto* world = Runtime::Current().GetSubsystem<PhysicsWorld>()) world->AddCollider(*this);
}

void Collider::OnDisable() {
    // Passes true, unlike the destructor, because exits are owed here.
    if (world_) world_->RemoveCollider(*this, true);
}

// The first 4 bytes are the shape, the trigger flag and the two zeros that Describe fills in.
static_assert(sizeof(Collider::ShapeDesc) == 4 + 2 * sizeof(Vec3) + 2 * sizeof(float),
              "ShapeDesc must have no padding");

Collider::ShapeDesc BoxCollider::Describe() const {
    return {Shape::Box, isTrigger, {0, 0}, center, size, friction, bounciness};
}

Collider::ShapeDesc SphereCollider::Describe() const {
    // The size slot carries the radius in x; the rest stays zero.
    return {Shape::Sphere, isTrigger, {0, 0}, center, {radius, 0, 0}, friction, bounciness};
}

Collider::ShapeDesc CapsuleCollider::Describe() const {
    // Here the slot holds radius, height and direction, the last cast to float to fit.
    return {
        Shape::Capsule, isTrigger, {0, 0}, center, {radius, height, static_cast<float>(direction)},
        friction,       bounciness};
}

Collider::ShapeDesc PlaneCollider::Describe() const {
    return {Shape::Plane, isTrigger, {0, 0}, center, {0, 0, 0}, friction, bounciness};
}

}  // namespace Engine
