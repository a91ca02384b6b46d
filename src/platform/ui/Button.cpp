/*
 * Counts the pointers holding the button; that count, hover and focus choose the colour, and a
 * release inside or Submit runs onClick.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Image.h"

namespace Engine {

Color Button::StateColor(bool groupInteractable) const {
    if (!interactable || !groupInteractable) return disabledColor;
    if (IsPressed()) return pressedColor;
    if (hovered_ || focused_) return highlightedColor;
    return normalColor;
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Image>();
}

void Button::OnPointerDown(const PointerEventData&) {
    // Two touches make 2; lifting one leaves 1, so it stays pressed.
    ++pressedBy_;
}

void Button::OnPointerUp(const PointerEventData&, bool inside) {
    // The guard keeps a release after OnDisable from taking the count below zero.
    if (pressedBy_ > 0) --pressedBy_;
    if (inside && interactable) onClick.Invoke();
}

void Button::Submit() {
    if (interactable) onClick.Invoke();
}

void Button::OnPointerCancel(const PointerEventData&) {
    if (pressedBy_ > 0) --pressedBy_;
}

void Button::OnDisable() {
    pressedBy_ = 0;
    hovered_ = false;
}

}  // namespace Engine
