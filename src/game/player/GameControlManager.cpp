/*
 * Keeps the HUD's groups in step with cutscenes, dialogues and the options panel, and passes ad
 * and analytics requests on to outside services. The cutscene and dialogue flags are shared state:
 * each status method reads or sets them so that the end of one situation doesn't undo another
 * still running. Requests first go to the listeners, then to the service inside a guard that turns
 * a failure into a log line.
 */
#include "game/player/GameControlManager.h"

#include "ads/AdsManager.h"
#include "analytics/TrevikAnalytics.h"
#include "game/player/WatchAdController.h"

namespace Dusklore {
namespace {

// Runs an outside-service call; any error, an absent service included, becomes one log line.
template <class F>
void Guarded(const char* failureLine, F&& call) {
    try {
        call();
    } catch (...) {
        Engine::Log::Info(failureLine);
    }
}

// Throws when there is no ads manager, so it belongs inside Guarded, where a missing service ends
// like any other failure.
TrevikAds::AdsManager& Ads() {
    auto* ads = TrevikAds::AdsManager::Instance();
    if (!ads) throw std::runtime_error("no ads orchestrator");
    return *ads;
}

}  // namespace

void GameControlManager::Awake() {
    Singleton::Awake();
    Engine::Runtime::Current().KeepAcrossLoads(Owner());
}

void GameControlManager::GameControlsStatus(bool value) {
    container->SetActive(value);
}

// Zero alpha alone would leave the controls catching presses unseen, so their input is switched
// along with their look.
void GameControlManager::SetGroups(bool shown, bool controlsUsable) {
    Controls->alpha = shown ? 1.0f : 0.0f;
    Hud->alpha = shown ? 1.0f : 0.0f;
    Controls->interactable = controlsUsable;
    Controls->blocksRaycasts = controlsUsable;
}

void GameControlManager::ControlsStatus(bool status) {
    isTimelinePlaying = !status;
    SetGroups(status, status);
    if (WatchAdController* pacing = WatchAdController::Instance()) pacing->isActive = status;
}

void GameControlManager::NextbtnStatus(bool status) {
    _isDialoging = status;
    NextBtn->SetActive(status);
    // During a cutscene the groups stay hidden. Without this return, a dialogue ending inside one
    // would bring the controls back over it.
    if (isTimelinePlaying) return;
    SetGroups(!status, !status);
}

void GameControlManager::CheckOptionsPanelStatus(bool status) {
    // Objects are switched here rather than alphas, so the group visibility a cutscene or dialogue
    // has set is still there when the panel closes.
    Cfg->SetActive(!status);
    Hud->Owner().SetActive(!status);
    // The open panel sits on a camera canvas, under the HUD's overlay: the invisible look
    // area would otherwise take the presses meant for the panel's buttons.
    const bool usable = !status && !isTimelinePlaying && !_isDialoging;
    // Closing the panel in the middle of a dialogue or cutscene leaves the controls unusable; the
    // end of that situation turns them on again.
    Controls->interactable = usable;
    Controls->blocksRaycasts = usable;
}

void GameControlManager::Analytics(const std::string& str) {
    analyticsRequested.Invoke(str);
    // Held in a local because Guarded takes a bare pointer, which must stay valid until the call
    // has returned or failed.
    std::string line = "No Analytics " + str;
    Guarded(line.c_str(), [&] {
        auto* analytics = TrevikAnalytics::Instance();
        if (!analytics) throw std::runtime_error("no analytics");
        analytics->LogEvent(str);
    });
}

void GameControlManager::ShowAds() {
    adRequested.Invoke("inter");
    Guarded("No Ads", [] { Ads().ShowAds(); });
}

void GameControlManager::RewardedAds() {
    adRequested.Invoke("rewarded");
    Guarded("No Rewarded Ad", [] { Ads().ShowRewardedAds(); });
}

void GameControlManager::BannerRefresh() {
    adRequested.Invoke("banner");
    // "BannerRefresh" in the log marks a failure and "BannerRefreshed" a success; the second is
    // written only if ShowBanner returns without throwing.
    Guarded("BannerRefresh", [] {
        Ads().ShowBanner();
        Engine::Log::Info("BannerRefreshed");
    });
}

void GameControlsSpawner::OnRuntimeInitialized(Engine::Runtime& runtime) {
    auto tmpl = Engine::Resources::Load<Engine::Template>("GameControlsManager");
    if (tmpl) {
        runtime.Instantiate(*tmpl);
    } else {
        Engine::Log::Error(
            "the template \"GameControlsManager\" is missing from the packaged resources");
    }
    Engine::Log::Info("GameControlsManager is Loaded");
}

// Tied to the panel's own activation, so the HUD follows whichever key or button opened it.
void OptionsPanelController::OnEnable() {
    if (auto* hud = GameControlManager::Instance()) hud->CheckOptionsPanelStatus(true);
}

void OptionsPanelController::OnDisable() {
    if (auto* hud = GameControlManager::Instance()) hud->CheckOptionsPanelStatus(false);
}

}  // namespace Dusklore
