/*
 * Gives each test its own folder tree and runtime, so no file or sound carries over from another
 * test. A test writes clips and scenes below root_, makes or loads its sources through the
 * runtime, steps frames, and then reads from Silent() what was played. Derived fixtures must call
 * this SetUp before they write clips or create objects.
 */
#pragma once
// A headless runtime over a temporary assets folder, with the audio types registered and the
// silent backend, plus helpers that write small WAV clips into the resources.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"

namespace AudioTest {

// Tests count time in these steps: 30 of them are half a second, 60 a full one.
constexpr float kFrame = 1.0f / 60.0f;

// `seconds` of a quiet sine at `rate`, interleaved for `channels`.
inline std::vector<int16_t> Tone(float seconds, int rate, int channels = 1) {
    // Rounds to the nearest frame. Zero seconds gives an empty vector.
    const auto frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<int16_t> s(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // The phase advances by frame and not by time, so the pitch heard depends on the rate:
        // about 64 Hz at 8000. Channels after the first get the negated value, so mixed-up
        // channels show in a comparison.
        auto v = static_cast<int16_t>(std::lround(3000 * std::sin(i * 0.05)));
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = static_cast<int16_t>(c == 0 ? v : -v);
    }
    return s;
}

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folders. What an earlier run left under the same name is cleared first.
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-audio-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        // Runs for each test against the one global registry, so registering the same types again
        // has to be harmless.
        Engine::RegisterCoreTypes(Engine::Registry::Global());
        Engine::RegisterAudioTypes(Engine::Registry::Global());
        Engine::RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = root_ / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Engine::Runtime>(std::move(o));
        if (withAudio) audio = &Engine::AddAudio(*runtime);
    }
    void TearDown() override {
        // The runtime goes first, while the folders it was given still exist.
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    // Needs audio to be set and its backend to be the silent one, since both pointers are followed
    // unchecked.
    Engine::SilentAudioBackend& Silent() { return *audio->BackendAs<Engine::SilentAudioBackend>(); }

    // Creates missing parent folders. The stream is a temporary that closes at the end of the
    // statement, so the file can be loaded as soon as this returns.
    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // A clip at resource path `path` ("Sounds/SFX/Click"), `seconds` long.
    void WriteClip(const std::string& path, float seconds, int rate = 8000, int channels = 1) {
        Engine::AudioClip clip(rate, channels, Tone(seconds, rate, channels));
        WriteBytes("assets/resources/" + path + ".wav", Engine::EncodeWav(clip));
    }
    // A scene of the same name is replaced. The folder comes from SetUp, so the name cannot
    // contain subfolders of its own.
    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(root_ / "assets" / "scenes" / (name + ".json")) << json;
    }

    // An object with an AudioSource at `position`.
    Engine::AudioSource& MakeSource(const std::string& name, Engine::Vec3 position = {0, 0, 0}) {
        Engine::SceneObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(position);
        return o.AddComponent<Engine::AudioSource>();
    }

    // Read by SetUp, so a change takes effect only when SetUp runs after it.
    bool withAudio = true;
    std::filesystem::path root_;
    std::unique_ptr<Engine::Runtime> runtime;
    // Borrowed, not deleted here. SetUp assigns it only when withAudio is true.
    Engine::AudioSystem* audio = nullptr;
};

}  // namespace AudioTest
