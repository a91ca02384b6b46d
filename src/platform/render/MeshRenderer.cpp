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
    return MeshBounds(mesh).Transformed(GetTransform().LocalToWorld());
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
