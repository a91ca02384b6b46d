#pragma once
// Registers the physics components (Rigidbody and the colliders) and their authored fields
// with the registry. Safe to call twice.

namespace Engine {
class Registry;
void RegisterPhysicsTypes(Registry& registry);
}  // namespace Engine
