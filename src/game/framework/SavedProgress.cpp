#include "game/framework/SavedProgress.h"

#include <nlohmann/json.hpp>

#include "game/framework/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace Dusklore {

bool IsResumableChapter(std::string_view scene) {
    constexpr std::string_view prefix = "GameScene";
    return scene.size() == prefix.size() + 1 && scene.starts_with(prefix) && scene.back() >= '1' &&
           scene.back() <= '9';
}

std::string ChapterToResume() {
    if (!Engine::Settings::HasKey(SettingsKeys::GameProgress))
        return SettingsKeys::GameProgressDefault;
    // Read with a default no chapter has, so a value of another type is noticed too.
    const std::string saved = Engine::Settings::GetString(SettingsKeys::GameProgress, "");
    if (IsResumableChapter(saved)) return saved;
    // Quoted as JSON, so whatever was stored reads as one line of text.
    const std::string quoted =
        nlohmann::json(saved).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Engine::Log::Warning(std::string("saved progress: \"") + SettingsKeys::GameProgress +
                         "\" names no chapter to resume (" + quoted + "); starting " +
                         SettingsKeys::GameProgressDefault);
    return SettingsKeys::GameProgressDefault;
}

}  // namespace Dusklore
