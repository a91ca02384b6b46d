#pragma once
// Draws one built-in mesh (box, plane, quad, sphere, cylinder, capsule) at its object's
// transform, scaled by it. Props and characters are several renderers under one parent.
//
// The surface is authored inline (colour, emission, a procedural texture and how often it
// repeats, roughness, unlit, alpha, named floats) or comes from a shared material asset,
// which then wins over the inline values. The renderer's world bounds, the mesh's box moved
// by the transform, decide whether the object is inside a camera's view: once per frame the
// render system compares them with every enabled camera and tells the object's enabled
// components OnBecameVisible / OnBecameInvisible when that changes, with or without a window.
// Objects with no component that overrides those hooks are not asked.
//
// A renderer that is switched off or whose object is hidden is neither drawn nor visible.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Frustum.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class MeshRenderer final : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Material surface;                         // used while `material` is none
    std::shared_ptr<MaterialAsset> material;  // shared, authored by resource path
    bool castShadows = true;
    bool receiveShadows = true;

    // The surface drawn this frame.
    const Material& EffectiveMaterial() const { return material ? material->surface : surface; }
    Aabb WorldBounds() const;
    // Inside some enabled camera's view at the last evaluation; kept only for renderers
    // whose object has a component that hears visibility changes.
    bool IsVisible() const { return visible_; }

    static const std::vector<MeshRenderer*>& Enabled();

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    bool visible_ = false;
    // The bounds are asked for every frame and most objects never move: they are kept until
    // the transform or the mesh changes.
    mutable Aabb bounds_{};
    mutable uint64_t boundsVersion_ = ~0ull;
    mutable MeshKind boundsMesh_ = MeshKind::Box;
};

}  // namespace Engine
