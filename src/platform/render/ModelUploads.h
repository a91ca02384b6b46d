#pragma once
// The GPU side of models: the render system hands each mesh renderer that draws a model to
// Describe, which uploads the model's meshes and pictures the first time a frame draws it
// (they stay until the uploads are dropped, with the renderer) and appends one draw item
// per mesh part, skinned ones with this frame's joint table.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class GlRenderer;
class MeshRenderer;
class ModelAsset;
struct ModelMaterial;
struct ModelSampler;

// The surface a model's material is drawn with, tinted by the renderer's own `tint` (its
// colour and alpha multiply, its named floats are added, unlit wins) and painted with the
// registered picture `texture` (0: none).
Material ModelSurface(const ModelMaterial* material, const Material& tint, uint32_t texture);

// How a picture sampled so is uploaded.
TextureOptions TextureFor(const ModelSampler& sampler);

class ModelUploads {
public:
    explicit ModelUploads(GlRenderer& renderer);
    ~ModelUploads();
    ModelUploads(const ModelUploads&) = delete;
    ModelUploads& operator=(const ModelUploads&) = delete;

    // `skinning` off draws skinned parts rigid, in their bind pose.
    void Describe(const MeshRenderer& renderer, std::vector<DrawItem>& items, bool skinning = true);

private:
    struct Entry {
        std::shared_ptr<const ModelAsset> model;    // keeps the key's address ours
        std::vector<std::vector<uint32_t>> meshes;  // per mesh, per primitive
        std::vector<uint32_t> textures;    // per material: its picture as it samples it, or 0
        std::vector<uint32_t> registered;  // each texture once
    };
    const Entry& For(const std::shared_ptr<const ModelAsset>& model);

    GlRenderer& renderer_;
    std::unordered_map<const ModelAsset*, Entry> entries_;
    std::vector<Mat4> joints_;
};

}  // namespace Engine
