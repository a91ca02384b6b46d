/*
 * Combines the time scale, the player's movement and the HUD's state into one yes or no. A missing
 * player, movement component or HUD counts as no, so callers can ask at any moment, even between
 * scenes.
 */
#include "game/player/FreePlay.h"

#include "game/player/GameControlManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"

namespace Dusklore {

bool InFreePlay() {
    if (Engine::Time::TimeScale() <= 0) return false;
    PlayerManager* player = PlayerManager::Instance();
    PlayerMovement* movement = player ? player->movement.Get() : nullptr;
    if (!movement || !movement->IsActiveAndEnabled()) return false;
    if (movement->LookLocked()) return false;
    GameControlManager* hud = GameControlManager::Instance();
    return hud && hud->container && hud->container->ActiveInHierarchy() &&
           !hud->isTimelinePlaying && !hud->IsDialoging();
}

}  // namespace Dusklore
