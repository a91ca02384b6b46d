#pragma once
// Whether the player is in free play now: a player whose look and walk are both free, the
// HUD showing its play controls (no cutscene, no dialogue), the game not paused.

namespace Dusklore {

bool InFreePlay();

}  // namespace Dusklore
