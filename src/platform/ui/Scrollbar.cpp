/*
 * Draws a scroll view's position as a thumb on a track and turns presses on that track back into a
 * position. The thumb's rect is not stored: ThumbRect works it out afresh from the scroll view for
 * drawing and pressing alike. OnPointerDown sets the grab offset that later drags rely on.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>

#include "platform/ui/ScrollRect.h"

namespace Engine {

float Scrollbar::ShownShare() const {
    const ScrollRect* s = scroll.Get();
    if (!s) return 1;
    const float hidden = s->HiddenHeight();
    const float view = s->ViewHeight();
    // A 400 pixel view hiding 1200 pixels shows 400 / 1600, a quarter.
    return hidden <= 0 || view <= 0 ? 1 : view / (view + hidden);
}

ScreenRect Scrollbar::ThumbRect() const {
    const ScrollRect* s = scroll.Get();
    const float share = ShownShare();
    if (!s || share >= 1) return {};
    const ScreenRect track = Rect();
    // At least twice the track's width, so long content still leaves something to grab, but no
    // taller than the track.
    const float height = std::max(track.height * share, std::min(track.width * 2, track.height));
    const float position = std::clamp(s->verticalNormalizedPosition, 0.0f, 1.0f);
    // Position 1 is the top of the content: the thumb at the top of the track.
    return {track.x, track.y + (track.height - height) * position, track.width, height};
}

void Scrollbar::AppendQuads(const UiDrawContext& context, std::vector<UiDrawQuad>& out) {
    UiDrawQuad track;
    track.rect = context.placement.rect;
    track.color = trackColor * Color{1, 1, 1, context.alpha};
    track.source = this;
    track.clipped = context.clipped;
    track.clip = context.clip;
    out.push_back(track);
    const ScreenRect thumb = ThumbRect();
    if (thumb.height <= 0) return;
    UiDrawQuad q = track;
    q.rect = thumb;
    q.color = thumbColor * Color{1, 1, 1, context.alpha};
    out.push_back(q);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
    const ScreenRect thumb = ThumbRect();
    if (thumb.height <= 0) return;
    // Taken by the thumb, it keeps its hold; elsewhere on the track it jumps there first.
    grab_ = thumb.Contains(e.position) ? e.position.y - thumb.Center().y : 0;
    MoveThumbTo(e.position.y);
}

void Scrollbar::OnPointerDrag(const PointerEventData& e) {
    MoveThumbTo(e.position.y);
}

void Scrollbar::MoveThumbTo(float screenY) {
    ScrollRect* s = scroll.Get();
    const ScreenRect thumb = ThumbRect();
    if (!s || thumb.height <= 0) return;
    const ScreenRect track = Rect();
    const float travel = track.height - thumb.height;
    if (travel <= 0) return;
    // Undoes ThumbRect: from the pointer to the thumb's middle, then to its bottom, measured from
    // the track's bottom.
    const float bottom = screenY - grab_ - thumb.height * 0.5f - track.y;
    s->verticalNormalizedPosition = std::clamp(bottom / travel, 0.0f, 1.0f);
}

}  // namespace Engine
