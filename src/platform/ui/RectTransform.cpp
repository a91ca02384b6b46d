/*
 * Works out screen rects on demand by walking from an object up to its canvas and then placing
 * each child back down inside its parent. Nothing is cached, so every query repeats the walk and
 * sees the current anchors, scales and screen size. The two axes are solved separately by the same
 * arithmetic.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/ui/Canvas.h"

namespace Engine {

namespace {

// One axis: the span the anchors give, widened by the size change, scaled about the pivot.
void PlaceAxis(float parentMin, float parentSize, float anchorMin, float anchorMax, float pivot,
               float position, float sizeDelta, float unit, float localScale, float& outMin,
               float& outSize) {
    const float lo = parentMin + anchorMin * parentSize;
    const float hi = parentMin + anchorMax * parentSize;
    // With a parent span of 0 to 800, both anchors and the pivot at 0.5, sizeDelta 100 and unit 2,
    // the size is 200, the pivot lands at 400 and the rect starts at 300.
    const float size = ((hi - lo) + sizeDelta * unit) * localScale;
    const float pivotAt = lo + (hi - lo) * pivot + position * unit;
    outSize = std::max(0.0f, size);
    outMin = pivotAt - size * pivot;
}

}  // namespace

UiPlacement PlaceChild(const UiPlacement& parent, const RectTransform* rect, Vec3 localScale) {
    UiPlacement out;
    const Vec2 aMin = rect ? rect->anchorMin : Vec2{0, 0};
    const Vec2 aMax = rect ? rect->anchorMax : Vec2{1, 1};
    const Vec2 pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
    const Vec2 pos = rect ? rect->anchoredPosition : Vec2{0, 0};
    const Vec2 size = rect ? rect->sizeDelta : Vec2{0, 0};
    PlaceAxis(parent.rect.x, parent.rect.width, aMin.x, aMax.x, pivot.x, pos.x, size.x,
              parent.scale.x, localScale.x, out.rect.x, out.rect.width);
    PlaceAxis(parent.rect.y, parent.rect.height, aMin.y, aMax.y, pivot.y, pos.y, size.y,
              parent.scale.y, localScale.y, out.rect.y, out.rect.height);
    out.scale = parent.scale * Vec2{localScale.x, localScale.y};
    return out;
}

UiPlacement PlacementOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->ParentObject()) chain.push_back(o);
    int root = -1;
    const Canvas* canvas = nullptr;
    for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
        // There is no break, so the last match wins: the topmost enabled canvas. Canvases nested
        // below it are placed like ordinary objects.
        if (const Canvas* c = chain[i]->GetComponent<Canvas>(); c && c->IsEnabled()) {
            root = i;
            canvas = c;
        }
    }
    UiPlacement p;
    int start = static_cast<int>(chain.size()) - 1;
    if (canvas) {
        p = canvas->RootPlacement(Canvas::ScreenSize());
        // The canvas object takes the root placement itself, so its own RectTransform is not
        // applied. When it is the queried object, start is -1 and the loop is skipped.
        start = root - 1;
    }
    for (int i = start; i >= 0; --i)
        p = PlaceChild(p, chain[i]->GetComponent<RectTransform>(),
                       chain[i]->GetTransform().LocalScale());
    return p;
}

ScreenRect RectTransform::Rect() const {
    return PlacementOf(Owner()).rect;
}

Vec2 RectTransform::PixelsPerUnit() const {
    return PlacementOf(Owner()).scale;
}

Vec2 RectTransform::Size() const {
    UiPlacement p = PlacementOf(Owner());
    return {p.scale.x > 0 ? p.rect.width / p.scale.x : 0,
            p.scale.y > 0 ? p.rect.height / p.scale.y : 0};
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    // An inset of 10 takes 20 off the span, and the centred pivot splits that evenly between both
    // sides.
    sizeDelta = {-2 * inset, -2 * inset};
}

}  // namespace Engine
