// The sandbox services' configuration (assets/services.json, or the file of --services): taken
// whole or refused with an error naming the key. The search reads the text in memory; the
// replay also reads it from a file, as the game does.

#include <cstdlib>
#include <string>

#include "FuzzWorld.h"
#include "services/SandboxConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto config = Services::ParseSandboxConfig(text, "services.json", error);
    if (config.has_value() == !error.empty())
        std::abort();  // a refusal must say why, and only then
    if (FuzzWorld::Replaying()) {
        const auto file = FuzzWorld::Folder() / "services.json";
        FuzzWorld::WriteFile(file, data, size);
        std::string fileError;
        if (Services::LoadSandboxConfig(file, fileError).has_value() != config.has_value())
            std::abort();
    }
    return 0;
}
