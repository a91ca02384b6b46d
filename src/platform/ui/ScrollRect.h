#pragma once
// A scroll view: a `content` rect taller than its `viewport` (its own rect when none), moved
// so the part `verticalNormalizedPosition` names shows: 1 puts the content's top at the
// viewport's top, 0 its bottom at the viewport's bottom, values between slide linearly.
// Content that fits the viewport stays at the top. The UI applies the position every frame
// before it lays out what is under the view, so code (the credits roll) only sets the field.
//
// A press inside it that moves more than UiSystem::kDragThreshold pixels becomes a scroll
// (a control under the press is then cancelled, not clicked), unless that control wants the
// drag itself. Put a RectMask on the viewport to cut the content at its edges.

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class ScrollRect final : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    float verticalNormalizedPosition = 1;  // used clamped to 0..1
    bool vertical = true;                  // whether drags scroll it

    // Moves the content to the position now.
    void Apply();
    // A drag of the content by `pixels` (up is positive): the position follows, clamped.
    void DragBy(Vec2 pixels);
    // Screen pixels of content that do not fit the viewport (0 when it fits).
    float HiddenHeight() const;
    // Screen pixels of the viewport's height.
    float ViewHeight() const { return ViewRect().height; }
    // Moves the view `pixels` further down the content (negative: up), clamped.
    void ScrollBy(float pixels);
    void SetVerticalNormalizedPosition(float position) { verticalNormalizedPosition = position; }

private:
    ScreenRect ViewRect() const;
};

}  // namespace Engine
