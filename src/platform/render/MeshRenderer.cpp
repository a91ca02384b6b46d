/*
 * Keeps the list of enabled mesh renderers and works out each one's world box on request, reusing
 * the last result while it still holds.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/EnabledList.h"

namespace Engine {
namespace {
EnabledList<MeshRenderer>& Renderers() {
    static EnabledList<MeshRenderer> list;
    return list;
}
}  // namespace

Aabb MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    // The mesh is compared as well because assigning another one leaves the transform's version
    // unchanged.
    if (boundsVersion_ != t.Version() || boundsMesh_ != mesh) {
        bounds_ = MeshBounds(mesh).Transformed(t.LocalToWorld());
        boundsVersion_ = t.Version();
        boundsMesh_ = mesh;
    }
    return bounds_;
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    return Renderers().Items();
}

MeshRenderer::~MeshRenderer() {
    Renderers().Remove(this);
}

void MeshRenderer::OnEnable() {
    Renderers().Add(this);
}

void MeshRenderer::OnDisable() {
    Renderers().Remove(this);
}

}  // namespace Engine
