#pragma once
// What a camera can see, for culling draw items and for the game's "came into view"
// triggers. Pure math: usable headless, where nothing is drawn but views still matter.

#include <array>

#include <glm/glm.hpp>

#include "platform/render/RenderTypes.h"

namespace Engine {

struct Aabb {
    glm::vec3 min{0}, max{0};

    // The box around this one after `m` moved, turned and scaled it.
    Aabb Transformed(const glm::mat4& m) const;
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    float Radius() const { return glm::length(max - min) * 0.5f; }
};

// The local bounds of a built-in mesh (see MeshKind).
Aabb MeshBounds(MeshKind kind);
// Where a draw item lies in the world: its mesh's local bounds moved by its model matrix.
Aabb ItemBounds(const DrawItem& item);

class Frustum {
public:
    // From an OpenGL view-projection (clip depth -1..1), such as CameraDesc::ViewProjection().
    static Frustum FromViewProjection(const glm::mat4& viewProjection);

    // Conservative: may say yes for a box just outside a corner, never no for a visible one.
    bool Intersects(const Aabb& box) const;
    bool Intersects(glm::vec3 centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{};  // inside where dot(plane.xyz, p) + plane.w >= 0
};

// Where the shadow of something within `caster` can fall under a directional light shining
// along `lightDirection`, when nothing that takes shadows lies below `floorY`: the box swept
// along the light down to that height. A light that does not shine downwards (or an
// infinite floor) gives a box without end, since its shadows run on out of sight.
Aabb ShadowReach(const Aabb& caster, glm::vec3 lightDirection, float floorY);

// Whether `item` is inside `camera`'s view at all (ignoring what stands in front of it).
bool InView(const CameraDesc& camera, const DrawItem& item);

}  // namespace Engine
