/*
 * Turns the normalized position into an offset on the content, and turns scrolls back into a
 * position. ScrollBy and DragBy only write the field; the content itself moves when Apply next
 * runs.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

namespace Engine {

ScreenRect ScrollRect::ViewRect() const {
    if (const RectTransform* v = viewport.Get()) return v->Rect();
    return PlacementOf(Owner()).rect;
}

float ScrollRect::HiddenHeight() const {
    const RectTransform* c = content.Get();
    if (!c) return 0;
    return std::max(0.0f, c->Rect().height - ViewRect().height);
}

void ScrollRect::Apply() {
    RectTransform* c = content.Get();
    if (!c) return;
    const ScreenRect view = ViewRect();
    const ScreenRect now = c->Rect();
    const float hidden = std::max(0.0f, now.height - view.height);
    const float position = std::clamp(verticalNormalizedPosition, 0.0f, 1.0f);
    // Hidden 300 and position 0.25 put the content's top 225 pixels above the view's top, so 75
    // pixels stay hidden below.
    const float wantedTop = view.Top() + (1 - position) * hidden;
    const float shift = wantedTop - now.Top();
    if (shift == 0) return;
    // Offsets are in the units of the content's parent.
    const SceneObject* parent = c->Owner().ParentObject();
    const float unit = parent ? PlacementOf(*parent).scale.y : 1.0f;
    // A parent scaled to zero has no unit to convert into, so the content stays put.
    if (unit > 0) c->anchoredPosition.y += shift / unit;
}

void ScrollRect::ScrollBy(float pixels) {
    const float hidden = HiddenHeight();
    if (hidden <= 0) return;
    const float position = std::clamp(verticalNormalizedPosition, 0.0f, 1.0f);
    // Further down the content means a smaller position, hence the minus.
    verticalNormalizedPosition = std::clamp(position - pixels / hidden, 0.0f, 1.0f);
}

void ScrollRect::DragBy(Vec2 pixels) {
    if (!vertical) return;
    const float hidden = HiddenHeight();
    if (hidden <= 0) return;
    const float position = std::clamp(verticalNormalizedPosition, 0.0f, 1.0f);
    verticalNormalizedPosition = std::clamp(position - pixels.y / hidden, 0.0f, 1.0f);
}

}  // namespace Engine
