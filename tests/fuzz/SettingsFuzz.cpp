// The player's settings file as it might be found on disk: read, used, written back and read
// again. Whatever the reader keeps must survive its own write unchanged.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                             ("dusk-fuzz-settings-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "settings.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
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
    return 0;
}
