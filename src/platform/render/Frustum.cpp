/*
 * Culls draw items by their world boxes. ItemBounds picks a mesh's local box and Transformed
 * refits it to the world axes; a Frustum, six planes taken from a view-projection, then rejects a
 * box or sphere only when it lies wholly behind one plane. ShadowReach stretches a caster's box
 * along the light, so an object out of view can still count for its shadow.
 */
#include "platform/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Aabb Aabb::Transformed(const glm::mat4& m) const {
    // Centre and half-extent through the absolute matrix: exact for the box of a box.
    glm::vec3 c = glm::vec3(m * glm::vec4(Centre(), 1));
    glm::vec3 e = (max - min) * 0.5f;
    // A unit box turned 45° about Y gets 0.5 × 0.707 + 0.5 × 0.707 = 0.707 along x and z.
    glm::vec3 r(0);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) r[row] += std::abs(m[col][row]) * e[col];
    return {c - r, c + r};
}

Aabb MeshBounds(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
        case MeshKind::Sphere:
            return {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        case MeshKind::Plane:
            return {{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}};
        case MeshKind::Quad:
            return {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
        case MeshKind::Cylinder:
        case MeshKind::Capsule:
            return {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}};
    }
    return {};
}

Frustum Frustum::FromViewProjection(const glm::mat4& vp) {
    auto row = [&](int i) { return glm::vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    Frustum f;
    glm::vec4 w = row(3);
    // Clip space keeps -w <= x <= w, so w + x and w - x must both be >= 0; likewise y and z.
    f.planes_ = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    for (auto& p : f.planes_) {
        // Unit normals make plane.w a distance, which the sphere test compares with its radius.
        float len = glm::length(glm::vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Aabb& box) const {
    for (const auto& p : planes_) {
        // The corner furthest along the plane's normal.
        glm::vec3 v(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                    p.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(glm::vec3(p), v) + p.w < 0) return false;
    }
    return true;
}

bool Frustum::Intersects(glm::vec3 centre, float radius) const {
    for (const auto& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

Aabb ItemBounds(const DrawItem& item) {
    const Aabb local = item.meshId ? Aabb{item.boundsMin, item.boundsMax} : MeshBounds(item.mesh);
    return local.Transformed(item.model);
}

Aabb ShadowReach(const Aabb& caster, glm::vec3 lightDirection, float floorY) {
    const float down = -lightDirection.y / std::max(glm::length(lightDirection), 1e-6f);
    // A zero direction gives down = 0 and ends here too, before the division below.
    if (down < 0.05f || !std::isfinite(floorY)) {
        const float far = 1e30f;  // finite, so no plane test meets inf - inf
        return {glm::vec3(-far), glm::vec3(far)};
    }
    // The top of the box reaches the floor last; every lower point's shadow stops sooner.
    const float run = std::max(caster.max.y - floorY, 0.0f) / down;
    // Top 3 above the floor, direction (0.8, -0.6, 0): run = 3 / 0.6 = 5, shift = (4, -3, 0).
    const glm::vec3 shift = glm::normalize(lightDirection) * run;
    Aabb reach{glm::min(caster.min, caster.min + shift), glm::max(caster.max, caster.max + shift)};
    // The inner min keeps a caster already below the floor whole.
    reach.min.y = std::max(reach.min.y, std::min(floorY, caster.min.y));  // nothing below takes it
    return reach;
}

bool InView(const CameraDesc& camera, const DrawItem& item) {
    return Frustum::FromViewProjection(camera.ViewProjection()).Intersects(ItemBounds(item));
}

}  // namespace Engine
