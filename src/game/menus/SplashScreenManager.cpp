/*
 * Puts the HUD and the ad countdown away, then runs one routine that loads the main menu at a
 * deadline or on a press; Update records the press in a flag the routine polls.
 */
#include "game/menus/SplashScreenManager.h"

#include "game/player/GameControlManager.h"
#include "game/player/WatchAdController.h"
#include "platform/input/Input.h"

namespace Dusklore {

void SplashScreenManager::Start() {
    RequireHud().container->SetActive(false);
    RequireAdPacing().isActive = false;
    // Read before the write below, which creates the key and would otherwise make the first launch
    // skippable too.
    _skippable = Engine::Settings::HasKey(SeenKey);
    Engine::Settings::SetInt(SeenKey, 1);
    StartRoutine(Waiting());
}

void SplashScreenManager::Update() {
    if (_skippable && Engine::Input::AnyPressThisFrame()) _skip = true;
}

Engine::Routine SplashScreenManager::Waiting() {
    co_await Engine::WaitUntil([this, until = Engine::Time::GameTime() + Wait] {
        return _skip || Engine::Time::GameTime() >= until;
    });
    SceneLoad("MainMenu", 0);
}

}  // namespace Dusklore
