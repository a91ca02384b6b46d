/*
 * Plays the "Open" animation and keeps the interactable off in a routine until the wait ends.
 */
#include "game/world/Door.h"

namespace Dusklore {

void Door::Open() {
    StartRoutine(Opening());
}

Engine::Routine Door::Opening() {
    anim->Play("Open");
    interactObject->interactable = false;
    co_await Engine::WaitSeconds(kOpeningSeconds);
    interactObject->interactable = true;
}

}  // namespace Dusklore
