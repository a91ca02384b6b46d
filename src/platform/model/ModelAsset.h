#pragma once
// A model read from a glTF binary file under assets/ ("models/Doll.glb"): its meshes, the
// materials and pictures they are painted with, the node tree, the skeletons that bend
// skinned meshes, and the animation clips. Plain CPU data, the same with or without a
// window; the renderer uploads what it draws and the animation controllers turn the clips
// into their own. See docs/models.md for what an artist's file must hold.
//
// What stays true once loaded:
//  - Everything is in the game's frame (Y up, Z forward, X right, metres). glTF files are
//    right-handed with the same up and forward, so the reader mirrors X: a figure whose
//    face looks along +Z in the file looks along the object's forward in the game, and its
//    right hand is on +X. Triangles are wound as MeshBuilder.h says.
//  - Every index (material, picture, node, skin, joint) points at an existing element;
//    every primitive has positions, normals and indices, UVs (zeros when the file has none)
//    and, on skinned meshes, four joint slots per vertex whose weights sum to 1.
//  - Node names are unique among their siblings, never empty and never hold '/', so a
//    node's path of names ("Armature/Hips/Spine") finds its object once spawned.
//  - Nodes are ordered so that a parent always comes before its children.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Resources.h"

namespace Engine {

struct ModelVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};              // v = 0 is the top row of the picture
    glm::u16vec4 joints{0};  // slots of the skin's joint list
    Vec4 weights{0};         // how much each slot moves the vertex; all 0 on static meshes
};

struct ModelBox {
    Vec3 min{0}, max{0};
    bool empty = true;
    void Add(Vec3 p);
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    int material = -1;              // -1: plain white
    ModelBox bounds;                // of the vertices as stored (the bind pose when skinned)
    // Skinned: per joint slot, the box of the bind-pose vertices that slot moves at all.
    std::vector<ModelBox> jointBounds;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
    bool skinned = false;
};

// How a material's picture is sampled, as the file's sampler says; what the file leaves out
// is linear, through mipmaps, repeating.
struct ModelSampler {
    enum class Wrap { Repeat, Mirror, Clamp };
    bool nearestMagnified = false;  // enlarged texel by texel (sharp pixels) instead of smoothly
    bool nearestMinified = false;   // shrunk by picking texels instead of averaging them
    bool mipmaps = true;            // shrunk through mipmaps
    bool nearestMipmap = false;     // from the nearest mipmap instead of between two
    Wrap wrapS = Wrap::Repeat, wrapT = Wrap::Repeat;
    bool operator==(const ModelSampler&) const = default;
};

struct ModelMaterial {
    std::string name;
    Vec4 baseColor{1, 1, 1, 1};  // linear, as glTF stores it; alpha multiplies opacity
    int image = -1;              // the base colour picture (sRGB), or -1
    ModelSampler sampler;        // how `image` is sampled
    Vec3 emissive{0};            // linear
    float roughness = 1;
    bool unlit = false;  // KHR_materials_unlit
    bool blend = false;  // alphaMode BLEND; otherwise opaque
};

struct ModelImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int mesh = -1;
    int skin = -1;  // with a mesh: the skeleton that bends it
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;        // nodes
    std::vector<Mat4> inverseBind;  // one per joint: model space to the joint's bind space
};

enum class ModelChannelPath { Translation, Rotation, Scale };

struct ModelChannel {
    int node = 0;
    ModelChannelPath path = ModelChannelPath::Translation;
    bool step = false;  // holds each key; else linear (rotations the short way round)
    std::vector<float> times;
    std::vector<Vec4> values;  // xyz for translation and scale; a quaternion (x, y, z, w)
};

struct ModelAnimation {
    std::string name;
    float length = 0;  // seconds: the latest key of any channel
    std::vector<ModelChannel> channels;
};

class ModelAsset final : public Asset {
public:
    // The most joints one skin may have (the vertex shader's joint table).
    static constexpr int MaxJoints = 64;

    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelNode> nodes;
    std::vector<ModelSkin> skins;
    std::vector<ModelAnimation> animations;
    std::vector<int> roots;  // the nodes of the file's scene without a parent

    // The node named so (a name or a path of names from a root), or -1.
    int FindNode(std::string_view path) const;
    // The path of names from the scene's roots to `node` ("Armature/Hips").
    std::string NodePath(int node) const;
    const ModelAnimation* FindAnimation(std::string_view name) const;

    // Reads a glTF binary file's bytes; `name` names it in errors. Throws LoadError with
    // what is wrong (a broken file, a feature the game does not draw).
    static std::shared_ptr<ModelAsset> Read(const std::vector<uint8_t>& bytes,
                                            const std::string& name);
    // The model at `path` under the runtime's assets folder ("models/Doll.glb"), read once
    // and shared; throws LoadError when the path is not a model's, the file is missing or
    // it does not read. A file that failed is not read again: naming it once more throws
    // the first error again.
    static std::shared_ptr<const ModelAsset> Load(std::string_view path);
    // Whether `path` has the shape of a model path: relative, inside the assets folder,
    // ending in ".glb".
    static bool IsModelPath(std::string_view path);
};

}  // namespace Engine
