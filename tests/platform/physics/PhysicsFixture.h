#pragma once
// A headless runtime with the physics world, helpers that build bodies and colliders in code,
// and a component that writes down every contact notification it hears.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace PhysicsTest {

// Notes "Hook other" into `log`, with the physics step it came in, when the other collider's
// object carries `onlyTag` (any object when empty).
class ContactLog : public Engine::Component {
public:
    struct Entry {
        std::string what;
        uint64_t step;
        Engine::Vec3 position;  // of this component's object, as it heard it
    };

    void OnTriggerEnter(Engine::Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Engine::Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Engine::Collider& other) override { Note("Exit", other); }
    void OnCollisionEnter(Engine::Collider& other) override { Note("Collision", other); }

    int Count(const std::string& hook) const {
        int n = 0;
        for (const auto& e : log) n += e.what.rfind(hook + " ", 0) == 0;
        return n;
    }
    // The log without Stay lines, which tests count separately.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.what.rfind("Stay ", 0) != 0) out.push_back(e.what);
        return out;
    }
    const Entry* First(const std::string& hook) const {
        for (const auto& e : log)
            if (e.what.rfind(hook + " ", 0) == 0) return &e;
        return nullptr;
    }

    std::string onlyTag;
    std::vector<Entry> log;

private:
    void Note(const char* hook, Engine::Collider& other) {
        if (!onlyTag.empty() && !other.Owner().CompareTag(onlyTag)) return;
        auto* world = Engine::Runtime::Current().GetSubsystem<Engine::PhysicsWorld>();
        log.push_back({std::string(hook) + " " + other.Owner().name, world->StepCount(),
                       GetTransform().Position()});
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-physics-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        Engine::RegisterCoreTypes(Engine::Registry::Global());
        Engine::RegisterPhysicsTypes(Engine::Registry::Global());
        Engine::RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = root_ / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Engine::Runtime>(std::move(o));
        world = &Engine::AddPhysics(*runtime);
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    Engine::SceneObject& Object(const std::string& name, Engine::Vec3 position) {
        Engine::SceneObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(position);
        return o;
    }
    Engine::BoxCollider& Box(const std::string& name, Engine::Vec3 position, Engine::Vec3 size,
                             bool trigger = false) {
        auto& box = Object(name, position).AddComponent<Engine::BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    // A floor whose top is at y = 0.
    Engine::BoxCollider& Floor() { return Box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }
    // A ball that flies at `velocity` with no gravity.
    Engine::Rigidbody& Ball(const std::string& name, Engine::Vec3 position, Engine::Vec3 velocity,
                            float radius = 0.5f) {
        Engine::SceneObject& o = Object(name, position);
        o.AddComponent<Engine::SphereCollider>().radius = radius;
        auto& rb = o.AddComponent<Engine::Rigidbody>();
        rb.useGravity = false;
        rb.SetVelocity(velocity);
        return rb;
    }
    // An upright capsule of the player's proportions: radius 0.4, 1.8 tall.
    Engine::Rigidbody& Capsule(const std::string& name, Engine::Vec3 position) {
        Engine::SceneObject& o = Object(name, position);
        auto& capsule = o.AddComponent<Engine::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        return o.AddComponent<Engine::Rigidbody>();
    }

    // Frames of exactly one physics step each.
    void Steps(int n) { runtime->StepFrames(n, 0.02f); }

    std::filesystem::path root_;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::PhysicsWorld* world = nullptr;
};

}  // namespace PhysicsTest
