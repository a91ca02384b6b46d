/*
 * Switches the game controls and ad pacing on before placing the player, then reports the visit.
 */
#include "game/menus/Gallery.h"

#include "game/player/GameControlManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/WatchAdController.h"

namespace Dusklore {

void Gallery::Start() {
    RequireHud().GameControlsStatus(true);
    RequireAdPacing().isActive = true;
    playerManager->ArrangePlayer();
    Analytics("Gallery");
}

}  // namespace Dusklore
