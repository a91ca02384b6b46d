/*
 * Turns the model a mesh renderer draws into draw items, registering the model's meshes and
 * pictures with the GL renderer on first use. Describe fetches the model's cached entry through
 * For, then walks the renderer's parts and each part's primitives. The id lists in an entry run
 * parallel to the model's own meshes, primitives and materials, so one index serves both sides.
 * The destructor hands the ids back, so the GL renderer must outlive this object.
 */
#include "platform/render/ModelUploads.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace Engine {
namespace {

// glTF keeps its colour factors linear; our materials are authored as a colour picker
// shows them.
Vec3 ToSrgb(Vec3 linear) {
    // The clamp comes first because a negative base has no defined power; factors above 1 are cut
    // to 1. The exponent approximates the sRGB curve: a linear 0.5 becomes about 0.73.
    return glm::pow(glm::clamp(linear, Vec3(0), Vec3(1)), Vec3(1 / 2.2f));
}

MeshData ToMeshData(const ModelPrimitive& p) {
    MeshData data;
    data.vertices.reserve(p.vertices.size());
    for (const ModelVertex& v : p.vertices) data.vertices.push_back({v.position, v.normal, v.uv});
    // Joints and weights go along only for a primitive that has joint bounds; the skin list then
    // has one element per vertex, in the same order.
    if (!p.jointBounds.empty()) {
        data.skin.reserve(p.vertices.size());
        for (const ModelVertex& v : p.vertices) data.skin.push_back({v.joints, v.weights});
    }
    data.indices = p.indices;
    data.boundsMin = p.bounds.min;
    data.boundsMax = p.bounds.max;
    return data;
}

}  // namespace

// Starts from a copy of the tint, so whatever is not overwritten below, such as the named floats,
// carries through. Without a model material the tint's own colour stays and only the texture
// fields change.
Material ModelSurface(const ModelMaterial* material, const Material& tint, uint32_t texture) {
    Material m = tint;
    m.texture = TextureKind::None;
    m.textureId = texture;
    m.textureScale = {1, 1};
    if (!material) return m;
    const Vec4 base = material->baseColor;
    // The model's colour is converted before the tint multiplies it, so both factors are in the
    // authored colour space. Its alpha counts only when the material blends: alpha 0.3 under a
    // tint alpha of 0.5 gives 0.15 when blending, and 0.5 otherwise.
    m.color = Vec4(ToSrgb(Vec3(base)) * Vec3(tint.color),
                   (material->blend ? base.w : 1.0f) * tint.color.w);
    // An emission set on the renderer wins; the model's own glow is used only when the tint has
    // none and the glow is not black.
    if (tint.emissionStrength <= 0 && glm::dot(material->emissive, material->emissive) > 0) {
        m.emissionColor = ToSrgb(material->emissive);
        m.emissionStrength = 1;
    }
    m.roughness = material->roughness;
    m.unlit = material->unlit || tint.unlit;
    return m;
}

// Carries the filter flags over one to one; a wrap mode that is neither clamp nor mirror becomes
// repeat.
TextureOptions TextureFor(const ModelSampler& sampler) {
    auto wrap = [](ModelSampler::Wrap w) {
        return w == ModelSampler::Wrap::Clamp    ? TextureWrap::Clamp
               : w == ModelSampler::Wrap::Mirror ? TextureWrap::Mirror
                                                 : TextureWrap::Repeat;
    };
    TextureOptions o;
    o.repeat = true;
    o.mipmaps = sampler.mipmaps;
    o.nearestMagnified = sampler.nearestMagnified;
    o.nearestMinified = sampler.nearestMinified;
    o.nearestMipmap = sampler.nearestMipmap;
    o.wrapS = wrap(sampler.wrapS);
    o.wrapT = wrap(sampler.wrapT);
    return o;
}

ModelUploads::ModelUploads(GlRenderer& renderer) : renderer_(renderer) {}

ModelUploads::~ModelUploads() {
    for (auto& [key, entry] : entries_) {
        for (auto& mesh : entry.meshes)
            for (uint32_t id : mesh) renderer_.UnregisterMesh(id);
        // Walks the registered list and not the per-material one, which can hold the same id
        // several times, or 0.
        for (uint32_t id : entry.registered) renderer_.UnregisterTexture(id);
    }
}

