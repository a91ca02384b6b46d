#pragma once
// What the sandbox services share inside the registry: the worker, the configuration, the
// seeded random outcomes, the clocks, reachability and the screens. Not for callers outside
// src/services.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <string>

#include "platform/core/AppServices.h"
#include "services/CallbackThread.h"
#include "services/SandboxConfig.h"
#include "services/SandboxScreens.h"

namespace Engine {
class Runtime;
}

namespace Services {

class ScreensUi;

struct SandboxHub {
    Engine::Runtime* runtime = nullptr;
    SandboxConfig config;
    CallbackThread worker;
    std::filesystem::path stateDir;
    ScreensUi* screens = nullptr;
    Engine::AppServices* device = nullptr;
    std::function<std::chrono::system_clock::time_point()> wallClock;
    std::atomic<bool> fullScreenUp{false};

    // A draw in [0, 1). Outcomes are drawn when a request is made, in request order, so a
    // seed repeats.
    double Draw() {
        std::lock_guard lock(randomMutex);
        return std::uniform_real_distribution<double>(0.0, 1.0)(random);
    }
    bool Online() const {
        return device->InternetReachability() != Engine::Reachability::NotReachable;
    }
    std::chrono::system_clock::time_point Now() const {
        return wallClock ? wallClock() : std::chrono::system_clock::now();
    }
    // Runs on the game's main thread at the start of the next frame.
    void PostToMain(std::function<void()> fn);

    std::mutex randomMutex;
    std::mt19937_64 random;
};

}  // namespace Services
