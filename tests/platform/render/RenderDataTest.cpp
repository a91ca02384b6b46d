// The renderer's CPU side: meshes, procedural textures, lights, fog, the camera convention
// and view culling. None of these need a GL context.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestContext.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ProceduralTexture.h"

namespace Engine {
namespace {

using Testing::LookAt;

// The list is kept by hand: a new mesh kind is only covered by the checks below once it is added
// here.
constexpr MeshKind kAllMeshes[] = {MeshKind::Box,    MeshKind::Plane,    MeshKind::Quad,
                                   MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule};

TEST(MeshBuilderTest, EveryMeshIsWellFormed) {
    for (MeshKind kind : kAllMeshes)
        for (int detail = 0; detail < MeshBuilder::DetailLevels; ++detail) {
            SCOPED_TRACE(static_cast<int>(kind));
            SCOPED_TRACE(detail);
            MeshData mesh = MeshBuilder::Build(kind, detail);
            ASSERT_FALSE(mesh.indices.empty());
            ASSERT_EQ(mesh.indices.size() % 3, 0u);
            // These are ASSERTs because the loops below use the indices to look up vertices, and a
            // bad one would read past the end.
            for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
            for (const auto& v : mesh.vertices) {
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
                EXPECT_GE(v.uv.x, 0.0f);
                EXPECT_LE(v.uv.x, 1.0f);
                EXPECT_GE(v.uv.y, 0.0f);
                EXPECT_LE(v.uv.y, 1.0f);
            }
            // Culling depends on this: every triangle faces where its normals point.
            for (size_t t = 0; t < mesh.indices.size(); t += 3) {
                const auto& a = mesh.vertices[mesh.indices[t]];
                const auto& b = mesh.vertices[mesh.indices[t + 1]];
                const auto& c = mesh.vertices[mesh.indices[t + 2]];
                // The cross product follows the winding order, so a triangle listed the wrong way
                // round gives a negative dot product. The strict comparison also refuses triangles
                // without area, whose cross product is zero.
                glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f)
                    << "triangle " << t / 3;
            }
            // The culling bounds must hold the whole mesh.
            Aabb bounds = MeshBounds(kind);
            for (const auto& v : mesh.vertices) {
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(v.position, bounds.min - 1e-5f)));
                EXPECT_TRUE(glm::all(glm::lessThanEqual(v.position, bounds.max + 1e-5f)));
            }
            // MeshBounds knows only the kind, not the detail, so each level has to fill the same
            // box. The checks above catch vertices that stick out, and these two catch a box that
            // is too loose.
            EXPECT_NEAR(glm::distance(mesh.boundsMin, bounds.min), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::distance(mesh.boundsMax, bounds.max), 0.0f, 1e-4f);
        }
}

// A coarser level is only worth drawing if it is much lighter, and it is only safe to draw
// if its outline strays no more than OutlineError says: the renderer picks levels by it.
TEST(MeshBuilderTest, CoarserLevelsAreLighterAndStrayAsStated) {
    const MeshKind round[] = {MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule};
    for (MeshKind kind : round) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_TRUE(MeshBuilder::IsRound(kind));
        size_t previous = 0;
        for (int detail = 0; detail < MeshBuilder::DetailLevels; ++detail) {
            MeshData mesh = MeshBuilder::Build(kind, detail);
            if (detail > 0) {
                // Each level may have at most three quarters of the indices of the level before
                // it: after 960, no more than 720.
                EXPECT_LE(mesh.indices.size() * 4, previous * 3) << detail;
            }
            previous = mesh.indices.size();
            // Every vertex sits on the true surface, so the outline falls inside it, and at
            // worst by the stated share of the radius (midway along an edge of the widest ring).
            float nearest = 1;
            for (size_t t = 0; t < mesh.indices.size(); t += 3)
                for (int e = 0; e < 3; ++e) {
                    glm::vec3 a = mesh.vertices[mesh.indices[t + e]].position;
                    glm::vec3 b = mesh.vertices[mesh.indices[t + (e + 1) % 3]].position;
                    const float ra = glm::length(glm::vec2(a.x, a.z));
                    const float rb = glm::length(glm::vec2(b.x, b.z));
                    // Only edges along the widest ring (a cylinder's rim, an equator).
                    if (std::abs(a.y - b.y) > 1e-6f || ra < 0.499f || rb < 0.499f) continue;
                    glm::vec3 mid = (a + b) * 0.5f;
                    nearest = std::min(nearest, glm::length(glm::vec2(mid.x, mid.z)) / 0.5f);
                }
            // On an even ring of n edges the middle of an edge lies at cos(pi / n) of the radius.
            // With 32 edges that is 0.9952, an error of 0.48 %; with 8 edges it is 0.9239, or 7.61
            // %.
            EXPECT_NEAR(1 - nearest, MeshBuilder::OutlineError(detail), 1e-4f) << detail;
        }
    }
    for (MeshKind kind : {MeshKind::Box, MeshKind::Plane, MeshKind::Quad}) {
        EXPECT_FALSE(MeshBuilder::IsRound(kind));
        // Flat kinds have no outline to refine, so asking for a coarser level must give the same
        // triangles.
        EXPECT_EQ(MeshBuilder::Build(kind, 2).indices, MeshBuilder::Build(kind, 0).indices);
    }
}

