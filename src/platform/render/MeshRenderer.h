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
//
// Or it draws a model (SetModel, authored as "model": "models/Doll.glb" with an optional
// "node"): the model's nodes become child objects of this one, named as in the file, so
// animation controllers and timelines move them like any other object; each mesh is drawn
// at its node's object, skinned meshes bent by their joints' objects. Picking a node draws
// that node's mesh at this object (the node's own placement dropped), with the node's
// children spawned below. The model's materials paint it; the renderer's surface tints
// them (its colour multiplies theirs, so fades work alike) and adds its named floats.
// Children the scene gives the object under a node's path ("Model/RightArm/RightHand/Spell",
// with empty stand-ins for the nodes) end up on the spawned nodes, so a held prop follows
// the hand that holds it (and goes with the nodes when the model is replaced).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Frustum.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class ModelAsset;
struct ModelPrimitive;

// The box around a skinned primitive in the pose of `joints` (a joint table as
// MeshRenderer::JointMatrices gives it): each joint's share of the mesh where it is now.
Aabb PoseBounds(const ModelPrimitive& primitive, const std::vector<Mat4>& joints);

class MeshRenderer final : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Material surface;                         // used while `material` is none
    std::shared_ptr<MaterialAsset> material;  // shared, authored by resource path
    bool castShadows = true;
    bool receiveShadows = true;

    // One mesh of the model, where it is drawn.
    struct ModelPart {
        int mesh = 0;
        int skin = -1;  // the skeleton that bends it, or -1
        int node = -1;  // whose spawned object it is drawn at; -1: this object
    };

    // Authored beside "model": the node (a name or a path of names) whose mesh is drawn,
    // or empty for the whole model. Read by SetModel.
    std::string node;

    // Draws `model` instead of the built-in mesh, or only its node `node`; none goes back
    // to the built-in mesh. The node objects of an earlier model are destroyed. Throws
    // LoadError (naming the model) when the node is not in the model or a skinned mesh's
    // joints lie outside what is spawned; the renderer then draws its built-in mesh.
    void SetModel(std::shared_ptr<const ModelAsset> model);
    const std::shared_ptr<const ModelAsset>& Model() const { return model_; }
    const std::vector<ModelPart>& ModelParts() const { return parts_; }
    // The object spawned for a node of the model, or none.
    Transform* NodeObject(int node) const;
    // Where a part is drawn: its node's object, or this one; none once that object is gone.
    const Transform* PartTransform(const ModelPart& part) const;
    // A skinned part's joint table: per joint slot, the matrix from the bind pose to this
    // object's local space (what the vertex shader blends). Empty when a joint is gone.
    void JointMatrices(const ModelPart& part, std::vector<Mat4>& out) const;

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
    void CarryOnto(Transform& authored, Transform& under);
    bool visible_ = false;
    // The bounds are asked for every frame and most objects never move: they are kept until
    // the transform or the mesh changes.
    mutable Aabb bounds_{};
    mutable uint64_t boundsVersion_ = ~0ull;
    mutable MeshKind boundsMesh_ = MeshKind::Box;

    std::shared_ptr<const ModelAsset> model_;
    std::vector<Ref<Transform>> nodes_;      // by model node; none where not spawned
    std::vector<Ref<SceneObject>> spawned_;  // the top node objects, destroyed with the model
    std::vector<ModelPart> parts_;
};

}  // namespace Engine
