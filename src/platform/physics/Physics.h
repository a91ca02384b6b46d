#pragma once
// Queries against the physics world of the current runtime: rays cast from game code (the
// player's interaction ray, line checks). Trigger volumes are never hit by a ray, whatever
// the layer mask says; a ray that starts inside a collider does not hit that collider.

#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

class Collider;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the hit collider's scene object
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
};

// Layers are the `layer` numbers of scene objects (0 to 31); a mask has one bit per layer.
namespace Layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kEverything = ~0;
// Every layer but "Ignore Raycast".
constexpr int kDefaultRaycastMask = ~(1 << kIgnoreRaycast);
}  // namespace Layers

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The closest non-trigger collider on a layer in `layerMask` along the ray within
    // `maxDistance` (the direction need not be unit length). False, with `hit` untouched, when
    // nothing is hit, when the direction is zero or when the runtime has no physics world.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                        RaycastHit& hit, int layerMask = Layers::kDefaultRaycastMask);
    // Every collider the ray passes into, nearest first, filtered as Raycast filters.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = Layers::kDefaultRaycastMask);

    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);
};

}  // namespace Engine
