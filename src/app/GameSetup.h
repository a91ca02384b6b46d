#pragma once
// Puts a runtime together the way the game runs: every module's types registered, every
// subsystem added. The program, the tests of whole scenes and the benchmarks share it.

#include <memory>
#include <string>

#include "platform/core/Runtime.h"

namespace Dusklore {

struct LaunchOptions {
    bool headless = true;
    std::string dataDir;
    uint64_t seed = 1;
};

// Registers every component, asset and struct type of the engine and the game. Idempotent.
void RegisterAllTypes();

// A runtime with every subsystem the game needs, for the given program location.
std::unique_ptr<Engine::Runtime> CreateGameRuntime(const std::string& programPath, const LaunchOptions& options);

}  // namespace Dusklore
