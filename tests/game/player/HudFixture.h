#pragma once
// The gameplay HUD built in code, with an ads orchestrator and an analytics facade that only
// record what they were asked, so tests see every request the HUD passes on.

#include <string>
#include <vector>

#include "../GameFixture.h"
#include "ads/AdsManager.h"
#include "analytics/TrevikAnalytics.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameHints.h"
#include "game/player/WatchAdController.h"
#include "platform/ui/CanvasGroup.h"

namespace GameTest {

// What the recording orchestrator and facade were asked, in order.
struct AdCalls {
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
    std::vector<std::string> calls;
};
struct AnalyticsCalls {
    std::vector<std::string> events;
};

// The orchestrator with its requests recorded instead of served (and no start sequence).
class RecordingAds : public TrevikAds::AdsManager {
public:
    void Start() override {}
    void ShowAds() override { log->calls.push_back("inter"); }
    void ShowRewardedAds() override { log->calls.push_back("rewarded"); }
    void ShowRewardedAds(std::function<void()>) override { log->calls.push_back("rewarded"); }
    void ShowBanner() override { log->calls.push_back("banner"); }
    AdCalls* log = nullptr;
};

// The facade with the texts it was given recorded (unfiltered, as the wrappers pass them).
class RecordingAnalytics : public TrevikAnalytics {
public:
    void Start() override {}
    void LogEvent(const std::string& text) override { log->events.push_back(text); }
    AnalyticsCalls* log = nullptr;
};

class HudFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        using namespace Engine;
        SceneObject& hudObject = runtime->CreateObject("HUD");
        SceneObject& container = Child(hudObject, "Container");
        SceneObject& controls = Child(container, "Controls");
        SceneObject& hudGroup = Child(container, "Hud");
        SceneObject& cfg = Child(hudGroup, "OptionsButton");
        SceneObject& next = Child(container, "NextButton");
        next.SetActive(false);
        SceneObject& timer = Child(container, "TimerPanel");
        SceneObject& timerText = Child(timer, "Text");
        pacing = &hudObject.AddComponent<Dusklore::WatchAdController>();
        pacing->TimerPanel = &timer;
        pacing->m_TimerTxt = &timerText.AddComponent<TextLabel>();
        hud = &hudObject.AddComponent<Dusklore::GameControlManager>();
        hud->container = &container;
        hud->Controls = &controls.AddComponent<CanvasGroup>();
        hud->Hud = &hudGroup.AddComponent<CanvasGroup>();
        hud->Cfg = &cfg;
        hud->NextBtn = &next;
        hud->adController = pacing;

        SceneObject& panel = Child(hudGroup, "HintPanel");
        SceneObject& hintText = Child(panel, "HintText");
        SceneObject& hintButton = Child(hudGroup, "HintButton");
        hints = &hudObject.AddComponent<Dusklore::GameHintManager>();
        hints->HintContainer = &panel.GetTransform();
        hints->m_HintText = &hintText.AddComponent<TextLabel>();
        hints->m_HintButton = &hintButton.AddComponent<Button>();
        hints->ResetHint();
        runtime->StepFrames(1);
    }
    // Stands the recording orchestrator and facade in, on a kept object of their own.
    void UseServices() {
        Engine::SceneObject& root = runtime->CreateObject("TrevikAds");
        runtime->KeepAcrossLoads(root);
        root.AddComponent<RecordingAds>().log = &ads;
        root.AddComponent<RecordingAnalytics>().log = &analytics;
    }
    Engine::SceneObject& Child(Engine::SceneObject& parent, const std::string& name) {
        return runtime->CreateObject(name, &parent.GetTransform());
    }

    Dusklore::GameControlManager* hud = nullptr;
    Dusklore::WatchAdController* pacing = nullptr;
    Dusklore::GameHintManager* hints = nullptr;
    AdCalls ads;
    AnalyticsCalls analytics;
};

}  // namespace GameTest
