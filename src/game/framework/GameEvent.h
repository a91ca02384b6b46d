#pragma once
// An event asset that scene listeners subscribe to. A listener registers when it is created
// and unregisters when it is destroyed (not when merely disabled: a disabled listener still
// responds).

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace Dusklore {

class GameEventListener;

class GameEvent : public Engine::Asset {
public:
    void RegisterListener(GameEventListener* listener);
    void UnregisterListener(GameEventListener* listener);
    // Raises every registered listener's response, in registration order.
    void Invoke();
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    std::vector<Engine::Ref<GameEventListener>> listeners_;
};

class GameEventListener : public Engine::Component {
public:
    std::shared_ptr<GameEvent> gameEvent;
    Engine::Event<> response;

    void Awake() override;
    void OnDestroy() override;
    void OnEventRaised();
};

}  // namespace Dusklore
