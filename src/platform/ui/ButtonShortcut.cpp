/*
 * Polls one key in Update and invokes the onClick of the Button beside it directly, leaving its
 * pressed state untouched.
 */
#include "platform/ui/ButtonShortcut.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine {

bool ButtonShortcut::Usable() const {
    const Button* button = GetComponent<Button>();
    return button && button->IsActiveAndEnabled() && button->interactable &&
           CanvasGroup::StateOf(Owner()).interactable;
}

void ButtonShortcut::Update() {
    // Usable() also proves the Button exists, which the next line relies on.
    if (key == KeyCode::None || !Input::GetKeyDown(key) || !Usable()) return;
    GetComponent<Button>()->onClick.Invoke();
}

}  // namespace Engine
