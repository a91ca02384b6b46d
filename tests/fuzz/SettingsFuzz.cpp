// The player's settings file as it might be found on disk: read, written back and read again.
// Whatever the reader keeps must survive its own write unchanged. The search reads the text in
// memory; the replay also goes through the store and its file, as the game does at start.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "platform/core/Settings.h"

namespace {

void ThroughTheFile(const uint8_t* data, size_t size) {
    const std::filesystem::path file = FuzzWorld::Folder() / "settings" / "settings.json";
    std::error_code ec;
    std::filesystem::remove_all(file.parent_path(), ec);
    FuzzWorld::WriteFile(file, data, size);
    std::string progress, language;
    {
        Engine::SettingsStore store(file);
        progress = store.GetString("GameProgress");
        language = std::to_string(store.GetInt("language", -1));
        store.SetFloat("brightness", store.GetFloat("brightness", 1.0f));
        store.Save();
    }
    Engine::SettingsStore again(file);
    if (again.GetString("GameProgress") != progress ||
        std::to_string(again.GetInt("language", -1)) != language)
        std::abort();  // the store wrote back something it does not read the same way
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Engine::SettingsRead read =
        Engine::ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    const Engine::SettingsRead again = Engine::ParseSettings(Engine::FormatSettings(read.values));
    if (!again.Sound() || again.values != read.values)
        std::abort();  // the writer produced a file its own reader refuses or reads otherwise
    if (FuzzWorld::Replaying()) ThroughTheFile(data, size);
    return 0;
}
