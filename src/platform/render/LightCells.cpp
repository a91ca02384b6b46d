/*
 * Works out which lamps come near enough to a box to light it, as bits of a 32-bit mask, and
 * splits a large box into pieces by that answer. CutByLights lays a grid over x and z, asks
 * LightsReaching about the cells, and joins equally lit ones into rectangles, first along a row
 * and then onto the row before. Nothing is kept between calls, and an empty result means no cut
 * was worth making.
 */
#include "platform/render/LightCells.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// More pieces than this a side cost more in draw calls than the lamps they spare.
constexpr int kMaxCellsPerSide = 16;

struct CellRun {
    int x0, x1, z0, z1;  // inclusive cell indices
    uint32_t lights;
};

}  // namespace

float DistanceTo(const Aabb& box, glm::vec3 p) {
    return glm::length(p - glm::clamp(p, box.min, box.max));
}

uint32_t LightsReaching(const Aabb& box, const std::vector<glm::vec4>& lampPosRange) {
    uint32_t mask = 0;
    // The mask has 32 bits, so lamps after the first 32 are left out; shifting further would be
    // undefined.
    int n = std::min<int>(static_cast<int>(lampPosRange.size()), 32);
    for (int i = 0; i < n; ++i)
        if (DistanceTo(box, glm::vec3(lampPosRange[i])) < lampPosRange[i].w) mask |= 1u << i;
    return mask;
}

void CutByLights(const Aabb& bounds, const std::vector<glm::vec4>& lampPosRange, uint32_t reaching,
                 std::vector<LightCell>& cells) {
    cells.clear();
    float reach = 0;
    int lamps = 0;
    for (int i = 0; i < static_cast<int>(lampPosRange.size()) && i < 32; ++i) {
        if (!(reaching & (1u << i))) continue;
        reach = lamps++ == 0 ? lampPosRange[i].w : std::min(reach, lampPosRange[i].w);
    }
    if (lamps < 2 || reach <= 0) return;
    glm::vec3 size = bounds.max - bounds.min;
    // A 10 m side with a shortest reach of 4 m gives ceil(2.5) = 3 cells of about 3.33 m; a side
    // of zero length still gets one.
    auto countFor = [&](float extent) {
        return std::clamp(static_cast<int>(std::ceil(extent / reach)), 1, kMaxCellsPerSide);
    };
    const int nx = countFor(size.x), nz = countFor(size.z);
    if (nx * nz == 1) return;
    const float cx = size.x / nx, cz = size.z / nz;

    auto cellBox = [&](int x0, int x1, int z0, int z1) {
        Aabb b = bounds;
        b.min.x = bounds.min.x + cx * x0;
        // The last cell takes the outer edge itself, so rounding in the cell width cannot leave a
        // sliver of the surface uncovered.
        b.max.x = x1 + 1 == nx ? bounds.max.x : bounds.min.x + cx * (x1 + 1);
        b.min.z = bounds.min.z + cz * z0;
        b.max.z = z1 + 1 == nz ? bounds.max.z : bounds.min.z + cz * (z1 + 1);
        return b;
    };

    // Runs of equally lit cells along each row, then runs stacked on the row before.
    std::vector<CellRun> runs;
    for (int z = 0; z < nz; ++z) {
        int x = 0;
        while (x < nx) {
            uint32_t lit = LightsReaching(cellBox(x, x, z, z), lampPosRange) & reaching;
            int end = x;
            while (end + 1 < nx && (LightsReaching(cellBox(end + 1, end + 1, z, z), lampPosRange) &
                                    reaching) == lit)
                ++end;
            // Only a run that ended on the previous row with the same x span and lamps may grow,
            // which keeps merged pieces rectangular.
            auto above = std::find_if(runs.begin(), runs.end(), [&](const CellRun& r) {
                return r.z1 == z - 1 && r.x0 == x && r.x1 == end && r.lights == lit;
            });
            if (above != runs.end())
                above->z1 = z;
            else
                runs.push_back({x, end, z, z, lit});
            x = end + 1;
        }
    }
    bool spares = std::any_of(runs.begin(), runs.end(),
                              [&](const CellRun& r) { return r.lights != reaching; });
    if (!spares) return;
    for (const CellRun& r : runs) cells.push_back({cellBox(r.x0, r.x1, r.z0, r.z1), r.lights});
}

}  // namespace Engine
