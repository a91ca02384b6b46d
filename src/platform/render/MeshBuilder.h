#pragma once
// The built-in meshes as CPU data: positions, normals and UVs, indexed triangles.
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface,
// along the vertex normals. Seen through a camera in the game's left-handed frame such a
// triangle runs clockwise on screen, which is why the renderer culls with glFrontFace(GL_CW).
// UVs follow images: v = 0 is the top row of a texture, so a picture on a Quad stands
// upright and unmirrored when seen from its front.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderTypes.h"

namespace Engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// The joints a vertex of a skinned mesh follows (slots of the draw's joint table) and how
// much each moves it; the weights sum to 1.
struct SkinInfluence {
    glm::u16vec4 joints{0};
    glm::vec4 weights{0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;    // three per triangle
    std::vector<SkinInfluence> skin;  // empty, or one per vertex for a skinned mesh
    glm::vec3 boundsMin{0}, boundsMax{0};
};

class MeshBuilder {
public:
    // Round meshes come in levels of detail, for things seen small, far in fog or only as a
    // shadow: 32, 24, 16, 12 and 8 slices round the axis (a sphere has half as many stacks,
    // a capsule's caps a quarter as many each). Box, plane and quad are the same at every
    // level.
    static constexpr int DetailLevels = 5;
    static MeshData Build(MeshKind kind, int detail = 0);

    // Sphere, cylinder and capsule: the kinds that have coarser levels.
    static bool IsRound(MeshKind kind);
    // How far the outline of a level's round cross-section can fall inside the true circle,
    // as a share of its radius: 1 - cos(pi / slices).
    static float OutlineError(int detail);
    // The coarsest level whose outline, on a shape of `radius`, strays from the true one by
    // at most `allowed` (both in metres).
    static int DetailFor(float radius, float allowed);

private:
    static MeshData Box();
    static MeshData Plane();
    static MeshData Quad();
    static MeshData Sphere(int slices, int stacks);
    static MeshData Cylinder(int slices);
    static MeshData Capsule(int slices, int stacksPerCap);
};

}  // namespace Engine
