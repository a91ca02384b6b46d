/*
 * Holds listeners as references that read as none once destroyed, and raises their responses on
 * Invoke.
 */
#include "game/framework/GameEvent.h"

namespace Dusklore {

void GameEvent::RegisterListener(GameEventListener* listener) {
    for (auto& l : listeners_)
        if (l.Get() == listener) return;
    listeners_.emplace_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    // Entries whose listener is already gone are dropped too.
    std::erase_if(listeners_, [listener](auto& l) { return l.Get() == listener || !l; });
}

void GameEvent::Invoke() {
    // Works on a copy, since a response may register or unregister listeners and invalidate the
    // iteration.
    auto listeners = listeners_;
    for (auto& l : listeners)
        if (GameEventListener* live = l.Get()) live->OnEventRaised();
}

void GameEventListener::Awake() {
    if (gameEvent) gameEvent->RegisterListener(this);
}

void GameEventListener::OnDestroy() {
    if (gameEvent) gameEvent->UnregisterListener(this);
}

void GameEventListener::OnEventRaised() { response.Invoke(); }

}  // namespace Dusklore
