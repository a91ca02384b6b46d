#include "game/chapters/GameManager10.h"

#include "game/framework/SettingsKeys.h"
#include "game/player/GameControlManager.h"
#include "game/player/WatchAdController.h"
#include "platform/input/Input.h"

namespace Dusklore {

void GameManager10::Start() {
    Engine::Input::SetCursorLock(true);
    // The ending is watched, not played: no stick, buttons or hint over it.
    if (auto* hud = GameControlManager::Instance()) hud->GameControlsStatus(false);
}

void GameManager10::Update() {
    // The same skip as the splash's.
    if (credits && credits->ActiveInHierarchy() && Engine::Input::AnyPressThisFrame()) End();
}

void GameManager10::StopTimerAd() {
    GameControlManager* hud = GameControlManager::Instance();
    if (!hud) return;
    WatchAdController& pacing = *hud->adController;
    pacing.ResetTimer();
    pacing.isActive = false;
}

void GameManager10::End() {
    // A skip and the roll's own end in one frame leave once.
    if (_ended) return;
    _ended = true;
    if (auto* hud = GameControlManager::Instance()) hud->RewardedAds();
    Engine::Settings::DeleteKey(SettingsKeys::GameProgress);
    Engine::SceneManager::LoadScene("MainMenu");
}

}  // namespace Dusklore
