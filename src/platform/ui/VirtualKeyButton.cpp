/*
 * Counts the pointers on the button, so that the first one down presses the key and the last one
 * to leave releases it.
 */
#include "platform/ui/VirtualKeyButton.h"

#include "platform/input/Input.h"

namespace Engine {

// With two fingers the count goes 1, 2, 1, 0: the key is pressed at the first 1 and released at 0.
// The primary press is outside that test, so each touch adds one.
void VirtualKeyButton::OnPointerDown(const PointerEventData& e) {
    if (++heldBy_ == 1 && keyCode != KeyCode::None) {
        pressedKey_ = keyCode;
        Input::PressVirtualKey(pressedKey_);
    }
    if (primaryPress && e.touch) Input::PressVirtualPrimary();
}

void VirtualKeyButton::OnPointerUp(const PointerEventData&, bool) {
    if (heldBy_ > 0 && --heldBy_ == 0) LetGo();
}

void VirtualKeyButton::OnPointerCancel(const PointerEventData&) {
    if (heldBy_ > 0 && --heldBy_ == 0) LetGo();
}

// Zeroing the count makes a late release or cancel do nothing.
void VirtualKeyButton::OnDisable() {
    heldBy_ = 0;
    LetGo();
}

void VirtualKeyButton::LetGo() {
    if (pressedKey_ == KeyCode::None) return;
    Input::ReleaseVirtualKey(pressedKey_);
    pressedKey_ = KeyCode::None;
}

}  // namespace Engine
