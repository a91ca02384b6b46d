#pragma once
// An authored path for the autoplay through a part of a scene it cannot find its way
// through alone: points on the floor it walks to, in order, before it plans by itself again.
// The game itself ignores it.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

namespace Dusklore {

class AutoplayRoute : public Engine::Component {
public:
    std::vector<Engine::Vec3> waypoints;  // world positions; only x and z steer
    float arriveDistance = 0.4f;
};

// Registers the autoplay's scene types. Idempotent.
void RegisterAutoplayTypes(Engine::Registry& registry);

}  // namespace Dusklore
