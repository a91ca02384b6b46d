#pragma once
// Shaping through raqm: UTF-8 text plus its face runs in, positioned glyphs in visual order
// out (bidi, Arabic joining, Indic reordering, mark placement all happen here). Also tells
// a paragraph's base direction the way raqm's default direction resolves it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/FontLibrary.h"

namespace Engine {

enum class TextDirection : uint8_t { Default, LeftToRight, RightToLeft };

struct ShapedGlyph {
    uint32_t glyph = 0;  // glyph index in its face; 0 is the face's missing-glyph box
    FaceId face = -1;
    float advance = 0;               // pixels
    float xOffset = 0, yOffset = 0;  // pixels, y up
    uint32_t cluster = 0;            // byte offset of the first character this glyph came from
};

class TextShaper {
public:
    // Appends the glyphs of text to out; clusters are byte offsets into text plus
    // clusterBase. Runs must cover text. Returns false when raqm could not lay it out.
    static bool Shape(FontLibrary& fonts, std::string_view text, std::span<const FaceRun> runs,
                      int pixelSize, TextDirection direction, std::vector<ShapedGlyph>& out,
                      uint32_t clusterBase = 0);

    // True when the paragraph needs the bidi algorithm at all: it holds right-to-left
    // letters, Arabic digits or explicit direction controls. Everything else lays out left
    // to right in logical order.
    static bool NeedsBidi(std::string_view paragraph);
    // The base direction: that of the first strong letter, left to right when there is none.
    static bool IsRightToLeft(std::string_view paragraph);
};

}  // namespace Engine
