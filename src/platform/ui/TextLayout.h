#pragma once
// Text layout for a label: tags parsed, text split by font fallback, shaped, wrapped into
// the label's box and turned into glyph quads on the shared atlas. No GPU work: the renderer
// uploads the atlas pages and draws the quads. Positions are pixels in the box, origin at its
// top left, y down. Quads keep the byte offset and character index of the character they
// came from, so colours can be changed later without laying out again.
//
// Paragraphs (split at '\n') take their direction from their first strong letter; a
// right-to-left one runs right to left and, with Start alignment, sits on the right. Lines
// break at spaces, between CJK characters and between Thai characters; a word wider than the
// box stays whole on its own line and the result says it overflows.
//
// One thread lays out text (the game's main thread); nothing here locks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RichText.h"

namespace Engine {

enum class HorizontalAlign : uint8_t { Start, Left, Center, Right, Justified };
enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

// Everything about a label except its text.
struct TextSettings {
    std::string font = "latin";  // one of FontLibrary::FontNames()
    int sizePx = 38;
    FontStyle style = FontStyle::Normal;
    Rgba8 color;  // base colour; tags replace its red, green and blue
    HorizontalAlign horizontalAlign = HorizontalAlign::Start;  // Start follows the direction
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wordWrap = true;
    // A box side of 0 is unbounded: no wrapping, no overflow that way, and alignment is about
    // the box's origin (a centred line is centred on x = 0).
    float boxWidth = 0, boxHeight = 0;
    float lineSpacing = 1.0f;  // multiple of the font's own line height

    bool operator==(const TextSettings&) const = default;
    // True when the two differ in anything but the colour.
    bool LayoutDiffers(const TextSettings& other) const;
};

struct GlyphQuad {
    float x = 0, y = 0, width = 0, height = 0;  // the glyph bitmap in box pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;       // its place on the atlas page
    int page = 0;
    Rgba8 color;
    uint32_t sourceByte = 0;  // byte offset in LayoutResult::text
    uint32_t charIndex = 0;   // character index in LayoutResult::text
    int line = 0;
    FaceId face = -1;
    uint32_t glyph = 0;
};

struct LineInfo {
    float x = 0;      // left edge of the line's content
    float width = 0;  // content width, trailing spaces left out
    float baseline = 0;
    uint32_t byteBegin = 0, byteEnd = 0;  // the characters on the line, trailing spaces included
    bool rightToLeft = false;
};

struct LayoutResult {
    std::string text;              // the text laid out, tags removed
    std::vector<GlyphQuad> quads;  // visual order, line by line
    std::vector<LineInfo> lines;
    float usedWidth = 0;   // widest line
    float usedHeight = 0;  // top of the first line to the bottom of the last
    float ascent = 0, descent = 0, lineAdvance = 0;
    bool overflowsVertically = false;
    bool overflowsHorizontally = false;  // a line (a word, with wrapping on) is wider than the box
    int missingGlyphs = 0;               // characters no face of the font has

    int LineCount() const { return static_cast<int>(lines.size()); }
    bool Overflows() const { return overflowsVertically || overflowsHorizontally; }
};

class TextLayout {
public:
    // The engine's shared layout over FontLibrary::Default() and its own atlas.
    static TextLayout& Default();

    TextLayout(FontLibrary& fonts, GlyphAtlas& atlas);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    LayoutResult Layout(std::string_view markup, const TextSettings& settings);
    // Lays out already parsed text into out, reusing its storage.
    void Layout(const RichText& text, const TextSettings& settings, LayoutResult& out);
    // Sets every quad's colour from the tags and the base colour; nothing is reshaped.
    static void Recolour(const RichText& text, Rgba8 base, LayoutResult& out);

    FontLibrary& Fonts() { return fonts_; }
    GlyphAtlas& Atlas() { return atlas_; }

    // Shaped words and lines are kept between calls: a label that is typed out reshapes
    // only the word being typed, and a paragraph seen for the first time is shaped in one
    // call. Counts are for tests and tuning; misses counts calls into the shaper.
    struct CacheStats {
        size_t entries = 0, hits = 0, misses = 0;
    };
    CacheStats ShapeCacheStats() const;
    void ClearCaches();

private:
    struct Impl;
    FontLibrary& fonts_;
    GlyphAtlas& atlas_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
