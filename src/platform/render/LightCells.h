#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Frustum.h"

namespace Engine {

// A piece of a large surface and the lamps whose range reaches it: bit i of `lights` stands
// for lamp i of the list it was cut against.
struct LightCell {
    Aabb box;
    uint32_t lights = 0;
};

// Distance from `p` to the nearest point of `box`; zero inside it.
float DistanceTo(const Aabb& box, glm::vec3 p);

// Bit i set when lamp i (xyz position, w range; at most 32) reaches into `box`.
uint32_t LightsReaching(const Aabb& box, const std::vector<glm::vec4>& lampPosRange);

// Cuts `bounds` across x and z into pieces about as wide as the shortest reach of the lamps
// in `reaching`, so a floor or a wall under a row of lamps is shaded per piece by only the
// lamps near it instead of by all of them. Neighbouring pieces lit by the same lamps are
// merged, so the pieces are few. Leaves `cells` empty when cutting would not spare any
// lamp anywhere.
void CutByLights(const Aabb& bounds, const std::vector<glm::vec4>& lampPosRange, uint32_t reaching,
                 std::vector<LightCell>& cells);

}  // namespace Engine