TEST(MeshBuilderTest, DetailForPicksTheCoarsestLevelWithinTolerance) {
    // Outline errors: 0.48 % of the radius at level 0, then 0.86 %, 1.92 %, 3.41 %, 7.61 %.
    struct Case {
        const char* what;
        float radius, allowed;
        int detail;
    };
    // The stray is the radius times the level's error. At radius 0.05 level 4 strays 0.05 * 0.0761
    // = 0.0038, within 0.004; at radius 10 level 1 already strays 0.086, over 0.077, so level 0
    // stays. The last three rows have no usable answer and must fall back to the finest level.
    const Case cases[] = {
        {"large and near", 1, 0.005f, 0},
        {"just short of level 1", 1, 0.0085f, 0},
        {"just inside level 1", 1, 0.0087f, 1},
        {"just inside level 2", 1, 0.0195f, 2},
        {"between 3 and 4", 1, 0.05f, 3},
        {"just inside level 4", 1, 0.077f, 4},
        {"tiny", 0.05f, 0.004f, 4},
        {"large, the same stray", 10, 0.077f, 0},
        {"nothing allowed", 1, 0, 0},
        {"no radius", 0, 0.1f, 0},
        {"not a number", 1, std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeshBuilder::DetailFor(c.radius, c.allowed), c.detail) << c.what;
    // Never finer for something further away.
    int last = 0;
    for (float allowed = 0.001f; allowed < 1; allowed *= 1.1f) {
        int d = MeshBuilder::DetailFor(1, allowed);
        EXPECT_GE(d, last) << allowed;
        last = d;
    }
    // The loop ends close to an allowance of 1, far above every level's error, so the coarsest
    // level must have been reached by then.
    EXPECT_EQ(last, MeshBuilder::DetailLevels - 1);
}

TEST(MeshBuilderTest, ClosedMeshesEncloseTheirVolume) {
    // Divergence theorem: sum over triangles of dot(centroid, area normal) / 3 is the volume.
    struct Case {
        MeshKind kind;
        float volume;
        float tolerance;
    };
    const float pi = 3.14159265f;
    // With a radius of 0.5, 0.125 is its cube and 0.25 its square. The cylinder is 2 high, and the
    // capsule is a cylinder of height 1 with half a sphere on each end. The tolerance is a share
    // of the volume, wider for round kinds because their flat facets cut inside the true surface.
    const Case cases[] = {
        {MeshKind::Box, 1.0f, 1e-4f},
        {MeshKind::Sphere, 4.0f / 3.0f * pi * 0.125f, 0.02f},
        {MeshKind::Cylinder, pi * 0.25f * 2.0f, 0.02f},
        {MeshKind::Capsule, pi * 0.25f * 1.0f + 4.0f / 3.0f * pi * 0.125f, 0.03f},
    };
    for (const auto& c : cases) {
        MeshData mesh = MeshBuilder::Build(c.kind);
        double volume = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            glm::vec3 a = mesh.vertices[mesh.indices[t]].position;
            glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
            glm::vec3 d = mesh.vertices[mesh.indices[t + 2]].position;
            // This is the signed volume of the tetrahedron between the origin and the triangle. A
            // triangle facing inwards subtracts its share and a hole leaves one out, so either
            // shows in the sum.
            volume += glm::dot(a, glm::cross(b, d)) / 6.0;
        }
        EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance) << static_cast<int>(c.kind);
    }
}

