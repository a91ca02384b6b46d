#pragma once
// The state behind one text label: its text and settings as last set, and their layout.
// Work happens when the result is asked for, and only as much as the change needs: a new
// visible text or a new setting lays out again; a change that only moves colour tags (the
// dialogue revealing a line under a transparent tail) or only changes the base colour just
// re-colours the quads already built.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

class TextBlock {
public:
    explicit TextBlock(TextLayout& layout = TextLayout::Default());

    void SetText(std::string_view markup);
    const std::string& Text() const { return markup_; }  // as set, tags included

    void SetSettings(const TextSettings& settings);
    const TextSettings& Settings() const { return settings_; }
    void SetFont(std::string_view font);
    void SetFontSize(int sizePx);
    void SetFontStyle(FontStyle style);
    void SetColor(Rgba8 color);
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    void SetWordWrap(bool wrap);
    void SetBox(float width, float height);
    void SetLineSpacing(float spacing);

    // Brings the layout up to date and returns it.
    const LayoutResult& Result();
    // Changes whenever Result() would hand out different quads; the renderer rebuilds its
    // vertices only then. Call after Result().
    uint64_t Version() const { return version_; }

    int LayoutCount() const { return layoutCount_; }
    int RecolourCount() const { return recolourCount_; }

private:
    TextLayout& layout_;
    std::string markup_;
    TextSettings settings_;
    RichText pending_;  // parse of markup_
    RichText shown_;    // parse the result was built from
    LayoutResult result_;
    bool textDirty_ = true;
    bool layoutDirty_ = true;
    bool colourDirty_ = false;
    uint64_t version_ = 0;
    int layoutCount_ = 0;
    int recolourCount_ = 0;
};

}  // namespace Engine
