#pragma once
// A runtime with the UI and the render system over a scene built in code: a camera, boxes,
// lamps, the scene's air, a filter volume. Headless unless the test attaches the shared GL
// test renderer, whose window is kTestWidth x kTestHeight; the application's screen is set
// to the same size so the picture fills the window. Resource files the test needs are
// written under a fresh assets folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraEffect.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/rig/RigTypes.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace RenderTest {

using Engine::Vec3;

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;  // the GL test window's size
    static constexpr int kHeight = 90;

    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-render-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        Engine::Registry& r = Engine::Registry::Global();
        Engine::RegisterCoreTypes(r);
        Engine::RegisterUiTypes(r);
        Engine::RegisterRigTypes(r);
        Engine::RegisterRenderTypes(r);

        Engine::RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = AssetsDir();
        o.runStartHooks = false;
        auto services = std::make_unique<Engine::HeadlessAppServices>();
        services->screenWidth = kWidth;
        services->screenHeight = kHeight;
        services_ = services.get();
        o.services = std::move(services);
        runtime = std::make_unique<Engine::Runtime>(std::move(o));
        Engine::AddUi(*runtime);
        render = &Engine::AddRender(*runtime, nullptr);
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    // Where the runtime finds scenes and resources.
    virtual std::filesystem::path AssetsDir() const { return root_ / "assets"; }

    void Step(int frames = 1) { runtime->StepFrames(frames, 1.0f / 60.0f); }

    // Writes assets/resources/<path> (path with its extension).
    void WriteResource(const std::string& path, const std::string& text) {
        std::filesystem::path file = root_ / "assets" / "resources" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void WriteScene(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "assets" / "scenes" / (name + ".json")) << text;
    }

    // A camera at `position` looking at `target`, tagged as the main one unless told not.
    Engine::Camera& MakeCamera(const std::string& name, Vec3 position, Vec3 target,
                               bool main = true) {
        Engine::SceneObject& o = runtime->CreateObject(name);
        if (main) o.tag = Engine::Camera::MainTag;
        o.GetTransform().SetPosition(position);
        o.GetTransform().LookAt(target);
        return o.AddComponent<Engine::Camera>();
    }
    Engine::MeshRenderer& MakeBox(const std::string& name, Vec3 position, Vec3 scale,
                                  Engine::Color color = {0.8f, 0.8f, 0.8f, 1}) {
        Engine::SceneObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        Engine::MeshRenderer& r = o.AddComponent<Engine::MeshRenderer>();
        r.mesh = Engine::MeshKind::Box;
        r.surface.color = color;
        r.surface.roughness = 1;
        return r;
    }
    Engine::Light& MakeLamp(Vec3 position, float range, float intensity,
                            Engine::Color color = {1, 0.85f, 0.6f, 1}) {
        Engine::SceneObject& o = runtime->CreateObject("Lamp");
        o.GetTransform().SetPosition(position);
        Engine::Light& l = o.AddComponent<Engine::Light>();
        l.type = Engine::LightType::Point;
        l.range = range;
        l.intensity = intensity;
        l.color = color;
        return l;
    }

    Engine::HeadlessAppServices* services_ = nullptr;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::RenderSystem* render = nullptr;
    std::filesystem::path root_;
};

// Writes down the visibility notifications its object hears, in order, into a shared log.
class SightLog : public Engine::Component {
public:
    void OnBecameVisible() override { Note("visible"); }
    void OnBecameInvisible() override { Note("invisible"); }

    std::vector<std::string>* log = nullptr;
    std::string label;

private:
    void Note(const char* what) {
        if (log) log->push_back(label + " " + what);
    }
};

}  // namespace RenderTest
