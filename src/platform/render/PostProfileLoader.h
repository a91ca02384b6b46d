#pragma once
// Reads post profiles (the game's filter looks) from JSON assets such as
// assets/resources/PostProfiles/Default.json. Every field is optional and falls back to
// the PostProfile defaults; an unknown field, a wrong type or a value out of range refuses
// the whole file, naming the file and the field, so a typo never silently looks "default".
// Loading never throws and never logs: the caller decides how loud a failure is.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/RenderTypes.h"

namespace Engine {

struct PostProfileResult {
    enum class Status { Loaded, Missing, Invalid };
    Status status = Status::Missing;
    std::optional<PostProfile> profile;  // set only when Loaded
    std::string message;                 // why not, naming the file (and field)
};

class PostProfileLoader {
public:
    // `resourceName` like "PostProfiles/Default", looked up under `resourcesRoot`
    // with a ".json" extension.
    static PostProfileResult LoadResource(const std::filesystem::path& resourcesRoot,
                                          std::string_view resourceName);
    // `sourceName` names the file in messages (the file's path when empty).
    static PostProfileResult LoadFile(const std::filesystem::path& file,
                                      std::string_view sourceName = {});
    // `sourceName` names the text in messages (usually the file).
    static PostProfileResult Parse(std::string_view jsonText, std::string_view sourceName);
    // The JSON text Parse reads back to the same profile.
    static std::string ToJson(const PostProfile& profile);
};

}  // namespace Engine
