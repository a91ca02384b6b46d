// How a large surface is cut into pieces lit by only their own lamps: the pieces must
// cover it exactly and each must keep every lamp that reaches into it.

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "platform/render/LightCells.h"

namespace Engine {
namespace {

// The walk's floor: 200 m square, six lamps of 14 m reach along its middle.
Aabb Floor() {
    return {{-100, -1, -100}, {100, 0, 100}};
}

// The lamps stand at x = -50, -30 and so on up to 50, with z at -3 for even i and 3 for odd. The
// fourth number is the reach of 14 m, so neighbours 20 m apart overlap while both ends of the
// floor stay dark.
std::vector<glm::vec4> LampRow() {
    std::vector<glm::vec4> lamps;
    for (int i = 0; i < 6; ++i) lamps.push_back({-50.0f + 20.0f * i, 2.6f, i % 2 ? 3 : -3, 14});
    return lamps;
}

float Area(const Aabb& b) {
    return (b.max.x - b.min.x) * (b.max.z - b.min.z);
}

TEST(LightCellsTest, AFloorUnderALampRowIsCutIntoFewPiecesEachWithItsOwnLamps) {
    const Aabb floor = Floor();
    const std::vector<glm::vec4> lamps = LampRow();
    const uint32_t reaching = LightsReaching(floor, lamps);
    // Bit i stands for lamp i, so six set bits mean that all six reach the floor as a whole.
    ASSERT_EQ(reaching, 0b111111u);
    std::vector<LightCell> cells;
    CutByLights(floor, lamps, reaching, cells);
    ASSERT_FALSE(cells.empty());
    EXPECT_LE(cells.size(), 64u) << "merging neighbours keeps the draw calls few";

    float area = 0;
    int mostLamps = 0;
    for (const LightCell& c : cells) {
        area += Area(c.box);
        EXPECT_EQ(c.box.min.y, floor.min.y);
        EXPECT_EQ(c.box.max.y, floor.max.y);
        EXPECT_EQ(c.lights, LightsReaching(c.box, lamps) & reaching)
            << "a piece must keep every lamp that reaches into it";
        mostLamps = std::max(mostLamps, std::popcount(c.lights));
        for (const LightCell& o : cells) {
            if (&o == &c) continue;
            // Touching edges count as apart. Without overlaps no ground is counted twice, so the
            // summed area can be held against the floor's 200 * 200 = 40000 square metres.
            bool apart = o.box.min.x >= c.box.max.x || o.box.max.x <= c.box.min.x ||
                         o.box.min.z >= c.box.max.z || o.box.max.z <= c.box.min.z;
            EXPECT_TRUE(apart) << "pieces overlap";
        }
    }
    EXPECT_NEAR(area, Area(floor), 1.0f) << "the pieces cover the floor";
    EXPECT_LE(mostLamps, 3);
}

TEST(LightCellsTest, NothingIsCutWhereNoLampWouldBeSpared) {
    struct Case {
        const char* what;
        Aabb box;
        std::vector<glm::vec4> lamps;
    };
    const Case cases[] = {
        {"a box smaller than the reach", {{0, 0, 0}, {2, 2, 2}}, {{0, 1, 0, 5}, {2, 1, 2, 5}}},
        {"one lamp only", Floor(), {{0, 1, 0, 14}}},
        {"lamps reaching all of it", {{0, 0, 0}, {20, 1, 20}}, {{5, 1, 5, 60}, {15, 1, 15, 60}}},
        {"no lamp at all", Floor(), {}},
    };
    for (const Case& c : cases) {
        // The vector starts with a stale entry, so the test also proves that CutByLights clears
        // its output. An empty result means the box was left whole.
        std::vector<LightCell> cells = {LightCell{}};
        CutByLights(c.box, c.lamps, LightsReaching(c.box, c.lamps), cells);
        EXPECT_TRUE(cells.empty()) << c.what;
    }
}

TEST(LightCellsTest, ALampReachesABoxByItsNearestPoint) {
    const Aabb box{{0, 0, 0}, {10, 1, 1}};
    EXPECT_EQ(DistanceTo(box, {5, 0.5f, 0.5f}), 0.0f);
    EXPECT_FLOAT_EQ(DistanceTo(box, {13, 0.5f, 0.5f}), 3.0f);
    // The lamp is 13 - 10 = 3 m from the box's end: 2.9 falls short and 3.1 arrives, which leaves
    // only bit 1 set.
    EXPECT_EQ(LightsReaching(box, {{13, 0.5f, 0.5f, 2.9f}, {13, 0.5f, 0.5f, 3.1f}}), 0b10u);
}

}  // namespace
}  // namespace Engine