TEST(ProceduralTextureTest, KindsAreDistinctRepeatableAndTile) {
    const int size = 64;
    // Fingerprints rather than whole pictures: cheaper, and a clash is vanishingly unlikely.
    std::set<uint64_t> seen;
    auto fingerprint = [](const std::vector<uint8_t>& bytes) {
        uint64_t h = 1469598103934665603ull;
        // Each byte is mixed in before the multiplication, so the order of the bytes counts as
        // well as their values. The unsigned product is meant to wrap.
        for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    // The loop starts at 1, so the kind with value 0 is not generated here.
    for (int k = 1; k < TextureKindCount; ++k) {
        auto kind = static_cast<TextureKind>(k);
        SCOPED_TRACE(k);
        PixelImage a = ProceduralTexture::Generate(kind, size);
        PixelImage b = ProceduralTexture::Generate(kind, size);
        ASSERT_EQ(a.width, size);
        ASSERT_EQ(a.rgba.size(), size_t(size * size * 4));
        EXPECT_EQ(a.rgba, b.rgba);
        EXPECT_TRUE(seen.insert(fingerprint(a.rgba)).second) << "same pixels as another kind";

        // Not a flat colour, and the wrap-around step is no bigger than the steps inside.
        double variance = 0, mean = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) mean += a.rgba[i + 1];
        mean /= size * size;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            variance += (a.rgba[i + 1] - mean) * (a.rgba[i + 1] - mean);
        // Only the green channel is measured. A variance above 4 means a typical deviation of more
        // than 2 steps out of 255.
        EXPECT_GT(variance / (size * size), 4.0);
        auto step = [&](int x0, int y0, int x1, int y1) {
            double s = 0;
            for (int c = 0; c < 3; ++c) s += std::abs(a.Pixel(x0, y0)[c] - a.Pixel(x1, y1)[c]);
            return s;
        };
        double inner = 0, seam = 0;
        for (int y = 0; y < size; ++y) {
            inner += step(size / 2 - 1, y, size / 2, y);
            seam += step(size - 1, y, 0, y);
        }
        for (int x = 0; x < size; ++x) {
            inner += step(x, size / 2 - 1, x, size / 2);
            seam += step(x, size - 1, x, 0);
        }
        // Both sums cover 128 pixel pairs, 64 across and 64 down. The extra size * 4 = 256 allows
        // 2 units per pair, so that a texture that happens to be smooth along its middle lines
        // does not fail over a faint seam.
        EXPECT_LE(seam, inner * 2.5 + size * 4);
    }
}

TEST(LightDescTest, FlickerStaysInItsBandAndRepeats) {
    LightDesc steady;
    steady.intensity = 2;
    EXPECT_FLOAT_EQ(steady.EffectiveIntensity(3.7f), 2.0f);

    LightDesc lamp;
    lamp.intensity = 2;
    lamp.flickerAmount = 0.5f;
    lamp.flickerSpeed = 6;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        float t = i * 0.01f;
        float v = lamp.EffectiveIntensity(t);
        EXPECT_FLOAT_EQ(v, lamp.EffectiveIntensity(t));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Flicker only dims: the band runs from intensity * (1 - flickerAmount) = 2 * 0.5 = 1 up to
    // the full 2. The samples span 20 seconds.
    EXPECT_GE(lo, 1.0f - 1e-5f);
    EXPECT_LE(hi, 2.0f + 1e-5f);
    EXPECT_GT(hi - lo, 0.3f) << "a flickering lamp should visibly change";

    LightDesc other = lamp;
    other.flickerSeed = 3;
    int differ = 0;
    for (int i = 0; i < 100; ++i)
        differ += std::abs(other.EffectiveIntensity(i * 0.1f) - lamp.EffectiveIntensity(i * 0.1f)) >
                  0.01f;
    EXPECT_GT(differ, 50) << "seeds should put lamps out of step";
}

