#pragma once
// A chapter scene as the game meets it: the HUD (kept across loads, with recording ads and
// analytics) made first, then small scene files written to the temporary assets: chapter 1's
// bedroom with its script, player, dialogue box, timeline player and hint list, its two
// cutscenes, and the scenes the chapters load next. Records, in order, the story events the
// chapter scripts run and the scenes that start loading.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../player/HudFixture.h"
#include "game/chapters/GameManager.h"
#include "game/chapters/GameManager1.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/dialogue/Lines.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/InteractObject.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/input/Input.h"
#include "platform/ui/TextLabel.h"

namespace GameTest {

inline constexpr const char* kFreePlayHint = "Find the door to the landing";

class ChapterFixture : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        UseServices();
        for (const char* role : {"SON", "MOM", "DAD"})
            for (int k = 1; k <= 3; ++k)
                WriteClip(std::string("Sounds/Voice/") + role + std::to_string(k));
        for (const char* next : {"GameScene2", "GameScene3", "MainMenu"}) WriteScene(next, {});
        storyListener =
            Dusklore::GameManager::StoryEvent.AddListener([this](std::string script, int index) {
                log.push_back("event " + script + " " + std::to_string(index));
                if (onEvent) onEvent(index);
            });
        runtime->sceneLoadStarted.push_back(
            [this](const std::string& name) { scenesStarted.push_back(name); });
    }
    void TearDown() override {
        Dusklore::GameManager::StoryEvent.RemoveListener(storyListener);
        HudFixture::TearDown();
    }

    void WriteJson(const std::string& relative, const Engine::Json& json) {
        WriteFile(relative, json.dump(2));
    }
    void WriteScene(const std::string& name, Engine::Json objects) {
        if (objects.is_null()) objects = Engine::Json::array();
        WriteJson("assets/scenes/" + name + ".json", {{"scene", name}, {"objects", objects}});
    }
    static Engine::Json Signal(double time, const char* component, const char* method) {
        return {{"time", time},
                {"target", "GameManager"},
                {"component", component},
                {"method", method}};
    }
    static Engine::Json Signal(double time, const char* component, const char* method, bool arg) {
        Engine::Json s = Signal(time, component, method);
        s["arg"] = arg;
        return s;
    }
    void WriteTimeline(const std::string& name, double duration, Engine::Json signals) {
        WriteJson(
            "assets/resources/Timeline/" + name + ".timeline.json",
            {{"duration", duration}, {"tracks", Engine::Json::array()}, {"signals", signals}});
    }
    static Engine::Json Id(const char* id) { return {{"ref", id}}; }

    // The bedroom. The opening cutscene stops for events 0 to 6 a fifth of a second apart and
    // hands the controls back with event 7; the bedroom door ends free play (event 8); the
    // closing cutscene "Scene2" hands back and raises event 9 at its end.
    void WriteChapter1(bool playOpening = true, bool forceAdAtEnd = true) {
        Engine::Json opening = Engine::Json::array({Signal(0, "GameManager", "Controls", false)});
        for (int e = 0; e < 7; ++e)
            opening.push_back(Signal(0.2 * (e + 1), "GameManager1", "TriggerEvent"));
        opening.push_back(Signal(1.6, "GameManager", "Controls", true));
        opening.push_back(Signal(1.6, "GameManager1", "TriggerEvent"));
        WriteTimeline("Opening", 3, opening);
        WriteTimeline("Scene2", 0.5,
                      Engine::Json::array({Signal(0, "GameManager", "Controls", false),
                                           Signal(0.5, "GameManager", "Controls", true),
                                           Signal(0.5, "GameManager1", "TriggerEvent")}));

        Engine::Json hints = Engine::Json::array({{{"Index", 0}, {"hint", kFreePlayHint}}});
        Engine::Json manager = {{"id", "gm"},
                                {"name", "GameManager"},
                                {"components",
                                 {{{"type", "GameManager1"},
                                   {"fields",
                                    {{"PlayForceTimerAdAtTimelineEnd", forceAdAtEnd},
                                     {"director", Id("director")},
                                     {"dialogueSystem", Id("dialogue")}}}},
                                  {{"type", "GameHints"}, {"fields", {{"m_Hints", hints}}}}}}};
        Engine::Json director = {
            {"id", "director"},
            {"name", "Director"},
            {"components",
             {{{"type", "TimelinePlayer"},
               {"fields", {{"timeline", "Timeline/Opening"}, {"playOnStart", playOpening}}}}}}};
        Engine::Json dialogue = {{"id", "dialogue"},
                                 {"name", "Dialogue"},
                                 {"components",
                                  {{{"type", "AudioSource"}},
                                   {{"type", "DialogueSystem"},
                                    {"fields",
                                     {{"background", Id("box")},
                                      {"source", Id("dialogue")},
                                      {"_text", Id("text")},
                                      {"loadSpeed", 0.01}}}}}},
                                 {"children",
                                  {{{"id", "box"},
                                    {"name", "Background"},
                                    {"components", {{{"type", "Image"}, {"enabled", false}}}},
                                    {"children",
                                     {{{"id", "text"},
                                       {"name", "Text"},
                                       {"components", {{{"type", "TextLabel"}}}}}}}}}}};
        Engine::Json player = {
            {"id", "player"},
            {"name", "Player"},
            {"components",
             {{{"type", "PlayerMovement"}, {"fields", {{"cam", Id("eye")}}}},
              {{"type", "PlayerInteract"}, {"fields", {{"cam", Id("eye")}}}},
              {{"type", "PlayerManager"},
               {"fields",
                {{"movement", Id("player")},
                 {"interact", Id("player")},
                 {"cam", Id("eye")},
                 {"arrPos", Id("arrPos")},
                 {"arrEye", Id("arrEye")},
                 {"arrLookDir", Id("arrLook")}}}}}},
            {"children", {{{"id", "eye"}, {"name", "Eye"}, {"position", {0, 1.15, 0}}}}}};
        // Beside the bed, looking along +X (a yaw of 90 degrees).
        Engine::Json arrange = {
            {"id", "arrPos"},
            {"name", "ArrangePoint"},
            {"position", {3, 0, 4}},
            {"children",
             {{{"id", "arrEye"}, {"name", "Eye"}, {"position", {0, 1.2, 0}}},
              {{"id", "arrLook"}, {"name", "Look"}, {"position", {1, 1.2, 0}}}}}};
        Engine::Json door = {{"name", "BedroomDoor"},
                             {"components",
                              {{{"type", "InteractObject"},
                                {"fields",
                                 {{"action",
                                   {{{"target", Id("gm")},
                                     {"component", "GameManager1"},
                                     {"method", "TriggerEvent"}}}}}}}}}};
        WriteScene("GameScene1",
                   Engine::Json::array({manager, director, dialogue, player, arrange, door}));
    }

    void LoadScene(const std::string& name) {
        runtime->LoadSceneNow(name);
        Frames(1);
    }

    Dusklore::GameManager1* Chapter() { return Dusklore::GameManager1::Instance.Get(); }
    Dusklore::PlayerManager* Player() { return Dusklore::PlayerManager::Instance(); }
    // None once the chapter's scene is gone.
    Dusklore::DialogueSystem* Dialogue() {
        return Chapter() ? Chapter()->dialogueSystem.Get() : nullptr;
    }
    Engine::TimelinePlayer* Director() { return Chapter() ? Chapter()->director.Get() : nullptr; }

    // Look, movement and interaction all locked, or all free.
    bool PlayerLocked() {
        auto* p = Player();
        return p->movement->LookLocked() && p->movement->MovementLocked() &&
               !p->interact->IsInteractable();
    }
    bool PlayerFree() {
        auto* p = Player();
        return !p->movement->LookLocked() && !p->movement->MovementLocked() &&
               p->interact->IsInteractable();
    }

    // Line `id` as the dialogue box shows it once typed out: the speaker's label, then the
    // text, in English.
    static std::string Shown(int id) {
        std::string cell = Dusklore::Lines::Cell(0, id);
        size_t bar = cell.find('|');
        if (bar == std::string::npos) return "SON\n" + cell;
        return Dusklore::DialogueSystem::GetRole(cell.substr(0, bar)) + "\n" + cell.substr(bar + 1);
    }

    // Plays on as a player would, dismissing every line once it is shown whole and logging
    // it, until `done` holds; false if that took more than `maxFrames`.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Dusklore::DialogueSystem* d = Dialogue();
            if (d && d->IsDialoging() && d->State() == 2) {
                std::string text = d->_text->Text();
                const std::string tail = "<color=#00000000>";
                if (text.size() >= tail.size() &&
                    text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
                    text.resize(text.size() - tail.size());
                log.push_back("line " + text);
                if (Director()->State() != Engine::PlayState::Paused) ++linesWhileCutsceneRan;
                Script().Now().Tap(Engine::KeyCode::Space);
            }
            Frames(1);
        }
        return done();
    }

    std::vector<std::string> log;
    std::vector<std::string> scenesStarted;
    std::function<void(int)> onEvent;  // runs as each event is logged, before the event itself
    int linesWhileCutsceneRan = 0;
    int storyListener = 0;
};

}  // namespace GameTest
