/*
 * Hides the HUD container and stops the ad pacing before it starts the timed load.
 */
#include "game/menus/SplashScreenManager.h"

#include "game/player/GameControlManager.h"
#include "game/player/WatchAdController.h"

namespace Dusklore {

void SplashScreenManager::Start() {
    RequireHud().container->SetActive(false);
    RequireAdPacing().isActive = false;
    SceneLoad("MainMenu", Wait);
}

}  // namespace Dusklore
