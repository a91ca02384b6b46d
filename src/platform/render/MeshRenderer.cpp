#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/EnabledList.h"

namespace Engine {
namespace {
EnabledList<MeshRenderer>& Renderers() {
    static EnabledList<MeshRenderer> list;
    return list;
}

Aabb ToAabb(const ModelBox& box) {
    return {box.min, box.max};
}

void Include(Aabb& into, bool& any, const Aabb& box) {
    if (!any) {
        into = box;
        any = true;
        return;
    }
    into.min = glm::min(into.min, box.min);
    into.max = glm::max(into.max, box.max);
}
}  // namespace

Aabb PoseBounds(const ModelPrimitive& primitive, const std::vector<Mat4>& joints) {
    Aabb box;
    bool any = false;
    for (size_t j = 0; j < primitive.jointBounds.size() && j < joints.size(); ++j)
        if (!primitive.jointBounds[j].empty)
            Include(box, any, ToAabb(primitive.jointBounds[j]).Transformed(joints[j]));
    return box;
}

void MeshRenderer::SetModel(std::shared_ptr<const ModelAsset> model) {
    // The old nodes leave at once (destruction waits for the frame's end), so paths from
    // this object find only the new model's.
    for (const Ref<SceneObject>& o : spawned_) {
        if (SceneObject* object = o.Get()) {
            object->SetActive(false);
            object->GetTransform().SetParent(nullptr, false);
            Runtime::Current().Destroy(object);
        }
    }
    spawned_.clear();
    nodes_.clear();
    parts_.clear();
    model_ = std::move(model);
    if (!model_) return;

    std::vector<int> tops = model_->roots;
    int picked = -1;
    if (!node.empty()) {
        picked = model_->FindNode(node);
        if (picked < 0) {
            const std::string name = model_->path;
            model_.reset();
            throw LoadError(name + ": the model has no node '" + node + "'");
        }
        tops = model_->nodes[size_t(picked)].children;
    }
    nodes_.assign(model_->nodes.size(), {});
    Runtime& runtime = Runtime::Current();
    // What the scene already hangs below this object (a prop held in a hand, authored as
    // "Model/RightArm/RightHand/Spell"), to be carried onto the model's nodes once spawned.
    std::vector<Transform*> authored;
    for (int c = 0; c < GetTransform().ChildCount(); ++c)
        authored.push_back(GetTransform().GetChild(c));
    // Parents come before children in the model, so one pass in order builds the tree.
    std::vector<bool> wanted(model_->nodes.size(), false);
    for (int t : tops) wanted[size_t(t)] = true;
    for (size_t i = 0; i < model_->nodes.size(); ++i) {
        const ModelNode& n = model_->nodes[i];
        const bool top = wanted[i];
        if (!top && !(n.parent >= 0 && nodes_[size_t(n.parent)].Get())) continue;
        Transform* parent = top ? &GetTransform() : nodes_[size_t(n.parent)].Get();
        SceneObject& object = runtime.CreateObject(n.name, parent);
        Transform& t = object.GetTransform();
        t.SetLocalPosition(n.position);
        t.SetLocalRotation(n.rotation);
        t.SetLocalScale(n.scale);
        object.layer = Owner().layer;
        nodes_[i] = Ref<Transform>(&t);
        if (top) spawned_.emplace_back(&object);
    }

    auto addPart = [&](int nodeIndex, int at) {
        const ModelNode& n = model_->nodes[size_t(nodeIndex)];
        if (n.mesh < 0) return;
        if (n.skin >= 0) {
            for (int joint : model_->skins[size_t(n.skin)].joints) {
                if (!nodes_[size_t(joint)].Get()) {
                    const std::string name = model_->path + ": node '" + n.name;
                    SetModel(nullptr);
                    throw LoadError(name +
                                    "' is bent by joints outside the picked node; pick a node "
                                    "that holds its skeleton too");
                }
            }
        }
        parts_.push_back({n.mesh, n.skin, at});
    };
    if (picked >= 0) addPart(picked, -1);
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].Get()) addPart(static_cast<int>(i), static_cast<int>(i));
    for (Transform* t : authored) CarryOnto(*t, GetTransform());
}

// An authored object named like a model node at the same place, with no components of its
// own, stands for that node: what hangs below it moves onto the node (keeping its local
// placement). Anything else stays where the scene put it.
void MeshRenderer::CarryOnto(Transform& authored, Transform& under) {
    SceneObject& o = authored.Owner();
    Transform* node = nullptr;
    for (const Ref<Transform>& n : nodes_) {
        Transform* t = n.Get();
        if (t && t != &authored && t->Parent() == &under && t->Owner().name == o.name) node = t;
    }
    const bool bare = std::all_of(o.Components().begin(), o.Components().end(),
                                  [&](const auto& c) { return c.get() == &authored; });
    if (!node || !bare) {
        if (authored.Parent() != &under) authored.SetParent(&under, false);
        return;
    }
    std::vector<Transform*> below;
    for (int c = 0; c < authored.ChildCount(); ++c) below.push_back(authored.GetChild(c));
    for (Transform* t : below) CarryOnto(*t, *node);
    // The stand-in is the scene's to destroy (a refused load takes back all it made): it
    // stays, empty and switched off, below the node, out of every path the scene names.
    o.SetActive(false);
    authored.SetParent(node, false);
}

Transform* MeshRenderer::NodeObject(int node) const {
    return node >= 0 && size_t(node) < nodes_.size() ? nodes_[size_t(node)].Get() : nullptr;
}

const Transform* MeshRenderer::PartTransform(const ModelPart& part) const {
    return part.node < 0 ? &GetTransform() : NodeObject(part.node);
}

void MeshRenderer::JointMatrices(const ModelPart& part, std::vector<Mat4>& out) const {
    out.clear();
    if (!model_ || part.skin < 0) return;
    const ModelSkin& skin = model_->skins[size_t(part.skin)];
    const Mat4 toLocal = glm::inverse(GetTransform().LocalToWorld());
    out.reserve(skin.joints.size());
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const Transform* joint = NodeObject(skin.joints[j]);
        if (!joint) {
            out.clear();
            return;
        }
        out.push_back(toLocal * joint->LocalToWorld() * skin.inverseBind[j]);
    }
}

Aabb MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    if (model_) {
        // Joints move without this transform knowing, so a model's box is worked out anew.
        Aabb box{t.Position(), t.Position()};
        bool any = false;
        std::vector<Mat4> joints;
        for (const ModelPart& part : parts_) {
            const ModelMesh& mesh = model_->meshes[size_t(part.mesh)];
            if (part.skin < 0) {
                const Transform* at = PartTransform(part);
                if (!at) continue;
                for (const ModelPrimitive& p : mesh.primitives)
                    Include(box, any, ToAabb(p.bounds).Transformed(at->LocalToWorld()));
                continue;
            }
            JointMatrices(part, joints);
            if (joints.empty()) continue;
            for (const ModelPrimitive& p : mesh.primitives)
                Include(box, any, PoseBounds(p, joints).Transformed(t.LocalToWorld()));
        }
        return box;
    }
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
