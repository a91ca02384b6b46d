/*
 * Builds post profile assets, from a profile made in code or from a JSON file through the resource
 * loader. The registered loader turns each result other than Loaded into a thrown LoadError, so an
 * asset it returns holds a fully parsed profile.
 */
#include "platform/render/PostProfileAsset.h"

#include "platform/core/Registry.h"
#include "platform/render/PostProfileLoader.h"

namespace Engine {

std::shared_ptr<PostProfileAsset> PostProfileAsset::Make(const PostProfile& profile,
                                                         std::string name) {
    auto asset = std::make_shared<PostProfileAsset>();
    asset->profile = profile;
    asset->path = name.empty() ? profile.name : std::move(name);
    return asset;
}

void RegisterPostProfileLoader() {
    Resources::RegisterLoader(
        typeid(PostProfileAsset), {".json"},
        [](const std::string& path, const std::filesystem::path& file) -> std::shared_ptr<Asset> {
            // The resource path is passed as the source name, so parse messages show it in place
            // of the location on disk.
            PostProfileResult result = PostProfileLoader::LoadFile(file, path + ".json");
            // Resources logs a thrown load error once and hands out none from then on.
            if (result.status != PostProfileResult::Status::Loaded) throw LoadError(result.message);
            auto asset = std::make_shared<PostProfileAsset>();
            asset->profile = *result.profile;
            if (asset->profile.name.empty()) asset->profile.name = path;
            return asset;
        });
}

}  // namespace Engine
