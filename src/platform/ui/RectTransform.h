#pragma once
// Where a UI object sits inside its parent's rectangle, the way layouts are authored: anchors
// (fractions of the parent's rect the corners follow), a pivot, an offset and a size change,
// all in canvas units. The screen rectangle follows from the canvas above, so a layout holds
// for any window size: stretched anchors grow with the screen, pinned ones keep their size
// in canvas units.
//
// With anchors at one point the object keeps the size `sizeDelta` and its pivot sits
// `anchoredPosition` from that point. With anchors apart, `sizeDelta` is what the object adds
// to the anchored span (negative to inset it). The Transform's local scale (x, y) scales the
// rect about its pivot, and everything under it. A new RectTransform is a 100x100 box pinned
// at the middle of its parent; an object under a canvas with no RectTransform fills its
// parent's rect.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

// A rect on the screen and how many pixels one canvas unit takes there.
struct UiPlacement {
    ScreenRect rect;
    Vec2 scale{1, 1};
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The rect in screen pixels (origin bottom-left) at the current screen size, worked out
    // from the canvas above at the moment of the call. Outside any canvas the parent is an
    // empty rect at the origin, one pixel per unit.
    ScreenRect Rect() const;
    bool Contains(Vec2 screenPoint) const { return Rect().Contains(screenPoint); }
    // Screen pixels per canvas unit here (the canvas scale times the scales above).
    Vec2 PixelsPerUnit() const;
    // The rect's size in canvas units.
    Vec2 Size() const;

    // Pins both anchors to one point of the parent (a fixed-size element).
    void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Stretches over the whole parent rect, inset by `inset` units on each side.
    void Stretch(float inset = 0);
};

// Places a child inside its parent. A none `rect` fills the parent.
UiPlacement PlaceChild(const UiPlacement& parent, const RectTransform* rect, Vec3 localScale);
// An object's placement now: from its topmost enabled canvas down through its parents.
UiPlacement PlacementOf(const SceneObject& object);

}  // namespace Engine
