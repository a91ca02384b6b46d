#pragma once
// The front end as the game meets it: the HUD of HudFixture (kept across loads, with
// recording ads and analytics), the "Click" and "Tape" effects, and small scene files
// written to the temporary assets the way the menu scenes are authored. Records the scenes
// that start loading, and presses buttons where they are laid out, through the player's
// devices.

#include <algorithm>
#include <string>
#include <vector>

#include "../player/HudFixture.h"
#include "platform/core/AppServices.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace GameTest {

using Engine::Json;

class MenuFixture : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        WriteClip("Sounds/SFX/Click");
        WriteClip("Sounds/SFX/Tape");
        runtime->sceneLoadStarted.push_back(
            [this](const std::string& name) { loads.push_back(name); });
    }

    void WriteJson(const std::string& relative, const Json& json) {
        WriteFile(relative, json.dump(2));
    }
    void WriteScene(const std::string& name, Json objects) {
        if (objects.is_null()) objects = Json::array();
        WriteJson("assets/scenes/" + name + ".json", {{"scene", name}, {"objects", objects}});
    }
    void LoadScene(const std::string& name) {
        runtime->LoadSceneNow(name);
        Frames(1);
        loads.clear();  // only the loads the scene itself starts
    }

    static Json Id(const char* id) { return {{"ref", id}}; }
    static Json Call(const char* target, const char* component, const char* method) {
        return {{"target", Id(target)}, {"component", component}, {"method", method}};
    }
    template <class A>
    static Json Call(const char* target, const char* component, const char* method, A arg) {
        Json call = Call(target, component, method);
        call["arg"] = arg;
        return call;
    }
    static Json Stretch() {
        return {{"type", "RectTransform"},
                {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}};
    }
    // A 300x80 button at `position` (canvas units from the middle) whose press makes `call`.
    static Json ButtonObject(const std::string& name, Engine::Vec2 position, Json call,
                             const char* id = nullptr) {
        Json o = {
            {"name", name},
            {"components",
             Json::array(
                 {{{"type", "RectTransform"},
                   {"fields",
                    {{"anchoredPosition", {position.x, position.y}}, {"sizeDelta", {300, 80}}}}},
                  {{"type", "Image"}, {"fields", {{"color", "#303030FF"}}}},
                  {{"type", "Button"}, {"fields", {{"onClick", Json::array({call})}}}}})}};
        if (id) o["id"] = id;
        return o;
    }
    static Json Canvas(const char* name, Json children) {
        return {{"name", name},
                {"components", Json::array({{{"type", "Canvas"}}})},
                {"children", children}};
    }
    // An object playing effects: an audio source and the effects manager on it.
    static Json SfxObject(const char* id, const char* name, Json screen) {
        return {{"id", id},
                {"name", name},
                {"components",
                 Json::array({{{"type", "AudioSource"}}, {{"type", "SfxManager"}}, screen})}};
    }

    Engine::Vec2 CenterOf(const std::string& path) {
        Engine::SceneObject* o = runtime->Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {-1, -1};
        return Engine::ScreenCenterOf(*o->GetComponent<Engine::RectTransform>());
    }
    // A mouse click (press and release in one frame) where the object is laid out.
    void Click(const std::string& path) {
        Script().Now().Click(CenterOf(path));
        Frames(1);
    }
    void Press(Engine::KeyCode key) {
        Script().Now().Tap(key);
        Frames(1);
    }
    void Seconds(float s) { runtime->Simulate(s); }

    int Plays(const std::string& effect) {
        const std::string path = "Sounds/SFX/" + effect;
        const auto& plays = Audio().Plays();
        return static_cast<int>(
            std::count_if(plays.begin(), plays.end(),
                          [&](const Engine::PlayRecord& p) { return p.clipPath == path; }));
    }
    Engine::HeadlessAppServices& App() {
        return dynamic_cast<Engine::HeadlessAppServices&>(runtime->Services());
    }

    std::vector<std::string> loads;
};

}  // namespace GameTest
