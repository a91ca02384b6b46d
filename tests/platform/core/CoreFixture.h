/*
 * Builds a runtime over a temporary folder for each test and tears both down afterwards. Tests
 * write scenes and templates below that folder, load them through the runtime, and read what
 * happened from the journal that all recorders share. The journal and the type registry are static
 * and outlast a test, so setup clears the first and registers Recorder in the second just once.
 * Restart replaces the runtime but keeps the files, which lets a test check what was saved.
 */
#pragma once
// A headless runtime in a temporary folder, with an assets folder the test can write scene
// and template files into, and a recorder component that logs every lifecycle hook.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/CoreTypes.h"
#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace CoreTest {

// Every hook it receives, as "name:Hook", into one shared log.
class Recorder : public Engine::Component {
public:
    // A function-local static, so entries outlive the recorders that wrote them and OnDestroy can
    // still be read once the object is gone.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Counted on each call, but journaled only on request, so that stepping many frames does
        // not bury the other hooks.
        ++updates;
        if (logUpdates) Note("Update");
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); }
    void Say(const std::string& what) { Note("Say " + what); }
    void Count(int n) { Note("Count " + std::to_string(n)); }

    int updates = 0;
    int fixedUpdates = 0;
    bool logUpdates = false;
    int number = 0;
    float speed = 1.5f;
    std::string label;
    Engine::Ref<Recorder> other;
    Engine::Ref<Engine::SceneObject> target;
    Engine::Event<> onPing;

private:
    // The name is read at the time of the call, so renaming an object changes its later entries
    // only.
    void Note(const std::string& hook) { Journal().push_back(Owner().name + ":" + hook); }
};

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // folders.
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-core-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        RegisterTypes();
        Recorder::Journal().clear();
        Restart();
    }
    void TearDown() override {
        // The runtime goes first because it writes settings as it shuts down, which needs the
        // folder or would bring it back.
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    static void RegisterTypes() {
        auto& r = Engine::Registry::Global();
        Engine::RegisterCoreTypes(r);
        if (!r.Find("Recorder")) {
            r.Component<Recorder>("Recorder")
                .Field("number", &Recorder::number)
                .Field("speed", &Recorder::speed)
                .Field("label", &Recorder::label)
                .Field("other", &Recorder::other)
                .Field("target", &Recorder::target)
                .Field("onPing", &Recorder::onPing)
                .Method("Ping", &Recorder::Ping)
                .Method("Say", &Recorder::Say)
                .Method("Count", &Recorder::Count);
        }
    }

    // A fresh runtime over the same folders, as a restart of the game would be.
    void Restart() {
        // The old runtime must be gone before the new one is made: its last settings reach the
        // disk on shutdown, and the new one reads them.
        runtime.reset();
        Engine::RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = root_ / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Engine::Runtime>(std::move(o));
    }

    void WriteFile(const std::string& relative, const std::string& text) {
        std::filesystem::path p = root_ / relative;
        // An ofstream does not create folders. The temporary stream closes at the end of its
        // statement, so the file is complete on return.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void WriteScene(const std::string& name, const std::string& json) {
        WriteFile("assets/scenes/" + name + ".json", json);
    }
    void WriteTemplate(const std::string& path, const std::string& json) {
        WriteFile("assets/resources/" + path + ".json", json);
    }
    std::vector<std::string>& Journal() { return Recorder::Journal(); }

    std::filesystem::path root_;
    std::unique_ptr<Engine::Runtime> runtime;
};

}  // namespace CoreTest
