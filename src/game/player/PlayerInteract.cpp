/*
 * Picks what the player looks at and uses it on a press. Update casts a ray from the view, keeps
 * the hit object as the selection, sets the action button to match and then handles input, so a
 * press acts on this frame's target.
 */
#include "game/player/PlayerInteract.h"

#include "game/player/GameControlManager.h"
#include "game/world/InteractObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace Dusklore {

void PlayerInteract::Awake() {
    // The HUD is made before the first scene, so it is there for every player.
    if (GameControlManager* hud = GameControlManager::Instance()) cursorIcon = hud->Actionbtn;
}

void PlayerInteract::Interactable(bool interactable) {
    _interactable = interactable;
    // Hidden here because Update returns early while interaction is disabled and would leave the
    // button showing.
    if (!interactable) ShowCursor(false);
}

void PlayerInteract::ShowCursor(bool shown) {
    if (cursorIcon) cursorIcon->SetActive(shown);
}

void PlayerInteract::Update() {
    if (!_interactable || !cam) return;
    const bool running = Engine::Time::TimeScale() > 0;
    Engine::RaycastHit hit;
    if (running && Engine::Physics::Raycast(cam->Position(), cam->Forward(), distance, hit)) {
        // Empty when the nearest collider has no InteractObject, so a plain wall in front of an
        // interactable blocks it.
        _selectingObject = hit.object->GetComponent<InteractObject>();
        InteractObject* selected = _selectingObject.Get();
        ShowCursor(selected && selected->interactable);
    } else {
        ShowCursor(false);
        // Dropped so that a press with nothing in reach does not use the previous target.
        _selectingObject.Reset();
    }
    using Engine::Input;
    const bool pressed = Input::GetKeyDown(Engine::KeyCode::E) || Input::GetMouseButtonDown(0);
    if (pressed && running) {
        if (InteractObject* selected = _selectingObject.Get()) selected->InvokeEvent();
    }
}

}  // namespace Dusklore
