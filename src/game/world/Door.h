#pragma once
// A door that swings open when used and ignores the player while it moves: its own
// interactable is off for the 3.5 s of the opening, then the door can be used again.

#include "game/world/InteractObject.h"
#include "platform/anim/Animator.h"

namespace Dusklore {

class Door : public Engine::Component {
public:
    static constexpr float kOpeningSeconds = 3.5f;

    Engine::Ref<InteractObject> interactObject;
    Engine::Ref<Engine::Animator> anim;

    void Open();

private:
    Engine::Routine Opening();
};

}  // namespace Dusklore
