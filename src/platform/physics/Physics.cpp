/*
 * Forwards static physics calls from game code to the PhysicsWorld of the current runtime, looked
 * up afresh on each call; without a runtime or a world, rays hit nothing and SetGravity does
 * nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {
namespace {

PhysicsWorld* CurrentWorld() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSubsystem<PhysicsWorld>() : nullptr;
}

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask) {
    PhysicsWorld* world = CurrentWorld();
    return world && world->Raycast(origin, direction, maxDistance, hit, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask) {
    PhysicsWorld* world = CurrentWorld();
    if (!world) return {};
    return world->RaycastAll(origin, direction, maxDistance, layerMask);
}

Vec3 Physics::Gravity() {
    PhysicsWorld* world = CurrentWorld();
    // The fallback equals the gravity a new PhysicsWorld starts with, so callers read the same
    // default before one exists.
    return world ? world->Gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& gravity) {
    if (PhysicsWorld* world = CurrentWorld()) world->SetGravity(gravity);
}

}  // namespace Engine
