/*
 * Gives each test its own folder tree and a runtime started over it, both gone again when the test
 * ends. The helpers write under that folder and the runtime takes its assets from there, so a test
 * writes a resource before it makes the game load it. Frames pass only when a test steps them.
 */
#pragma once
// A headless game runtime in a temporary folder: every type registered, every subsystem
// added, scripted input and the silent audio backend, and helpers to write small resources.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/GameRuntime.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/input/ScriptedInput.h"

namespace GameTest {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; clearing the folder
        // first drops what an earlier process with the same id left.
        root = std::filesystem::temp_directory_path() /
               ("dusk-game-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets" / "scenes");
        std::filesystem::create_directories(root / "assets" / "resources");
        StartRuntime();
    }
    // A new run of the game over the same folders (the first one in SetUp).
    void StartRuntime() {
        // The old runtime is destroyed before the next is made, so the two never overlap. The
        // folders stay, so files an earlier run saved are still there.
        runtime.reset();
        Engine::RuntimeOptions o;
        o.configDir = root / "config";
        o.stateDir = root / "state";
        o.assetsDir = root / "assets";
        o.runStartHooks = false;
        runtime = Dusklore::CreateGameRuntime(std::move(o));
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(root);
    }

    Engine::ScriptedInput& Script() { return *runtime->GetSubsystem<Engine::ScriptedInput>(); }
    Engine::SilentAudioBackend& Audio() {
        return *Engine::AudioSystem::Get()->BackendAs<Engine::SilentAudioBackend>();
    }
    void Frames(int n) { runtime->StepFrames(n); }

    // A short 16-bit mono clip at a resource path ("Sounds/Voice/MOM1").
    void WriteClip(const std::string& path, float seconds = 0.05f) {
        const int rate = 22050;
        // Rounds down: 0.05 s at 22050 Hz is 1102 samples, 2204 bytes of data.
        const int n = static_cast<int>(rate * seconds);
        std::vector<int16_t> samples(n);
        // A sawtooth from -7500 to 7200 repeating every 50 samples, 441 Hz.
        for (int i = 0; i < n; ++i) samples[i] = static_cast<int16_t>((i % 50) * 300 - 7500);
        std::filesystem::path file = root / "assets" / "resources" / (path + ".wav");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // Counts what follows this field: 36 header bytes plus the samples, 2240 for the default
        // clip.
        u32(36 + n * 2);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(n * 2);
        out.write(reinterpret_cast<const char*>(samples.data()), n * 2);
    }
    // The path starts at the root, not at the resources folder as in WriteClip. An existing file
    // is replaced.
    void WriteFile(const std::string& relative, const std::string& text) {
        std::filesystem::path p = root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    std::filesystem::path root;
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace GameTest
