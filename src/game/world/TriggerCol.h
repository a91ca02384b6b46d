#pragma once
// Fires its action once, the first time the player (the object tagged "Player") enters its
// trigger volume or touches its collider; then it removes its object (`destroy`) or switches
// itself off. Other objects pass unnoticed.

#include "platform/core/Runtime.h"

namespace Dusklore {

class TriggerCol : public Engine::Component {
public:
    bool destroy = false;
    Engine::Event<> action;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(Engine::Collider& other) override;

    bool Triggered() const { return _triggered; }

private:
    void Fire();
    bool _triggered = false;
};

}  // namespace Dusklore
