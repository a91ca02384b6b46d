/*
 * Shape lends each text run its sized font face, lets raqm lay the whole text out, then converts
 * the glyphs into the engine's own structs. NeedsBidi and IsRightToLeft instead look up each
 * character's fribidi type, so a caller can test a paragraph without shaping it. No state is kept
 * between calls.
 */
#include "platform/ui/TextShaper.h"

#include <fribidi.h>
#include <raqm.h>

#include "platform/ui/Utf8.h"

namespace Engine {
namespace {

// raqm reports positions in 1/64 pixel: an advance of 608 becomes 9.5 pixels.
constexpr float kFromFixed = 1.0f / 64.0f;

raqm_direction_t ToRaqm(TextDirection direction) {
    switch (direction) {
        case TextDirection::LeftToRight:
            return RAQM_DIRECTION_LTR;
        case TextDirection::RightToLeft:
            return RAQM_DIRECTION_RTL;
        case TextDirection::Default:
            break;
    }
    return RAQM_DIRECTION_DEFAULT;
}

}  // namespace

bool TextShaper::Shape(FontLibrary& fonts, std::string_view text, std::span<const FaceRun> runs,
                       int pixelSize, TextDirection direction, std::vector<ShapedGlyph>& out,
                       uint32_t clusterBase) {
    // Empty text or no runs counts as success with nothing appended.
    if (text.empty() || runs.empty()) return true;
    raqm_t* rq = raqm_create();
    if (!rq) return false;
    bool ok = raqm_set_text_utf8(rq, text.data(), text.size()) &&
              raqm_set_par_direction(rq, ToRaqm(direction));
    for (const FaceRun& run : runs) {
        if (!ok) break;
        // raqm reads the face's size when it lays out, so each face is sized first.
        FT_Face face = fonts.Sized(run.face, pixelSize);
        ok = face && raqm_set_freetype_face_range(rq, face, run.begin, run.length);
    }
    ok = ok && raqm_layout(rq);
    if (ok) {
        size_t count = 0;
        const raqm_glyph_t* glyphs = raqm_get_glyphs(rq, &count);
        out.reserve(out.size() + count);
        FT_Face lastFace = nullptr;
        FaceId lastId = -1;
        for (size_t i = 0; i < count; ++i) {
            const raqm_glyph_t& g = glyphs[i];
            // Neighbouring glyphs mostly share a face, so FaceOf is asked only when the face
            // changes.
            if (g.ftface != lastFace) {
                lastFace = g.ftface;
                lastId = fonts.FaceOf(g.ftface);
            }
            // With text starting at byte 40 of its paragraph, clusterBase 40 turns cluster 3 into
            // 43.
            out.push_back(ShapedGlyph{g.index, lastId, g.x_advance * kFromFixed,
                                      g.x_offset * kFromFixed, g.y_offset * kFromFixed,
                                      g.cluster + clusterBase});
        }
    }
    // This frees the glyph array too, so the copying above has to come first.
    raqm_destroy(rq);
    return ok;
}

bool TextShaper::NeedsBidi(std::string_view paragraph) {
    size_t pos = 0;
    while (pos < paragraph.size()) {
        size_t len = 1;
        const char32_t cp = Utf8::Decode(paragraph, pos, len);
        pos += len;
        // Hebrew, the first right-to-left block, starts at U+0590; skipping lower characters
        // spares Latin text the table lookup.
        if (cp < 0x0590) continue;
        const FriBidiCharType type = fribidi_get_bidi_type(cp);
        if (FRIBIDI_IS_RTL(type) || FRIBIDI_IS_ARABIC(type) || FRIBIDI_IS_EXPLICIT(type) ||
            FRIBIDI_IS_ISOLATE(type))
            return true;
    }
    return false;
}

bool TextShaper::IsRightToLeft(std::string_view paragraph) {
    std::vector<FriBidiCharType> types;
    // The byte count is an upper bound, as a character takes at least one byte.
    types.reserve(paragraph.size());
    size_t pos = 0;
    while (pos < paragraph.size()) {
        size_t len = 1;
        types.push_back(fribidi_get_bidi_type(Utf8::Decode(paragraph, pos, len)));
        pos += len;
    }
    if (types.empty()) return false;
    const FriBidiParType dir =
        fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size()));
    // Without a strong letter fribidi answers neutral, which counts as left to right here.
    return dir == FRIBIDI_PAR_RTL;
}

}  // namespace Engine
