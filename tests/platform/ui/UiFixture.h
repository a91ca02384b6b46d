/*
 * Builds a fresh runtime for each test on a temporary directory and drives it frame by frame,
 * without a window or real devices. A test sets the screen, builds objects or loads a scene, steps
 * a frame, then clicks or taps and reads what the listeners recorded. Input goes through the
 * script and takes effect as frames are stepped, so the press helpers step by themselves. The raw
 * pointers here are borrowed from the runtime's parts and are usable between SetUp and TearDown.
 */
#pragma once
// A headless runtime with the input layer, a script of the player's devices and the UI, a
// screen whose size the test sets, and builders for canvases, panels and buttons. Presses go
// in as the devices' own events at the laid-out centres of what the test presses.

#include <gmock/gmock.h>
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
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace UiTest {

using Engine::Vec2;

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the test name
        // separates tests within one. Whatever an earlier run left under the same name is removed
        // first.
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-ui-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        // Runs again before each test on the global registry, so registering the same types
        // repeatedly has to work.
        Engine::RegisterCoreTypes(Engine::Registry::Global());
        Engine::RegisterUiTypes(Engine::Registry::Global());

        Engine::RuntimeOptions o;
        // These directories lie under root_, so TearDown removes what the runtime writes there.
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = root_ / "assets";
        o.runStartHooks = false;
        auto services = std::make_unique<Engine::HeadlessAppServices>();
        // The pointer is taken before ownership moves into the options; afterwards the local
        // unique_ptr is null. SetScreen needs it to change the size later.
        services_ = services.get();
        o.services = std::move(services);
        runtime = std::make_unique<Engine::Runtime>(std::move(o));
        Engine::AddInput(*runtime);
        script = &Engine::AddScriptedInput(*runtime);
        ui = &Engine::AddUi(*runtime);
    }
    void TearDown() override {
        // The runtime goes first, so it is no longer there to use its directories when they are
        // deleted. The fixture's other members still exist then, which matters to listeners that
        // captured this.
        runtime.reset();
        std::filesystem::remove_all(root_);
    }

    void SetScreen(int width, int height) {
        services_->screenWidth = width;
        services_->screenHeight = height;
    }
    // A fixed step of a sixtieth of a second makes timing depend on the number of frames and not
    // on the clock.
    void Step(int frames = 1) { runtime->StepFrames(frames, 1.0f / 60.0f); }

    Engine::SceneObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        Engine::SceneObject& o = runtime->CreateObject(name);
        Engine::Canvas& c = o.AddComponent<Engine::Canvas>();
        c.sortingOrder = sortingOrder;
        return o;
    }
    // A fixed-size rect pinned at `anchor` of its parent, its centre `position` from there.
    Engine::SceneObject& MakeRect(const std::string& name, Engine::SceneObject& parent, Vec2 anchor,
                                  Vec2 position, Vec2 size) {
        Engine::SceneObject& o = runtime->CreateObject(name, &parent.GetTransform());
        Engine::RectTransform& r = o.AddComponent<Engine::RectTransform>();
        r.SetAnchor(anchor);
        // The position is relative to the anchor. Because the anchor is a single point and not a
        // stretch, sizeDelta is the full size.
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return o;
    }
    Engine::SceneObject& MakePanel(const std::string& name, Engine::SceneObject& parent,
                                   Vec2 position, Vec2 size, Engine::Color color = {1, 1, 1, 1}) {
        Engine::SceneObject& o = MakeRect(name, parent, {0.5f, 0.5f}, position, size);
        o.AddComponent<Engine::Image>().color = color;
        return o;
    }
    // A button whose clicks are appended to `clicks` by name.
    Engine::Button& MakeButton(const std::string& name, Engine::SceneObject& parent, Vec2 position,
                               Vec2 size = {200, 80}) {
        Engine::SceneObject& o = MakePanel(name, parent, position, size);
        Engine::Button& b = o.AddComponent<Engine::Button>();
        // The name is captured as a copy, as the caller's string may be gone by the time of a
        // click.
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // The object must have a RectTransform; the result is dereferenced without a check.
    Vec2 CenterOf(Engine::SceneObject& o) {
        return Engine::ScreenCenterOf(*o.GetComponent<Engine::RectTransform>());
    }
    // A mouse press and release at two points, a frame each.
    void MouseClick(Vec2 down, Vec2 up) {
        // Press and release are a frame apart so that the UI sees both states. Two different
        // points let a test let go away from where it pressed.
        script->Now().PressPrimary(down);
        Step();
        script->Now().ReleasePrimary(up);
        Step();
    }
    void MouseClick(Vec2 at) { MouseClick(at, at); }
    // The same finger id begins and ends the touch, which is what ties the two events together.
    void Tap(Vec2 at, int64_t finger = 1) {
        script->Now().TouchBegin(finger, at);
        Step();
        script->Now().TouchEnd(finger, at);
        Step();
    }

    std::filesystem::path root_;
    Engine::HeadlessAppServices* services_ = nullptr;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::ScriptedInput* script = nullptr;
    Engine::UiSystem* ui = nullptr;
    // Filled by the listeners of MakeButton in the order of the clicks; a button clicked twice
    // appears twice.
    std::vector<std::string> clicks;
};

}  // namespace UiTest
