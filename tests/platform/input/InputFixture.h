#pragma once
// A headless runtime with the input layer and a script, and a probe component that writes
// down what game code would read in each frame's FixedUpdate and Update.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace InputTest {

// Calls `read` from Update (and from FixedUpdate when `fixed` is set) and keeps one line
// per call: "<frame> <where> <what read returned>".
class Probe : public Engine::Component {
public:
    std::function<std::string()> read;
    bool fixed = false;
    std::vector<std::string> lines;

    void Update() override { Note("U"); }
    void FixedUpdate() override {
        if (fixed) Note("F");
    }

private:
    void Note(const char* where) {
        if (!read) return;
        std::string what = read();
        if (!what.empty())
            lines.push_back(std::to_string(Engine::Time::FrameCount()) + " " + where + " " + what);
    }
};

// "D", "H" and "U" for a key down, held and up this frame, "-" for none of them.
inline std::string KeyState(Engine::KeyCode key) {
    std::string s;
    if (Engine::Input::GetKeyDown(key)) s += "D";
    if (Engine::Input::GetKey(key)) s += "H";
    if (Engine::Input::GetKeyUp(key)) s += "U";
    return s.empty() ? "-" : s;
}

inline std::string ButtonState(int button) {
    std::string s;
    if (Engine::Input::GetMouseButtonDown(button)) s += "D";
    if (Engine::Input::GetMouseButton(button)) s += "H";
    if (Engine::Input::GetMouseButtonUp(button)) s += "U";
    return s.empty() ? "-" : s;
}

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-input-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        Restart();
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    // A fresh runtime: frame numbers start at 1 again and no input is held.
    void Restart(bool withInput = true) {
        runtime.reset();
        Engine::RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.runStartHooks = false;
        runtime = std::make_unique<Engine::Runtime>(std::move(o));
        if (withInput) Engine::AddInput(*runtime);
        script = &Engine::AddScriptedInput(*runtime);
    }

    Probe& AddProbe(std::function<std::string()> read, bool fixed = false) {
        Probe& p = runtime->CreateObject("Probe").AddComponent<Probe>();
        p.read = std::move(read);
        p.fixed = fixed;
        return p;
    }

    void Step(int frames = 1) { runtime->StepFrames(frames, kFrame); }

    static constexpr float kFrame = 1.0f / 60.0f;
    std::filesystem::path root_;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::ScriptedInput* script = nullptr;
};

}  // namespace InputTest
