#pragma once
// Whether the player is in free play now: a player free to look about (and so to use what
// the view rests on; the walk may be held, as when a scene keeps the boy in one place), the
// HUD showing its play controls (no cutscene, no dialogue), the game not paused.

namespace Dusklore {

bool InFreePlay();

}  // namespace Dusklore
