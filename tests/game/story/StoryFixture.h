#pragma once
// A chapter scene as shipped, loaded headless with the real assets, the HUD and the line
// table: the story events it raises are logged, and the autoplay can play it from its start.
// Tests of the chapter scenes build on this.

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/autoplay/Autoplay.h"
#include "game/chapters/GameManager.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/dialogue/Lines.h"
#include "game/player/GameHints.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ShippedAssetsFixture.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"

namespace GameTest {

class StoryFixture : public ShippedAssetsFixture {
protected:
    void SetUp() override {
        ShippedAssetsFixture::SetUp();
        storyListener_ =
            Dusklore::GameManager::StoryEvent.AddListener([this](std::string script, int index) {
                events.push_back(script + " " + std::to_string(index));
            });
        runtime->sceneLoadStarted.push_back(
            [this](const std::string& name) { scenesStarted.push_back(name); });
    }
    void TearDown() override {
        bot.reset();
        Dusklore::GameManager::StoryEvent.RemoveListener(storyListener_);
        ShippedAssetsFixture::TearDown();
    }

    // Loads the scene at once and runs two frames so every Start has run; what the load
    // logged above info level is kept in `loadMessages`.
    void LoadChapter(const std::string& scene) {
        Engine::LogCapture capture;
        runtime->LoadSceneNow(scene);
        Frames(2);
        scenesStarted.clear();
        for (const auto& line : capture.Lines())
            if (line.first != Engine::LogLevel::Info) loadMessages += line.second + "\n";
    }

    // Plays `scene` from its start with the autoplay until `until` starts loading (or the
    // budget of frames runs out). Returns the bot's exit status; its records are in
    // bot->Records().
    int Autoplay(const std::string& scene, const std::string& until, uint64_t seed = 1,
                 int budget = 200000) {
        Dusklore::AutoplayOptions options;
        options.until = until;
        options.seed = seed;
        bot = std::make_unique<Dusklore::Autoplay>(*runtime, options, &botOut);
        runtime->LoadSceneNow(scene);
        Engine::HeadlessBackend backend;
        return bot->Run(backend, budget);
    }

    // Makes the autoplay for a run of `scene` up to `until` and loads the scene; the run is
    // then stepped with BotUntil.
    void StartBot(const std::string& scene, const std::string& until, uint64_t seed,
                  const std::string& mode = "first") {
        Dusklore::AutoplayOptions options;
        options.mode = mode;
        options.until = until;
        options.seed = seed;
        bot = std::make_unique<Dusklore::Autoplay>(*runtime, options, &botOut);
        runtime->LoadSceneNow(scene);
    }
    // Lets the autoplay play frame by frame until `done` holds; `each` runs after every frame.
    bool BotUntil(const std::function<bool()>& done, const std::function<void()>& each = {},
                  int maxFrames = 40000) {
        Engine::HeadlessBackend backend;
        backend.beforeFrame = [this](Engine::Runtime&, uint64_t) { bot->BeforeFrame(); };
        for (int i = 0; i < maxFrames && !done(); ++i) {
            backend.Run(*runtime, 1);
            if (each) each();
        }
        return done();
    }
    // The story records of the bot's run: events, and lines by id, in the order they came.
    std::vector<std::string> StoryRecords() const {
        std::vector<std::string> out;
        for (const std::string& r : bot->Records()) {
            if (r.rfind("event ", 0) == 0) out.push_back(r);
            if (r.rfind("line ", 0) == 0) out.push_back(r.substr(0, r.find(' ', 5)));
        }
        return out;
    }

    // The scene's object of that name, shown or hidden (none fails the test there).
    Engine::SceneObject* Object(const std::string& name) {
        Engine::SceneObject* found = nullptr;
        runtime->ForEachObject([&](Engine::SceneObject& o) {
            if (!found && o.name == name) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + name + " in the scene");
        return found;
    }

    Dusklore::PlayerManager* Player() { return Dusklore::PlayerManager::Instance(); }
    Dusklore::DialogueSystem* Dialogue() {
        return runtime->FindObjectOfType<Dusklore::DialogueSystem>();
    }
    bool Locked() {
        Dusklore::PlayerManager* p = Player();
        return p && p->movement->LookLocked() && p->movement->MovementLocked() &&
               !p->interact->IsInteractable();
    }

    // Plays on, pressing Space once each line stands whole, until `done` holds.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Dusklore::DialogueSystem* d = Dialogue();
            if (d && d->IsDialoging() && d->State() == 2)
                Script().Now().Tap(Engine::KeyCode::Space);
            Frames(1);
        }
        return done();
    }

    std::vector<std::string> events;  // "GameManager2 0", ... as TriggerEvent runs them
    std::vector<std::string> scenesStarted;
    std::string loadMessages;
    std::ostringstream botOut;
    std::unique_ptr<Dusklore::Autoplay> bot;

private:
    int storyListener_ = 0;
};

}  // namespace GameTest