TEST(FogDescTest, VisibilityByMode) {
    struct Case {
        FogMode mode;
        float distance;
        float expected;
    };
    FogDesc fog;
    fog.density = 0.1f;
    fog.start = 10;
    fog.end = 30;
    // With density 0.1, exponential fog at 10 m gives exp(-0.1 * 10), and the squared kind at 20 m
    // gives exp(-(0.1 * 20)^2) = exp(-4). Linear fog at 20 m is (30 - 20) / (30 - 10) = 0.5, held
    // at 1 before the start and at 0 past the end.
    const Case cases[] = {
        {FogMode::None, 100, 1.0f},
        {FogMode::Exponential, 0, 1.0f},
        {FogMode::Exponential, 10, std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 10, std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 20, std::exp(-4.0f)},
        {FogMode::Linear, 5, 1.0f},
        {FogMode::Linear, 20, 0.5f},
        {FogMode::Linear, 40, 0.0f},
    };
    for (const auto& c : cases) {
        fog.mode = c.mode;
        EXPECT_NEAR(fog.Visibility(c.distance), c.expected, 1e-5f)
            << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

TEST(CameraDescTest, GameFrameMapsToScreenTheRightWayRound) {
    // Camera at the origin looking along +Z (the game's forward) with +Y up.
    CameraDesc cam = LookAt({0, 0, 0}, {0, 0, 1}, 1.0f);
    auto ndc = [&](glm::vec3 p) {
        glm::vec4 c = cam.ViewProjection() * glm::vec4(p, 1);
        return glm::vec3(c) / c.w;
    };
    EXPECT_NEAR(ndc({0, 0, 5}).x, 0.0f, 1e-5f);
    EXPECT_NEAR(ndc({0, 0, 5}).y, 0.0f, 1e-5f);
    EXPECT_GT(ndc({1, 0, 5}).x, 0.1f) << "+X is to the right";
    EXPECT_GT(ndc({0, 1, 5}).y, 0.1f) << "+Y is up";
    EXPECT_LT(ndc({0, 0, 5}).z, ndc({0, 0, 50}).z) << "depth grows away from the camera";
    // Depth follows GL's convention of -1 at the near plane and 1 at the far plane.
    EXPECT_NEAR(ndc({0, 0, cam.nearPlane}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ndc({0, 0, cam.farPlane}).z, 1.0f, 1e-3f);

    CameraDesc moved = LookAt({3, 2, -4}, {3, 2, 0});
    EXPECT_NEAR(glm::distance(moved.Position(), glm::vec3(3, 2, -4)), 0.0f, 1e-5f);
}

TEST(FrustumTest, InViewByPlacement) {
    CameraDesc cam = LookAt({0, 1, 0}, {0, 1, 1});
    struct Case {
        const char* what;
        glm::vec3 position;
        float scale;
        bool visible;
    };
    // The last two positions are the telling ones: one lies behind the camera and the other off to
    // the side, yet both items count as visible, so a test of the position alone would drop them.
    const Case cases[] = {
        {"ahead", {0, 1, 5}, 1, true},
        {"behind", {0, 1, -5}, 1, false},
        {"far to the left", {-30, 1, 5}, 1, false},
        {"beyond the far plane", {0, 1, 250}, 1, false},
        {"large box around the camera", {0, 1, -1}, 10, true},
        {"edge poking into the view", {-6.5f, 1, 5}, 2, true},
    };
    for (const auto& c : cases) {
        DrawItem item;
        // The scale applies first and the move second, so the position is not multiplied by the
        // scale.
        item.model = glm::scale(glm::translate(glm::mat4(1), c.position), glm::vec3(c.scale));
        EXPECT_EQ(InView(cam, item), c.visible) << c.what;
    }
}

TEST(FrustumTest, ShadowReachRunsDownTheLightToTheFloor) {
    const Aabb caster{{-0.5f, 2, -0.5f}, {0.5f, 3, 0.5f}};  // a box 2 to 3 m up
    const float down45 = std::sqrt(0.5f);
    struct Case {
        const char* what;
        glm::vec3 light;
        float floorY;
        Aabb reach;
    };
    const float far = 1e30f;
    // A floor at 2.5 must not cut the box short, so its bottom stays at 2. When the light does not
    // point down, or the floor is at infinity, no end of the shadow can be worked out, and the
    // result is a box so large that nothing gets culled by it.
    const Case cases[] = {
        {"straight down", {0, -1, 0}, 0, {{-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}}},
        // The top reaches the floor 3 m along x; the length of the direction does not count.
        {"slanted", {2 * down45, -2 * down45, 0}, 0, {{-0.5f, 0, -0.5f}, {3.5f, 3, 0.5f}}},
        {"floor above the caster", {0, -1, 0}, 4, caster},
        {"floor between", {0, -1, 0}, 2.5f, {{-0.5f, 2, -0.5f}, {0.5f, 3, 0.5f}}},
        {"light along the ground", {1, 0, 0}, 0, {glm::vec3(-far), glm::vec3(far)}},
        {"light from below", {0, 1, 0}, 0, {glm::vec3(-far), glm::vec3(far)}},
        {"nothing takes shadows",
         {0, -1, 0},
         std::numeric_limits<float>::infinity(),
         {glm::vec3(-far), glm::vec3(far)}},
    };
    for (const auto& c : cases) {
        Aabb r = ShadowReach(caster, c.light, c.floorY);
        // The miss is taken as a share of the expected box's diagonal, because one fixed tolerance
        // cannot suit both a box of a few metres and one of 1e30. For the first case the diagonal
        // is about 3.3 m, which allows 0.000033 m.
        EXPECT_NEAR(glm::distance(r.min, c.reach.min) / glm::length(c.reach.min - c.reach.max), 0,
                    1e-5f)
            << c.what;
        EXPECT_NEAR(glm::distance(r.max, c.reach.max) / glm::length(c.reach.min - c.reach.max), 0,
                    1e-5f)
            << c.what;
    }
    // What the renderer asks of it: a caster above and out of view whose shadow falls in
    // view is kept; one whose shadow falls behind the camera is not.
    const Frustum view =
        Frustum::FromViewProjection(LookAt({0, 1.6f, 0}, {0, 1.6f, 1}).ViewProjection());
    // From 21 m up this light carries the shadow 21 * 0.6 = 12.6 m forward, so the reach of the
    // overhead box runs from z = 4 to 17.6 on the ground ahead. The box behind gets a light
    // slanting the other way, since this one would bring its shadow to z = 7.6, in front of the
    // camera.
    const glm::vec3 moon{0, -1, 0.6f};
    const Aabb overhead{{-0.5f, 20, 4}, {0.5f, 21, 5}};
    const Aabb behind{{-0.5f, 20, -6}, {0.5f, 21, -5}};
    EXPECT_FALSE(view.Intersects(overhead));
    EXPECT_TRUE(view.Intersects(ShadowReach(overhead, moon, 0)));
    EXPECT_FALSE(view.Intersects(ShadowReach(behind, {0, -1, -0.6f}, 0)));
}

TEST(FrustumTest, TransformedBoundsHoldTheTurnedBox) {
    Aabb unit = MeshBounds(MeshKind::Box);
    glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1), {2, 0, 0}), glm::radians(45.0f),
                              glm::vec3(0, 1, 0));
    Aabb b = unit.Transformed(m);
    // Turned by 45 degrees, the unit box's corners point along the axes at half its diagonal,
    // 0.707, so x starts at 1.293. The turn is about Y, so the height stays 0.5.
    float half = std::sqrt(2.0f) * 0.5f;
    EXPECT_NEAR(b.min.x, 2 - half, 1e-5f);
    EXPECT_NEAR(b.max.z, half, 1e-5f);
    EXPECT_NEAR(b.max.y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace Engine
