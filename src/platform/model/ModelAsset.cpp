/*
 * Loads model files once per path and answers lookups by node or clip name. A request is checked
 * for shape, then looked up among loaded models and remembered failures in the current runtime's
 * resource state, and only then read from disk and parsed. The lookups are linear scans that
 * return the first match.
 */
#include "platform/model/ModelAsset.h"

#include <fstream>
#include <iterator>

#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"

namespace Engine {

void ModelBox::Add(Vec3 p) {
    if (empty) {
        // The first point replaces both corners; merging it would stretch the box to the zero
        // defaults.
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

int ModelAsset::FindNode(std::string_view path) const {
    // A bare name matches at any depth; a path must match in full from the root.
    if (path.find('/') == std::string_view::npos) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].name == path) return static_cast<int>(i);
        return -1;
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        if (NodePath(static_cast<int>(i)) == path) return static_cast<int>(i);
    return -1;
}

std::string ModelAsset::NodePath(int node) const {
    std::string path = nodes.at(node).name;
    // Prepends ancestors until a parent of -1: "Spine", "Hips/Spine", "Armature/Hips/Spine".
    for (int p = nodes[node].parent; p >= 0; p = nodes[p].parent) path = nodes[p].name + "/" + path;
    return path;
}

const ModelAnimation* ModelAsset::FindAnimation(std::string_view name) const {
    for (const ModelAnimation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

bool ModelAsset::IsModelPath(std::string_view path) {
    // The size check rejects a bare ".glb".
    return path.ends_with(".glb") && path.size() > 4 && Resources::IsSafePath(path);
}

std::shared_ptr<const ModelAsset> ModelAsset::Load(std::string_view pathView) {
    const std::string path(pathView);
    if (!IsModelPath(path))
        throw LoadError("'" + path + "' is not a model path (\"models/NAME.glb\" under assets/)");
    ResourceState& state = Runtime::Current().ResourceData();
    // The static cast below relies on this prefix marking entries as models.
    const std::string key = "model|" + path;
    if (auto it = state.cache.find(key); it != state.cache.end())
        return std::static_pointer_cast<const ModelAsset>(it->second);
    // A broken model named by many objects is read and reported once.
    if (auto it = state.failed.find(key); it != state.failed.end()) throw LoadError(it->second);

    try {
        const std::filesystem::path assets = Runtime::Current().Options().assetsDir;
        const std::filesystem::path file = assets / path;
        std::error_code ec;
        if (assets.empty() || !std::filesystem::is_regular_file(file, ec))
            throw LoadError(path + ": no such model file");
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        // Catches a file that failed to open, which would otherwise pass as empty bytes.
        if (!in.good() && !in.eof()) throw LoadError(path + ": the file cannot be read");
        std::shared_ptr<ModelAsset> model = Read(bytes, path);
        model->path = path;
        state.cache[key] = model;
        return model;
    } catch (const LoadError& e) {
        // Only a LoadError is remembered; other exceptions leave the path free to be tried again.
        state.failed[key] = e.what();
        throw;
    }
}

}  // namespace Engine