// Returns the model's entry, filling it on the first call. The model must not be null. The
// reference stays valid when other models are added later, since an unordered_map does not move
// its elements.
const ModelUploads::Entry& ModelUploads::For(const std::shared_ptr<const ModelAsset>& model) {
    auto [it, made] = entries_.try_emplace(model.get());
    Entry& e = it->second;
    if (!made) return e;
    e.model = model;
    // One texture per picture and way of sampling it; materials sharing both share it.
    std::vector<std::pair<const ModelMaterial*, uint32_t>> uploaded;
    for (const ModelMaterial& material : model->materials) {
        uint32_t id = 0;
        // With materials 0 and 2 sharing picture and sampler and material 1 having no picture, the
        // textures become {a, 0, a} and the registered list {a}.
        for (const auto& [other, texture] : uploaded)
            if (other->image == material.image && other->sampler == material.sampler) id = texture;
        if (!id && material.image >= 0) {
            const ModelImage& image = model->images[size_t(material.image)];
            id = renderer_.RegisterTexture(image.width, image.height, 4, image.rgba.data(),
                                           TextureFor(material.sampler));
            e.registered.push_back(id);
        }
        uploaded.emplace_back(&material, id);
        // Pushed even when 0, so that a material's index finds its texture.
        e.textures.push_back(id);
    }
    for (const ModelMesh& mesh : model->meshes) {
        e.meshes.emplace_back();
        for (const ModelPrimitive& p : mesh.primitives)
            e.meshes.back().push_back(renderer_.RegisterMesh(ToMeshData(p)));
    }
    return e;
}

// Appends the items of one renderer and leaves those already in the list alone; a renderer without
// a model adds nothing. The joint table is built in a member that the next skinned part
// overwrites.
void ModelUploads::Describe(const MeshRenderer& r, std::vector<DrawItem>& items, bool skinning) {
    const std::shared_ptr<const ModelAsset>& model = r.Model();
    if (!model) return;
    const Entry& e = For(model);
    const Material& tint = r.EffectiveMaterial();
    for (const MeshRenderer::ModelPart& part : r.ModelParts()) {
        // A part whose node object is gone or hidden is not drawn.
        const Transform* node = r.PartTransform(part);
        if (!node || !node->Owner().ActiveInHierarchy()) continue;
        // The joint table leads to the renderer object's local space, so a skinned part is placed
        // at that object even when it is drawn rigid. Its node still decides above whether it is
        // drawn at all.
        const Transform* at = part.skin >= 0 ? &r.GetTransform() : node;
        const bool bent = skinning && part.skin >= 0;
        if (bent) {
            r.JointMatrices(part, joints_);
            if (joints_.empty()) continue;  // a joint's object is gone: nothing sensible to draw
        }
        const ModelMesh& mesh = model->meshes[size_t(part.mesh)];
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const ModelPrimitive& prim = mesh.primitives[p];
            DrawItem item;
            item.meshId = e.meshes[size_t(part.mesh)][p];
            // A mesh id of 0 stands for nothing to draw, so the primitive is left out.
            if (!item.meshId) continue;
            item.model = at->LocalToWorld();
            const ModelMaterial* material =
                prim.material >= 0 ? &model->materials[size_t(prim.material)] : nullptr;
            const uint32_t texture = material ? e.textures[size_t(prim.material)] : 0;
            item.material = ModelSurface(material, tint, texture);
            item.castShadows = r.castShadows;
            item.receiveShadows = r.receiveShadows;
            if (bent) {
                // Assigned and not moved, because the pose bounds below and the part's remaining
                // primitives still read the table.
                item.joints = joints_;
                // The stored box fits only the bind pose, so a bent primitive gets one worked out
                // from this frame's joints.
                const Aabb box = PoseBounds(prim, joints_);
                item.boundsMin = box.min;
                item.boundsMax = box.max;
            } else {
                item.boundsMin = prim.bounds.min;
                item.boundsMax = prim.bounds.max;
            }
            items.push_back(std::move(item));
        }
    }
}

}  // namespace Engine
