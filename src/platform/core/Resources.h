#pragma once
// Resources load by path under assets/resources (and the generated resources of the build):
// "Prefabs/Meal" (a template), "Sounds/SFX/Click" (a clip), "Timeline/Scene2" (a timeline).
// Loaded resources are cached for the life of the runtime. A missing resource returns none
// and logs one warning.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace Engine {

using Json = nlohmann::json;

// Base of shared, file-backed data: templates, clips, timelines, data assets.
class Asset : public Object {
public:
    std::string path;  // the resource path it was loaded from
    std::string DebugName() const override { return path; }
};

// A template ("prefab"): the authored description of an object tree, instantiated on demand.
class Template final : public Asset {
public:
    Json object;       // the root object's description
    std::string file;  // for error messages
};

class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(
            LoadObject(path, typeid(T), std::is_base_of_v<Asset, T>));
    }

    // Loads as Load does, but a broken or missing file throws its LoadError instead of being
    // logged (the content check reports every broken file).
    template <class T>
    static std::shared_ptr<T> LoadOrThrow(std::string_view path) {
        return std::dynamic_pointer_cast<T>(
            LoadObject(path, typeid(T), std::is_base_of_v<Asset, T>, true));
    }

    // A loader turns a found file into an asset. Extensions are tried in order.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& path,
                                                        const std::filesystem::path& file)>;
    static void RegisterLoader(const std::type_info& type, std::vector<std::string> extensions,
                               Loader loader);

    // The file behind a resource path, if one exists with one of the extensions.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     const std::vector<std::string>& extensions);
    static std::vector<std::filesystem::path> SearchDirs();
    // Whether a relative path stays inside the folder it is read from: not absolute, no
    // "..", "." or empty part, no NUL.
    static bool IsSafePath(std::string_view path);

private:
    static std::shared_ptr<Asset> LoadObject(std::string_view path, const std::type_info& type,
                                             bool isAsset, bool rethrow = false);
};

// Per-runtime resource state: search folders and the cache.
struct ResourceState {
    std::vector<std::filesystem::path> dirs;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
    std::unordered_map<std::string, bool> warned;
    std::unordered_map<std::string, std::string> failed;  // key: why it did not load
};

}  // namespace Engine
