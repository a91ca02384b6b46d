// What the autoplay tells of a room from rays: a small room built of boxes, with a cupboard
// open at the front, a door leaf, a table with a tall chair back, a ramp down to a lower floor
// and a hole.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/autoplay/AutoplaySpace.h"
#include "platform/physics/Collider.h"

using namespace Dusklore;
using Engine::Vec3;

namespace {

class AutoplaySpaceTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The upper floor, its top at 0, from x -6 to 6 and z -6 to 6, with a hole at x 4..5.
        Box("FloorWest", {-1, -0.05f, 0}, {10, 0.1f, 12});
        Box("FloorEast", {5.5f, -0.05f, 0}, {1, 0.1f, 12});
        // The cupboard, open toward +z: its inside at about x -0.55..0.55, z -0.6..0.6.
        Box("Back", {0, 1.2f, -0.65f}, {1.5f, 2.4f, 0.1f});
        Box("Left", {-0.7f, 1.2f, 0}, {0.1f, 2.4f, 1.4f});
        Box("Right", {0.7f, 1.2f, 0}, {0.1f, 2.4f, 1.4f});
        Box("Top", {0, 2.35f, 0}, {1.5f, 0.1f, 1.4f});
        // A door leaf standing open, thin, its edge toward the way.
        Box("Leaf", {3.1f, 1, 1.6f}, {0.05f, 2, 1.1f});
        // A table top at waist height (0.6 to 0.8), a cup on it, a tall chair back at its west
        // side.
        Box("TableTop", {-4, 0.7f, 3}, {1.2f, 0.2f, 0.8f});
        cup = &Box("Cup", {-4, 0.85f, 3}, {0.1f, 0.1f, 0.1f});
        Box("ChairBack", {-4.9f, 0.9f, 3}, {0.1f, 1.8f, 1.2f});
        // A ramp from the upper floor's south edge (z -6) down to a lower floor at -2.
        const float slope = std::atan2(2.0f, 4.0f) * 57.29578f;
        Box("Ramp", {-2, -1.05f, -8}, {1.2f, 0.1f, std::hypot(4.0f, 2.0f) + 0.1f})
            .GetTransform()
            .SetEulerAngles({-slope, 0, 0});
        Box("LowerFloor", {-2, -2.05f, -13}, {6, 0.1f, 6});
    }

    Engine::SceneObject& Box(const std::string& name, Vec3 at, Vec3 size) {
        Engine::SceneObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<Engine::BoxCollider>().size = size;
        return o;
    }

    static bool LegsPassable(const AutoplaySpace::Ignore& ignore, Vec3 from,
                             const std::vector<Vec3>& way, Vec3 goal) {
        for (const Vec3& p : way) {
            if (!AutoplaySpace::Passable(ignore, from, p)) return false;
            from = p;
        }
        return AutoplaySpace::Passable(ignore, from, goal);
    }

    Engine::SceneObject* cup = nullptr;
};

TEST_F(AutoplaySpaceTest, ABodyPassesOnlyWhereItFitsAndTheFloorGoesAlong) {
    struct Case {
        const char* why;
        Vec3 from, to;
        bool passable;
    };
    const Case cases[] = {
        {"across open floor", {2, 0, 2}, {2, 0, 5}, true},
        {"along an open door's leaf, too close to it", {3, 0, 3}, {3, 0, 0.5f}, false},
        {"along an open door's leaf, clear of it", {3.5f, 0, 3}, {3.5f, 0, 0.5f}, true},
        {"into the cupboard by its front", {0, 0, 2.5f}, {0, 0, 0}, true},
        {"into the cupboard through its back", {0, 0, -2.5f}, {0, 0, 0}, false},
        {"into the cupboard through a side", {2.5f, 0, 0}, {0, 0, 0}, false},
        {"in by the front but too close to its edge", {0.45f, 0, 2.5f}, {0.45f, 0, 0}, false},
        {"under the table top, which hangs at waist height", {-4, 0, 1}, {-4, 0, 5}, false},
        {"onto the table top", {-4, 0, 1}, {-4, 0.8f, 3}, false},
        {"over the hole in the floor", {3, 0, 0}, {5.8f, 0, 0}, false},
        {"down the ramp", {-2, 0, -5.5f}, {-2, -2, -10.5f}, true},
        {"down through the floor to the lower one", {-2, 0, -1}, {-2, -2, -10.5f}, false},
    };
    const AutoplaySpace::Ignore ignore;
    for (const Case& c : cases)
        EXPECT_EQ(AutoplaySpace::Passable(ignore, c.from, c.to), c.passable) << c.why;
}

