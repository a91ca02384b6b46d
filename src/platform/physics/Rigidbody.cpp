/*
 * Passes velocities and forces on to the physics world while the body is in one, and otherwise
 * works on the two velocities kept here. Enabling joins the current runtime's world, if there is
 * one; disabling and destruction leave through world_, whose being null means the body is out.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (!Runtime::HasCurrent()) return;
    if (auto* world = Runtime::Current().GetSubsystem<PhysicsWorld>()) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

Vec3 Rigidbody::Velocity() const {
    return world_ ? world_->BodyVelocity(*this, false) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    velocity_ = velocity;
    if (world_) world_->SetBodyVelocity(*this, velocity, false);
}

Vec3 Rigidbody::AngularVelocity() const {
    return world_ ? world_->BodyVelocity(*this, true) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    angularVelocity_ = velocity;
    if (world_) world_->SetBodyVelocity(*this, velocity, true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (world_) {
        world_->AddBodyForce(*this, force, static_cast<int>(mode));
    } else if (mode == ForceMode::Impulse) {
        // The floor keeps a zero mass from dividing by zero; an impulse of 10 on mass 2 adds 5.
        velocity_ += force / std::max(mass, 1e-6f);
    } else if (mode == ForceMode::VelocityChange) {
        velocity_ += force;
    }
}

}  // namespace Engine
