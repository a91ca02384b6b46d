#pragma once
// The bar beside a scroll view: a track over its own rect and a thumb whose length is the
// share of the content that shows and whose place is the view's position. Pressing the track
// puts the thumb's middle there; dragging moves it, and the view follows. Content that fits
// its view shows no thumb.

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"

namespace Engine {

class ScrollRect;

class Scrollbar final : public Graphic, public PointerTarget {
public:
    Ref<ScrollRect> scroll;
    Color trackColor{1, 1, 1, 0.08f};
    Color thumbColor{1, 1, 1, 0.45f};

    // The thumb's rect on the screen now (empty when the content fits).
    ScreenRect ThumbRect() const;

    void AppendQuads(const UiDrawContext& context, std::vector<UiDrawQuad>& out) override;
    bool PassesDragToScroll() const override { return false; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;

private:
    // The share of the content that shows (0..1], or 1 when it fits.
    float ShownShare() const;
    void MoveThumbTo(float screenY);
    float grab_ = 0;  // where on the thumb it was taken, from its middle, in pixels
};

}  // namespace Engine
