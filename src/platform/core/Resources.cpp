/*
 * Turns a resource path and a wanted type into a cached asset. LoadObject picks a loader by type,
 * Find looks for the file in the runtime's folders, and the loader parses it into an object. The
 * loader table serves the whole process, while folders, cache and warning record belong to the
 * current runtime, so lookups need a running one but RegisterLoader does not.
 */
#include "platform/core/Resources.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneLoader.h"

namespace Engine {
namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader loader;
};

// The table is built on the first call, so a loader can be registered during static initialization
// in whatever order the files start up.
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
    static std::unordered_map<std::type_index, LoaderEntry> loaders;
    return loaders;
}

// Resource paths stay inside the resource folders: no absolute path, no "..", and no NUL
// (the file system would read the path only up to it).
bool SafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    // The bound is <= so that a trailing slash is caught: in "Sounds/" the slash is at 6, at
    // becomes 7, which equals the size, and the empty last part is refused.
    for (size_t at = 0; at <= path.size();) {
        size_t slash = path.find('/', at);
        std::string_view part = path.substr(at, slash == std::string_view::npos ? path.npos : slash - at);
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return true;
}

std::shared_ptr<Asset> LoadTemplate(const std::string& path, const std::filesystem::path& file) {
    Json doc = SceneLoader::ParseFile(file);
    if (!doc.is_object() || !doc.contains("object")) {
        throw LoadError(file.filename().string() + ": a template file holds {\"object\": {...}}");
    }
    auto t = std::make_shared<Template>();
    t->path = path;
    t->file = path + ".json";
    t->object = doc["object"];
    return t;
}

// Data assets: {"asset": "TypeName", "fields": {...}}.
std::shared_ptr<Asset> LoadDataAsset(const std::string& path, const std::filesystem::path& file) {
    Json doc = SceneLoader::ParseFile(file);
    LoadContext ctx(path + ".json");
    if (!doc.is_object() || !doc.contains("asset") || !doc["asset"].is_string())
        ctx.Fail("a data asset file holds {\"asset\": \"Type\", \"fields\": {...}}");
    const TypeInfo* type = Registry::Global().Find(doc["asset"].get<std::string>());
    // A component type is refused even when it is registered, because only a type that can create
    // a plain object can become an asset here.
    if (!type || type->isComponent || !type->create) ctx.Fail("unknown asset type '" + doc["asset"].get<std::string>() + "'");
    auto object = type->create();
    std::shared_ptr<Asset> asset(dynamic_cast<Asset*>(object.release()));
    if (!asset) ctx.Fail("'" + type->name + "' is not an asset type");
    asset->path = path;
    ctx.componentName = type->name;
    ctx.Guard([&] {
        // Fields are optional; without them the asset keeps the values it was created with.
        // Deferred work runs after the fields are read, under the same Guard.
        if (doc.contains("fields")) ReadFields(*asset, *type, doc["fields"], ctx);
        ctx.RunDeferred();
    });
    return asset;
}

}  // namespace

void Resources::RegisterLoader(const std::type_info& type, std::vector<std::string> extensions, Loader loader) {
    // Registering a type a second time replaces its earlier extensions and loader.
    Loaders()[std::type_index(type)] = {std::move(extensions), std::move(loader)};
}

bool Resources::IsSafePath(std::string_view path) {
    return SafeResourcePath(path);
}

std::vector<std::filesystem::path> Resources::SearchDirs() { return Runtime::Current().ResourceData().dirs; }

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     const std::vector<std::string>& extensions) {
    if (!IsSafePath(path)) return std::nullopt;
    // The folder order outranks the extension order: with extensions .ogg and .wav, a .wav in the
    // first folder wins over an .ogg in the second.
    for (auto& dir : Runtime::Current().ResourceData().dirs) {
        for (auto& ext : extensions) {
            std::filesystem::path file = dir / (std::string(path) + ext);
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) return file;
        }
    }
    return std::nullopt;
}

std::shared_ptr<Asset> Resources::LoadObject(std::string_view pathView, const std::type_info& type,
                                             bool isAsset, bool rethrow) {
    std::string path(pathView);
    auto& state = Runtime::Current().ResourceData();
    // The type is part of the key, so one path asked for as two types gives two separate cache
    // entries.
    std::string key = std::string(type.name()) + "|" + path;
    if (auto it = state.cache.find(key); it != state.cache.end()) return it->second;

    std::vector<std::string> extensions{".json"};
    Loader loader;
    // Templates are tested first, so a loader registered for Template would not be used.
    if (std::type_index(type) == std::type_index(typeid(Template))) {
        loader = LoadTemplate;
    } else if (auto it = Loaders().find(std::type_index(type)); it != Loaders().end()) {
        extensions = it->second.extensions;
        loader = it->second.loader;
    } else if (isAsset) {
        loader = LoadDataAsset;
    } else {
        Log::Warning("resources: no loader for '" + path + "'");
        return nullptr;
    }
    auto file = Find(path, extensions);
    if (!file && rethrow) throw LoadError("resources: missing resource '" + path + "'");
    if (!file) {
        // The warning is given once per key, but the miss itself is not cached: a later call
        // searches again and finds a file that has appeared since.
        if (!state.warned[key]) Log::Warning("resources: missing resource '" + path + "'");
        state.warned[key] = true;
        return nullptr;
    }
    try {
        auto asset = loader(path, *file);
        if (asset) asset->path = path;
        state.cache[key] = asset;
        return asset;
    } catch (const std::exception& e) {
        if (rethrow) throw;
        if (!state.warned[key]) {
            // Set before the callbacks run, so a callback that loads the same path again does not
            // report it twice.
            state.warned[key] = true;
            Log::Error(e.what());
            for (auto& fn : Runtime::Current().resourceRefused) fn(path, type, e.what());
        }
        return nullptr;
    }
}

}  // namespace Engine
