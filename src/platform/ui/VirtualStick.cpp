/*
 * Lets the first pointer down own the stick until its release, its cancel or a disable; Steer and
 * Center then keep the stored value, the input layer and the handle in step.
 */
#include "platform/ui/VirtualStick.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace Engine {

void VirtualStick::OnPointerDown(const PointerEventData& e) {
    if (held_) return;
    held_ = true;
    pointer_ = e.pointerId;
    pointerIsTouch_ = e.touch;
    Steer(e.position);
}

// A pointer is matched by id and kind together, since a finger and the mouse may share an id.
void VirtualStick::OnPointerDrag(const PointerEventData& e) {
    if (held_ && e.pointerId == pointer_ && e.touch == pointerIsTouch_) Steer(e.position);
}

void VirtualStick::OnPointerUp(const PointerEventData& e, bool) {
    if (held_ && e.pointerId == pointer_ && e.touch == pointerIsTouch_) Center();
}

void VirtualStick::OnPointerCancel(const PointerEventData& e) {
    if (held_ && e.pointerId == pointer_ && e.touch == pointerIsTouch_) Center();
}

void VirtualStick::OnDisable() {
    if (held_) Center();
}

// Takes a 200 by 100 pixel rect at scale 2 with radius 0: units is 25 and reach 50 pixels, so a
// pointer 30 pixels right of centre gives 0.6 and moves the handle 15 units. At 100 pixels the
// length 2 is clamped to 1. A scale of 0 or less gives no deflection.
void VirtualStick::Steer(Vec2 position) {
    const UiPlacement p = PlacementOf(Owner());
    Vec2 v{0, 0};
    float units = radius;
    if (p.scale.x > 0 && p.scale.y > 0) {
        if (units <= 0)
            units = 0.5f * std::min(p.rect.width / p.scale.x, p.rect.height / p.scale.y);
        const Vec2 reach = units * p.scale;
        if (reach.x > 0 && reach.y > 0) v = (position - p.rect.Center()) / reach;
    }
    const float length = glm::length(v);
    if (length > 1) v /= length;
    value_ = v;
    Input::SetVirtualStick(v);
    if (RectTransform* h = handle.Get()) h->anchoredPosition = v * units;
}

void VirtualStick::Center() {
    held_ = false;
    value_ = {0, 0};
    Input::SetVirtualStick(value_);
    if (RectTransform* h = handle.Get()) h->anchoredPosition = {0, 0};
}

}  // namespace Engine
