/*
 * Sends both kinds of contact to one Fire, whose flag is checked before each call.
 */
#include "game/world/TriggerCol.h"

#include "platform/physics/Collider.h"

namespace Dusklore {

void TriggerCol::OnTriggerEnter(Engine::Collider& other) {
    if (!_triggered && other.Owner().CompareTag("Player")) Fire();
}

void TriggerCol::OnCollisionEnter(Engine::Collider& other) {
    if (!_triggered && other.Owner().CompareTag("Player")) Fire();
}

void TriggerCol::Fire() {
    // Set before the action runs, so a contact caused by the action cannot fire it again.
    _triggered = true;
    action.Invoke();
    if (destroy)
        Engine::Runtime::Current().Destroy(&Owner());
    else
        SetEnabled(false);
}

}  // namespace Dusklore
