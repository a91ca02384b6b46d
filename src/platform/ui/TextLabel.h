#pragma once
// A text label: rich text (<color=#RRGGBBAA> and <b> tags) in one of the game's twelve named
// fonts, laid out into its object's rect by the text engine, right-to-left scripts included.
// Sizes and the rect are in canvas units, so where lines break does not depend on the window
// size; the glyphs are scaled to the screen when drawn. Work is done when a result is needed
// and only as much as the change asks for (see TextBlock): typing a line out under a
// transparent tail only recolours it.
//
// Text that does not fit its rect still draws (past its bottom edge) unless `truncate` is on,
// and Overflows() says so either way. Labels do not take presses unless raycastTarget is set.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextBlock.h"

namespace Engine {

class TextLabel final : public Graphic {
public:
    TextLabel();

    void SetText(const std::string& text);
    const std::string& Text() const { return block_.Text(); }

    // One of FontLibrary::FontNames(); an unknown name warns once and draws in latin.
    void SetFont(std::string font);
    const std::string& Font() const { return block_.Settings().font; }
    void SetFontSize(float size);  // canvas units, rounded to whole pixels of the layout
    float FontSize() const { return fontSize_; }
    void SetFontStyle(FontStyle style);
    FontStyle Style() const { return block_.Settings().style; }
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    HorizontalAlign HorizontalAlignment() const { return block_.Settings().horizontalAlign; }
    VerticalAlign VerticalAlignment() const { return block_.Settings().verticalAlign; }
    void SetWordWrap(bool wrap);
    bool WordWrap() const { return block_.Settings().wordWrap; }
    void SetLineSpacing(float spacing);
    float LineSpacing() const { return block_.Settings().lineSpacing; }
    // Lines that reach below the rect are not drawn.
    void SetTruncate(bool truncate) { truncate_ = truncate; }
    bool Truncates() const { return truncate_; }

    // The layout in the label's current rect, brought up to date.
    const LayoutResult& Layout();
    int LineCount() { return Layout().LineCount(); }
    bool Overflows() { return Layout().Overflows(); }
    // Changes whenever the glyph quads would (for caches of drawn text).
    uint64_t Version() const { return block_.Version(); }
    int LayoutCount() const { return block_.LayoutCount(); }

    void AppendQuads(const UiDrawContext& context, std::vector<UiDrawQuad>& out) override;

private:
    const LayoutResult& LayoutIn(const UiPlacement& placement);

    TextBlock block_;
    float fontSize_ = 38;
    bool truncate_ = false;
};

}  // namespace Engine
