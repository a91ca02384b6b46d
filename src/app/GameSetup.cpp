/*
 * Builds the runtime from the launch options, registering types before the runtime is constructed.
 */
#include "app/GameSetup.h"

#include "platform/core/CoreTypes.h"
#include "platform/core/Registry.h"

namespace Dusklore {

void RegisterAllTypes() {
    Engine::RegisterCoreTypes(Engine::Registry::Global());
}

std::unique_ptr<Engine::Runtime> CreateGameRuntime(const std::string& programPath, const LaunchOptions& options) {
    RegisterAllTypes();
    Engine::RuntimeOptions runtimeOptions = Engine::DefaultRuntimeOptions(programPath, options.dataDir);
    runtimeOptions.seed = options.seed;
    runtimeOptions.headless = options.headless;
    // Must precede the move below, which hands the options over. A headless run keeps whatever
    // services the defaults supplied.
    if (!options.headless) runtimeOptions.services = std::make_unique<Engine::DesktopAppServices>();
    auto runtime = std::make_unique<Engine::Runtime>(std::move(runtimeOptions));
    return runtime;
}

}  // namespace Dusklore
