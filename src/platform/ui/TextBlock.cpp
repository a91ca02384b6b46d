/*
 * Keeps a label's layout up to date lazily: setters compare values and raise dirty flags, and
 * Result() does the work on the next read. Several changes between reads therefore cost one pass.
 * A change of colour alone recolours the existing result instead of laying it out again.
 */
#include "platform/ui/TextBlock.h"

#include <utility>

namespace Engine {

TextBlock::TextBlock(TextLayout& layout) : layout_(layout) {}

void TextBlock::SetText(std::string_view markup) {
    if (markup == markup_) return;
    markup_.assign(markup);
    textDirty_ = true;
}

void TextBlock::SetSettings(const TextSettings& settings) {
    if (settings == settings_) return;
    // Flags are only raised here, never lowered, so a pending layout survives a later colour
    // change.
    if (settings.LayoutDiffers(settings_))
        layoutDirty_ = true;
    else
        colourDirty_ = true;
    settings_ = settings;
}

void TextBlock::SetFont(std::string_view font) {
    // Each single-value setter edits a copy and goes through SetSettings, which needs the old
    // values to tell which flag to raise.
    TextSettings s = settings_;
    s.font = std::string(font);
    SetSettings(s);
}

void TextBlock::SetFontSize(int sizePx) {
    TextSettings s = settings_;
    s.sizePx = sizePx;
    SetSettings(s);
}

void TextBlock::SetFontStyle(FontStyle style) {
    TextSettings s = settings_;
    s.style = style;
    SetSettings(s);
}

void TextBlock::SetColor(Rgba8 color) {
    TextSettings s = settings_;
    s.color = color;
    SetSettings(s);
}

void TextBlock::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    TextSettings s = settings_;
    s.horizontalAlign = horizontal;
    s.verticalAlign = vertical;
    SetSettings(s);
}

void TextBlock::SetWordWrap(bool wrap) {
    TextSettings s = settings_;
    s.wordWrap = wrap;
    SetSettings(s);
}

void TextBlock::SetBox(float width, float height) {
    TextSettings s = settings_;
    s.boxWidth = width;
    s.boxHeight = height;
    SetSettings(s);
}

void TextBlock::SetLineSpacing(float spacing) {
    TextSettings s = settings_;
    s.lineSpacing = spacing;
    SetSettings(s);
}

const LayoutResult& TextBlock::Result() {
    // This must come first, since comparing the new parse with the shown one may raise the flags
    // tested below.
    if (textDirty_) {
        pending_.Assign(markup_);
        textDirty_ = false;
        // Same letters, same bold runs: the shapes and places stay, only colours may move.
        if (pending_.Text() != shown_.Text() || pending_.BoldRuns() != shown_.BoldRuns())
            layoutDirty_ = true;
        else if (pending_.ColorRuns() != shown_.ColorRuns())
            colourDirty_ = true;
        // Swapping keeps both objects' buffers for the next parse.
        std::swap(pending_, shown_);
    }
    if (layoutDirty_) {
        layout_.Layout(shown_, settings_, result_);
        ++layoutCount_;
        ++version_;
        // Layout receives the full settings, colour included, so a pending recolour is cleared
        // with it.
        layoutDirty_ = colourDirty_ = false;
    } else if (colourDirty_) {
        TextLayout::Recolour(shown_, settings_.color, result_);
        ++recolourCount_;
        ++version_;
        colourDirty_ = false;
    }
    return result_;
}

}  // namespace Engine
