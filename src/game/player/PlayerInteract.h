#pragma once
// The player's look-and-use: every frame a ray along the view picks the nearest collider;
// the HUD action button shows while that collider's object is an interactable that is
// switched on, and the action input (E or the primary pointer button) uses it. Nothing is
// picked, shown or used while the game is paused, and while interaction is disabled the
// selection and the button are left as they were (disabling hides the button at once).

#include "platform/core/Runtime.h"

namespace Dusklore {

class InteractObject;

class PlayerInteract : public Engine::Component {
public:
    static constexpr float kFirstPersonReach = 6.5f;
    static constexpr float kThirdPersonReach = 20;

    Engine::Ref<Engine::Transform> cam;
    Engine::Ref<Engine::SceneObject> cursorIcon;  // the HUD's action button, taken at creation
    float distance = kFirstPersonReach;

    void Awake() override;
    void Update() override;

    void Interactable(bool interactable);
    bool IsInteractable() const { return _interactable; }
    InteractObject* SelectingObject() const { return _selectingObject.Get(); }

private:
    void ShowCursor(bool shown);

    bool _interactable = true;
    Engine::Ref<InteractObject> _selectingObject;
};

}  // namespace Dusklore
