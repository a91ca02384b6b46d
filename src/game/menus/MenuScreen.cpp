/*
 * Starts scene loads as routines and sends ad and analytics requests out by two paths: first a
 * static event on GameControlManager, then the service's own singleton inside a guard. The request
 * functions return without reporting success, so a caller's sequence goes on either way. The
 * Require functions do the opposite and throw when their singleton is absent.
 */
#include "game/menus/MenuScreen.h"

#include <stdexcept>

#include "ads/AdsManager.h"
#include "analytics/TrevikAnalytics.h"
#include "game/player/GameControlManager.h"
#include "game/player/WatchAdController.h"
#include "platform/input/Input.h"

namespace Dusklore {
namespace {

// An absent service is thrown from inside the lambda, so it ends in the same log line as one that
// fails during its call. The exception's own text is dropped.
template <class F>
void Guarded(const char* failureLine, F&& call) {
    try {
        call();
    } catch (...) {
        Engine::Log::Info(failureLine);
    }
}

}  // namespace

void MenuScreen::SceneLoad(const std::string& scene, float delay) {
    StartRoutine(LoadingScene(scene, delay));
}

// The scene name is taken by value because the coroutine outlives the caller's string once it
// suspends.
Engine::Routine MenuScreen::LoadingScene(std::string scene, float delay) {
    ShowCover();
    // No wait at all for 0: a paused game going home must not sit out a frame first.
    if (delay > 0) co_await Engine::WaitSeconds(delay);
    _operation = Engine::SceneManager::LoadSceneAsync(scene);
    if (!_operation) co_return;
    while (!_operation->IsDone()) co_await Engine::NextFrame();
}

void MenuScreen::RequestInterstitial() {
    // Sent before the guarded call, so listeners hear of the request even with no ads instance.
    GameControlManager::adRequested.Invoke("inter");
    Guarded("No Ad", [] {
        auto* ads = TrevikAds::AdsManager::Instance();
        if (!ads) throw std::runtime_error("no ads orchestrator");
        ads->ShowAds();
    });
}

void MenuScreen::RequestRewarded() {
    GameControlManager::adRequested.Invoke("rewarded");
    Guarded("No RwAd", [] {
        auto* ads = TrevikAds::AdsManager::Instance();
        if (!ads) throw std::runtime_error("no ads orchestrator");
        // Nothing here waits for the outcome.
        ads->ShowRewardedAds();
    });
}

void MenuScreen::SendAnalytics(const std::string& text) {
    GameControlManager::analyticsRequested.Invoke(text);
    Guarded("No Analytic", [&] {
        auto* analytics = TrevikAnalytics::Instance();
        if (!analytics) throw std::runtime_error("no analytics");
        analytics->LogEvent(text);
    });
}

bool PointerWentDown() {
    if (Engine::Input::GetMouseButtonDown(0)) return true;
    // Began holds only for a new touch, so a finger kept down is not counted again.
    for (int i = 0; i < Engine::Input::TouchCount(); ++i)
        if (Engine::Input::GetTouch(i).phase == Engine::TouchPhase::Began) return true;
    return false;
}

GameControlManager& RequireHud() {
    GameControlManager* hud = GameControlManager::Instance();
    if (!hud)
        throw Engine::MissingReferenceError("no gameplay HUD (GameControlManager) in the run");
    return *hud;
}

WatchAdController& RequireAdPacing() {
    WatchAdController* pacing = WatchAdController::Instance();
    if (!pacing) throw Engine::MissingReferenceError("no ad pacing (WatchAdController) in the run");
    return *pacing;
}

}  // namespace Dusklore