TEST_F(AutoplaySpaceTest, TheFloorUnderASpotIsWithinAStepOfIt) {
    const AutoplaySpace::Ignore ignore;
    const std::optional<Vec3> open = AutoplaySpace::FloorUnder(ignore, {2, 0.2f, 2});
    ASSERT_TRUE(open);
    EXPECT_NEAR(open->y, 0, 1e-3);
    EXPECT_FALSE(AutoplaySpace::FloorUnder(ignore, {4.5f, 0, 0})) << "the hole";
    EXPECT_FALSE(AutoplaySpace::FloorUnder(ignore, {-4, 0, 3})) << "the table top, above a step";
    const std::optional<Vec3> ramp = AutoplaySpace::FloorUnder(ignore, {-2, -1, -8});
    ASSERT_TRUE(ramp);
    EXPECT_NEAR(ramp->y, -1, 0.1);
}

TEST_F(AutoplaySpaceTest, AWayAroundTheCupboardEntersItByTheFront) {
    const AutoplaySpace::Ignore ignore;
    const Vec3 inside{0, 0, 0};
    struct Case {
        const char* why;
        Vec3 from;
        bool turns;
    };
    const Case cases[] = {
        {"behind it", {0, 0, -2.5f}, true},
        {"beside it", {2.5f, 0, 0.2f}, true},
        {"behind and beside it", {-2, 0, -2}, true},
        {"in front of it", {0, 0, 2.5f}, false},
    };
    for (const Case& c : cases) {
        const std::optional<std::vector<Vec3>> way =
            AutoplaySpace::WayAround(ignore, c.from, inside);
        ASSERT_TRUE(way) << c.why;
        EXPECT_EQ(!way->empty(), c.turns) << c.why;
        EXPECT_TRUE(LegsPassable(ignore, c.from, *way, inside)) << c.why;
        if (!way->empty()) {
            EXPECT_GT(way->back().z, 0.6f) << c.why << ": the last turn is in front";
        }
    }
    // Shut in: no way at all.
    Box("Door", {0, 1.2f, 0.7f}, {1.5f, 2.4f, 0.1f});
    EXPECT_FALSE(AutoplaySpace::WayAround(ignore, {0, 0, 2.5f}, inside));
}

TEST_F(AutoplaySpaceTest, AVantageSeesTheThingPastWhatHidesIt) {
    const AutoplaySpace::Ignore ignore{nullptr, cup};
    const Vec3 point = cup->GetTransform().Position();
    // A first-person eye 1.15 above the feet, and an over-the-shoulder one: right, up, back.
    for (const Vec3& eyeOffset : {Vec3(0, 1.15f, 0), Vec3(0.35f, 1.3f, 1.8f)}) {
        const Vec3 from{-5.6f, 0, 3};  // west of the chair back, which hides the cup
        ASSERT_FALSE(AutoplaySpace::Sees(ignore, from + Vec3(0, eyeOffset.y, 0), point));
        const std::optional<Vec3> spot =
            AutoplaySpace::Vantage(ignore, from, point, 1.2f, eyeOffset);
        ASSERT_TRUE(spot) << eyeOffset.z;
        EXPECT_LE(std::hypot(spot->x - point.x, spot->z - point.z), 1.2f + 1e-3f);
        const Vec3 facing = glm::normalize(Vec3(point.x - spot->x, 0, point.z - spot->z));
        const Vec3 right{facing.z, 0, -facing.x};
        const Vec3 eye =
            *spot + right * eyeOffset.x + Vec3(0, eyeOffset.y, 0) - facing * eyeOffset.z;
        EXPECT_TRUE(AutoplaySpace::Sees(ignore, eye, point)) << eyeOffset.z;
        EXPECT_TRUE(AutoplaySpace::WayAround(ignore, from, *spot)) << eyeOffset.z;
    }
}

}  // namespace
