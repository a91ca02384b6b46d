#pragma once
// A headless runtime over a temporary assets folder, with the animation system, and probe
// components that cutscene signals call into an ordered journal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"

namespace AnimTest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// What a cutscene's signals call in these tests; some calls act back on a timeline player.
class Probe : public Engine::Component {
public:
    void Mark(const std::string& what) { Journal().push_back(what); }
    // Notes whether its object was active when called, as a signal's target sees it.
    void Hit() {
        Journal().push_back(Owner().name +
                            (Owner().ActiveInHierarchy() ? ":Hit" : ":Hit (hidden)"));
    }
    void PausePlayer() {
        Journal().push_back("pause");
        player->Pause();
    }
    void StopPlayer() {
        Journal().push_back("stop");
        player->Stop();
    }
    void ResumePlayer() {
        Journal().push_back("resume");
        player->Resume();
    }
    Engine::Ref<Engine::TimelinePlayer> player;
};

// A chapter-like pair: the base registers Controls, the derived script inherits it.
class ChapterBase : public Engine::Component {
public:
    void Controls(bool on) { Journal().push_back(std::string("Controls ") + (on ? "on" : "off")); }
};
class ChapterScript : public ChapterBase {
public:
    void TriggerEvent() { Journal().push_back("TriggerEvent " + std::to_string(eventIndex++)); }
    int eventIndex = 0;
};

// Writes a position every Update, as a script that owns an object would.
class Mover : public Engine::Component {
public:
    void Update() override { GetTransform().SetLocalPosition(position); }
    Engine::Vec3 position{0};
};

class AnimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-anim-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        RegisterTypes();
        Journal().clear();
        Engine::RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = root_ / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Engine::Runtime>(std::move(o));
        Engine::Time::SetTimeScale(1);
        animation = &Engine::AddAnimation(*runtime);
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    static void RegisterTypes() {
        auto& r = Engine::Registry::Global();
        Engine::RegisterCoreTypes(r);
        Engine::RegisterAudioTypes(r);
        Engine::RegisterAnimTypes(r);
        if (r.Find("Probe")) return;
        r.Component<Probe>("Probe")
            .Field("player", &Probe::player)
            .Method("Mark", &Probe::Mark)
            .Method("Hit", &Probe::Hit)
            .Method("PausePlayer", &Probe::PausePlayer)
            .Method("StopPlayer", &Probe::StopPlayer)
            .Method("ResumePlayer", &Probe::ResumePlayer);
        r.Component<ChapterBase>("ChapterBase").Method("Controls", &ChapterBase::Controls);
        r.Component<ChapterScript>("ChapterScript")
            .Inherits<ChapterBase>()
            .Method("TriggerEvent", &ChapterScript::TriggerEvent);
        r.Component<Mover>("Mover");
    }

    void WriteFile(const std::string& relative, const std::string& text) {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void WriteResource(const std::string& relative, const std::string& text) {
        WriteFile("assets/resources/" + relative, text);
    }
    std::shared_ptr<Engine::AnimController> Controller(const std::string& path,
                                                       const std::string& json) {
        WriteResource(path + ".anim.json", json);
        return Engine::Resources::Load<Engine::AnimController>(path);
    }
    std::shared_ptr<Engine::TimelineAsset> Timeline(const std::string& path,
                                                    const std::string& json) {
        WriteResource(path + ".timeline.json", json);
        return Engine::Resources::Load<Engine::TimelineAsset>(path);
    }

    Engine::SceneObject& Object(const std::string& name, Engine::SceneObject* parent = nullptr) {
        return runtime->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    }
    // A probe object named "Probe" whose pausing calls act on `player`.
    Probe& MakeProbe(Engine::TimelinePlayer* player = nullptr) {
        Probe& p = Object("Probe").AddComponent<Probe>();
        p.player = Engine::Ref<Engine::TimelinePlayer>(player);
        return p;
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    std::filesystem::path root_;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::AnimationSystem* animation = nullptr;
};

inline void ExpectNear(const Engine::Vec3& a, const Engine::Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Rotations compared by what they do to the axes, so q and -q are the same.
inline void ExpectSameRotation(const Engine::Quat& a, const Engine::Quat& b, float tol = 1e-6f) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tol);
}

}  // namespace AnimTest
