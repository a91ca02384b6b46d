/*
 * Fires its action once, from the stay callback instead of on entry, so `_looking` may turn true
 * after the player has entered and still count.
 */
#include "game/world/TriggerColLook.h"

#include "platform/physics/Collider.h"

namespace Dusklore {

void TriggerColLook::OnTriggerEnter(Engine::Collider&) {
    _triggering = true;
}

void TriggerColLook::OnTriggerExit(Engine::Collider&) {
    _triggering = false;
}

void TriggerColLook::OnTriggerStay(Engine::Collider& other) {
    if (!_triggered && other.Owner().CompareTag("Player") && _triggering && _looking) Fire();
}

void TriggerColLook::Fire() {
    // Set first, so later stay callbacks are ignored.
    _triggered = true;
    action.Invoke();
    if (destroy)
        Engine::Runtime::Current().Destroy(&Owner());
    else
        SetEnabled(false);
}

}  // namespace Dusklore
