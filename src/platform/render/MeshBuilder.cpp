/*
 * Generates the built-in shapes around the origin as indexed triangles and picks how finely the
 * round ones are divided. Build turns a detail level into a slice count, calls the function for
 * the shape, and measures the bounds once the vertices are in place. The shape functions write
 * through an Emitter, which settles winding from the vertex normals, so they need correct normals
 * but may list corners in either order. DetailFor goes the other way, from a tolerated error to a
 * level for Build.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Engine {

namespace {

// Appends to a mesh it only refers to, so the mesh must outlive it. Vertices have to be added
// before the triangles that index them, because Triangle reads their positions and normals.
class Emitter {
public:
    explicit Emitter(MeshData& mesh) : mesh_(mesh) {}

    // The normal must not be zero, since normalizing it would give NaN and spoil the winding test
    // in Triangle.
    uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh_.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }

    // Keeps the winding rule of the header whatever order the caller walks the surface in;
    // pole triangles of zero area are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& va = mesh_.vertices[a];
        const auto& vb = mesh_.vertices[b];
        const auto& vc = mesh_.vertices[c];
        glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // The squared length is compared with a small threshold, not with zero, because sin(pi) in
        // floats is not exactly 0 and the vertices of a bottom pole end up a hair apart.
        if (glm::dot(face, face) < 1e-14f) return;
        // A negative dot product means the face points against its normals; swapping two corners
        // turns it round.
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // A flat rectangle seen from outside with `right` to the right and `up` upwards.
    void Face(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec3 normal) {
        uint32_t bl = Vertex(centre - right - up, normal, {0, 1});
        uint32_t br = Vertex(centre + right - up, normal, {1, 1});
        uint32_t tr = Vertex(centre + right + up, normal, {1, 0});
        uint32_t tl = Vertex(centre - right + up, normal, {0, 0});
        Triangle(bl, tl, tr);
        Triangle(bl, tr, br);
    }

    // Rings of vertices, each `slices + 1` long (the seam is doubled for the UVs), joined
    // ring to ring with quads.
    void JoinRings(uint32_t first, int rings, int slices) {
        for (int i = 0; i + 1 < rings; ++i)
            for (int j = 0; j < slices; ++j) {
                // A ring takes slices + 1 vertices, so with 32 slices and first = 0, the quad at i
                // = 1, j = 0 has a = 33, b = 34, c = 66 and d = 67.
                uint32_t a = first + i * (slices + 1) + j;
                uint32_t b = a + 1;
                uint32_t c = a + (slices + 1);
                uint32_t d = c + 1;
                Triangle(a, c, d);
                Triangle(a, d, b);
            }
    }

private:
    MeshData& mesh_;
};

void ComputeBounds(MeshData& mesh) {
    if (mesh.vertices.empty()) return;
    // Starting from a real vertex matters: starting from the zero defaults would stretch the box
    // to the origin for a mesh lying away from it. An empty mesh keeps those zeros.
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
    for (const auto& v : mesh.vertices) {
        mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
        mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
    }
}

}  // namespace

namespace {

// Every count is a multiple of four, so the stacks of a sphere (half) and of a capsule's cap (a
// quarter) divide exactly. A level out of range gets the nearest valid one.
int SlicesAt(int detail) {
    constexpr int kSlices[MeshBuilder::DetailLevels] = {32, 24, 16, 12, 8};
    return kSlices[std::clamp(detail, 0, MeshBuilder::DetailLevels - 1)];
}

}  // namespace

bool MeshBuilder::IsRound(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Cylinder || kind == MeshKind::Capsule;
}

float MeshBuilder::OutlineError(int detail) {
    // The middle of a chord is where a polygon lies deepest inside its circle, at cos(half the
    // slice angle) of the radius. With 16 slices that is 1 - cos(pi / 16), about 0.019.
    return 1 - std::cos(glm::pi<float>() / SlicesAt(detail));
}

int MeshBuilder::DetailFor(float radius, float allowed) {
    // Written as negated comparisons so that NaN, like zero and negative values, falls back to
    // full detail.
    if (!(allowed > 0) || !(radius > 0)) return 0;
    // For radius 0.5 and allowed 0.01 the share is 0.02: level 2 (0.019) still fits, level 3
    // (0.034) does not, so the result is 2. If even level 1 is too coarse, level 0 is returned
    // whatever its own error.
    const float share = allowed / radius;
    int detail = 0;
    while (detail + 1 < DetailLevels && OutlineError(detail + 1) <= share) ++detail;
    return detail;
}

MeshData MeshBuilder::Build(MeshKind kind, int detail) {
    const int slices = SlicesAt(detail);
    MeshData mesh;
    switch (kind) {
        case MeshKind::Box:
            mesh = Box();
            break;
        case MeshKind::Plane:
            mesh = Plane();
            break;
        case MeshKind::Quad:
            mesh = Quad();
            break;
        case MeshKind::Sphere:
            mesh = Sphere(slices, slices / 2);
            break;
        case MeshKind::Cylinder:
            mesh = Cylinder(slices);
            break;
        case MeshKind::Capsule:
            mesh = Capsule(slices, slices / 4);
            break;
    }
    // The shape functions leave the bounds at zero, so this has to come after the switch.
    ComputeBounds(mesh);
    return mesh;
}

MeshData MeshBuilder::Box() {
    MeshData mesh;
    Emitter e(mesh);
    // Half-extents, giving a cube with sides of 1. Each face has its own four vertices, so normals
    // stay flat and the edges sharp.
    const glm::vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
    // For each face the viewer's right is cross(normal, up) in this frame.
    e.Face(-z, x, y, {0, 0, -1});
    e.Face(z, -x, y, {0, 0, 1});
    e.Face(x, z, y, {1, 0, 0});
    e.Face(-x, -z, y, {-1, 0, 0});
    e.Face(y, x, z, {0, 1, 0});
    e.Face(-y, x, -z, {0, -1, 0});
    return mesh;
}

MeshData MeshBuilder::Plane() {
    MeshData mesh;
    Emitter e(mesh);
    // Faces up only, with the top row of the texture along the +Z edge.
    e.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
    return mesh;
}

MeshData MeshBuilder::Quad() {
    MeshData mesh;
    Emitter e(mesh);
    e.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return mesh;
}

MeshData MeshBuilder::Sphere(int slices, int stacks) {
    MeshData mesh;
    Emitter e(mesh);
    const float pi = glm::pi<float>();
    for (int i = 0; i <= stacks; ++i) {
        float phi = pi * i / stacks;
        // The last column repeats the position of the first with u = 1 instead of 0; sharing one
        // vertex would squeeze the whole texture backwards into the last slice.
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * pi * j / slices;
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                        std::sin(phi) * std::sin(theta));
            e.Vertex(0.5f * n, n, {float(j) / slices, float(i) / stacks});
        }
    }
    e.JoinRings(0, stacks + 1, slices);
    return mesh;
}

MeshData MeshBuilder::Cylinder(int slices) {
    MeshData mesh;
    Emitter e(mesh);
    const float pi = glm::pi<float>();
    for (int ring = 0; ring < 2; ++ring) {
        // The side runs from y = 1 to y = -1, so the cylinder is 2 high with a radius of 0.5.
        float y = ring == 0 ? 1.0f : -1.0f;
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * pi * j / slices;
            glm::vec3 n(std::cos(theta), 0, std::sin(theta));
            e.Vertex(glm::vec3(0.5f * n.x, y, 0.5f * n.z), n, {float(j) / slices, float(ring)});
        }
    }
    e.JoinRings(0, 2, slices);
    for (float y : {1.0f, -1.0f}) {
        glm::vec3 n(0, y, 0);
        // The caps get vertices of their own because their normals point along y, while those of
        // the side point outwards; shared ones would shade the rim as if it were rounded.
        uint32_t centre = e.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * pi * j / slices;
            float c = std::cos(theta), s = std::sin(theta);
            e.Vertex({0.5f * c, y, 0.5f * s}, n, {0.5f + 0.5f * c, 0.5f - 0.5f * s});
        }
        // Both caps use the same corner order, which faces down; Triangle turns the upper one
        // over.
        for (int j = 0; j < slices; ++j) e.Triangle(centre, first + j, first + j + 1);
    }
    return mesh;
}

MeshData MeshBuilder::Capsule(int slices, int stacksPerCap) {
    MeshData mesh;
    Emitter e(mesh);
    const float pi = glm::pi<float>();
    // Rings from the top pole to the bottom pole; the two equator rings (one per cap)
    // enclose the straight part.
    int rings = 0;
    for (int cap = 0; cap < 2; ++cap) {
        float centreY = cap == 0 ? 0.5f : -0.5f;
        for (int i = 0; i <= stacksPerCap; ++i) {
            // The first cap covers phi from 0 to pi / 2 and the second from pi / 2 to pi, so both
            // have a ring at the equator, at y = 0.5 and y = -0.5.
            float phi = pi * 0.5f * (cap + float(i) / stacksPerCap);
            for (int j = 0; j <= slices; ++j) {
                float theta = 2 * pi * j / slices;
                glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                            std::sin(phi) * std::sin(theta));
                // v follows height rather than ring number, so the texture is spread evenly from
                // top to bottom: y = 1 gives 0, y = 0.5 gives 0.25 and y = -1 gives 1.
                glm::vec3 p = 0.5f * n + glm::vec3(0, centreY, 0);
                e.Vertex(p, n, {float(j) / slices, (1.0f - p.y) * 0.5f});
            }
            ++rings;
        }
    }
    // Joining all rings in one go also makes the straight wall, as the quads between the two
    // equator rings.
    e.JoinRings(0, rings, slices);
    return mesh;
}

}  // namespace Engine
