#pragma once
// A headless game runtime over the game's own assets folder and generated resources, with
// the shipped HUD spawned as the start hook does, for tests of the shipped templates and
// scenes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameRuntime.h"
#include "game/player/GameControlManager.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"

namespace GameTest {

class ShippedAssetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("dusk-shipped-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Engine::RuntimeOptions o;
        o.configDir = root / "config";
        o.stateDir = root / "state";
        o.assetsDir = std::filesystem::path(DUSK_SOURCE_DIR) / "assets";
        o.extraResourceDirs.push_back(std::filesystem::path(DUSK_BINARY_DIR) / "generated" /
                                      "resources");
        o.runStartHooks = false;
        runtime = Dusklore::CreateGameRuntime(std::move(o));
        BeforeHud();
        Dusklore::GameControlsSpawner::OnRuntimeInitialized(*runtime);
    }
    // What a test sets up before the HUD comes, as the program does before its first frame
    // (the sandbox services with a configuration of its own, which the HUD would otherwise
    // install with the packaged one).
    virtual void BeforeHud() {}
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(root);
    }
    Engine::ScriptedInput& Script() { return *runtime->GetSubsystem<Engine::ScriptedInput>(); }
    void Frames(int n) { runtime->StepFrames(n); }

    std::filesystem::path root;
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace GameTest
