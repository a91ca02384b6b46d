#pragma once
// Puts a runtime together the way the game runs: every module's types registered and every
// subsystem added. The program, the tests of whole scenes and the benchmarks share it.

#include <memory>

#include "platform/core/Runtime.h"

namespace Dusklore {

// Registers every component, asset and struct type of the engine and the game. Idempotent.
void RegisterAllTypes();

// Adds input, scripted input, physics, animation, audio, the camera rig and the UI to a
// runtime. Headless runs get the silent audio backend that records what plays.
void AddGameSubsystems(Engine::Runtime& runtime, bool headless);

// A runtime with all of the above over the given options.
std::unique_ptr<Engine::Runtime> CreateGameRuntime(Engine::RuntimeOptions options);

}  // namespace Dusklore
