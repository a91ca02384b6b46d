/*
 * Turns the image into at most one quad: the placed rect, the tinted colour and the sprite's uv. A
 * partial fill trims rect and uv by the same share, so the picture keeps its scale.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace Engine {

void Image::AppendQuads(const UiDrawContext& context, std::vector<UiDrawQuad>& out) {
    const Color c = DrawColor(context.alpha);
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (c.w <= 0 || fill <= 0) return;
    UiDrawQuad q;
    q.rect = context.placement.rect;
    q.color = c;
    q.source = this;
    q.clipped = context.clipped;
    q.clip = context.clip;
    if (sprite) {
        q.texture = {UiTextureKind::Sprite, sprite.get()};
        q.uv = sprite->uv;
    }
    if (fill < 1) {
        // uv.x/z run left to right; uv.y is the top edge and uv.w the bottom one.
        if (fillMethod == FillMethod::Horizontal) {
            // Rect width 200 at fill 0.25 gives a cut of 150: 50 pixels remain, showing a quarter
            // of the uv span.
            const float cut = q.rect.width * (1 - fill);
            const float du = (q.uv.z - q.uv.x) * (1 - fill);
            q.rect.width -= cut;
            if (fillOrigin == 0) {
                q.uv.z -= du;
            } else {
                q.rect.x += cut;
                q.uv.x += du;
            }
        } else {
            const float cut = q.rect.height * (1 - fill);
            const float dv = (q.uv.w - q.uv.y) * (1 - fill);
            q.rect.height -= cut;
            // Screen y runs up but the picture's rows run down, so keeping the bottom moves uv.y
            // and leaves rect.y alone.
            if (fillOrigin == 0) {
                q.uv.y += dv;
            } else {
                q.rect.y += cut;
                q.uv.w -= dv;
            }
        }
    }
    out.push_back(q);
}

}  // namespace Engine
