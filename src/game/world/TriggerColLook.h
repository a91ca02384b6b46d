#pragma once
// Fires its action once, on a physics step with the player inside its volume while its
// object is visible to a camera (the renderer's visibility, not a line of sight). Whether
// something is inside follows the last collider to enter or leave, of any kind: a collider
// leaving clears it even while the player stays, until some collider enters again.

#include "platform/core/Runtime.h"

namespace Dusklore {

class TriggerColLook : public Engine::Component {
public:
    bool destroy = false;
    Engine::Event<> action;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnBecameVisible() override { _looking = true; }
    void OnBecameInvisible() override { _looking = false; }

    bool Triggered() const { return _triggered; }
    bool Triggering() const { return _triggering; }
    bool Looking() const { return _looking; }

private:
    void Fire();
    bool _triggered = false;
    bool _triggering = false;
    bool _looking = false;
};

}  // namespace Dusklore
