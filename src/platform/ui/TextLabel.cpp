/*
 * Keeps a text block supplied with the label's settings and turns the glyph quads it lays out into
 * draw quads. Setters pass their value to the block; the base colour and the box are handed over
 * in LayoutIn, just before the result is read, so both Layout and AppendQuads see the current
 * ones. The layout is in unscaled units measured down from the top of the box, and AppendQuads
 * scales and flips it into the placement's rect.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Half a unit of rounding in the layout is not a line that sticks out.
constexpr float kTruncateSlack = 0.5f;

// The clamp keeps a component outside 0 to 1 from wrapping in the byte; 0.5 gives 127.5, rounded
// to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

TextLabel::TextLabel() {
    raycastTarget = false;
    block_.SetFontSize(static_cast<int>(fontSize_));
}

void TextLabel::SetText(const std::string& text) {
    block_.SetText(text);
}

void TextLabel::SetFont(std::string font) {
    block_.SetFont(font);
}

void TextLabel::SetFontSize(float size) {
    fontSize_ = std::max(1.0f, size);
    // The fraction stays in fontSize_: 12.5 is reported as 12.5 but laid out at 13.
    block_.SetFontSize(static_cast<int>(std::lround(fontSize_)));
}

void TextLabel::SetFontStyle(FontStyle style) {
    block_.SetFontStyle(style);
}

void TextLabel::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    block_.SetAlignment(horizontal, vertical);
}

void TextLabel::SetWordWrap(bool wrap) {
    block_.SetWordWrap(wrap);
}

void TextLabel::SetLineSpacing(float spacing) {
    block_.SetLineSpacing(spacing);
}

const LayoutResult& TextLabel::Layout() {
    return LayoutIn(PlacementOf(Owner()));
}

const LayoutResult& TextLabel::LayoutIn(const UiPlacement& p) {
    // The base colour goes through the text engine so tags can fade with it; the tint and
    // the groups' fade are applied to the quads when drawn, which costs no layout.
    block_.SetColor({ToByte(color.x), ToByte(color.y), ToByte(color.z), ToByte(color.w)});
    // Dividing by the scale keeps line breaks independent of it: a rect 300 wide at scale 1.5
    // wraps at 200. A scale of zero or less gives a box of 0, which turns wrapping off.
    block_.SetBox(p.scale.x > 0 ? p.rect.width / p.scale.x : 0,
                  p.scale.y > 0 ? p.rect.height / p.scale.y : 0);
    return block_.Result();
}

void TextLabel::AppendQuads(const UiDrawContext& context, std::vector<UiDrawQuad>& out) {
    const UiPlacement& p = context.placement;
    const LayoutResult& r = LayoutIn(p);
    const Color tint = Tint();
    const float boxHeight = block_.Settings().boxHeight;
    GlyphAtlas& atlas = TextLayout::Default().Atlas();
    for (const GlyphQuad& g : r.quads) {
        Color c{g.color.r / 255.0f, g.color.g / 255.0f, g.color.b / 255.0f, g.color.a / 255.0f};
        c *= tint;
        c.w *= context.alpha;
        if (c.w <= 0) continue;
        if (truncate_ && boxHeight > 0 && g.line < r.LineCount() &&
            r.lines[g.line].baseline + r.descent > boxHeight + kTruncateSlack)
            continue;
        UiDrawQuad q;
        // Layout y grows downward and the rect's y upward, so the glyph's top is subtracted from
        // the rect's top and the quad starts at its lower edge.
        const float top = p.rect.Top() - g.y * p.scale.y;
        q.rect = {p.rect.x + g.x * p.scale.x, top - g.height * p.scale.y, g.width * p.scale.x,
                  g.height * p.scale.y};
        q.uv = {g.u0, g.v0, g.u1, g.v1};
        q.color = c;
        q.texture = {UiTextureKind::GlyphPage, nullptr, &atlas, g.page};
        q.clipped = context.clipped;
        q.clip = context.clip;
        q.source = this;
        out.push_back(q);
    }
}

}  // namespace Engine
