/*
 * Checks the atlas that rasterises glyphs into square pages and reports where each one sits.
 * Glyphs are requested by face, glyph index and pixel size, and the tests follow the page,
 * position, version and dirty rectangle that result. The helpers turn a character into a face and
 * an index, and add up pixels to show that something was really drawn.
 */
#include "platform/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TextRig.h"

namespace Engine {
namespace {

// The letter A picks the face, so the other characters tested are looked up in that same face and
// not through the chain.
FaceId LatinFace(FontLibrary& fonts) {
    return fonts.FaceFor(fonts.ChainId("latin", FontStyle::Normal), U'A');
}

uint32_t GlyphOf(FontLibrary& fonts, FaceId face, char32_t cp) {
    // A glyph index does not depend on size, so the 30 here need not match the size later asked of
    // the atlas. A character the face lacks gives 0.
    return FT_Get_Char_Index(fonts.Sized(face, 30), cp);
}

// Sums the pixel values inside the glyph's rectangle; a page is stored row by row, PageSize()
// values to a row. The glyph must have a page, so do not pass one whose page is -1.
int Coverage(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    const auto pixels = atlas.Pixels(g.page);
    int sum = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
        for (int x = g.x; x < g.x + g.width; ++x) sum += pixels[y * atlas.PageSize() + x];
    return sum;
}

TEST(GlyphAtlas, RasterisesOnceAndBumpsTheVersion) {
    TextRig rig;
    GlyphAtlas atlas(rig.fonts, 256);
    const FaceId face = LatinFace(rig.fonts);
    const uint32_t letter = GlyphOf(rig.fonts, face, U'A');
    EXPECT_EQ(atlas.Version(), 0u);
    const AtlasGlyph a = atlas.Glyph(face, letter, 32);
    ASSERT_EQ(a.page, 0);
    EXPECT_GT(a.width, 5);
    EXPECT_GT(a.height, 5);
    // More than ten fully covered pixels' worth of ink, so an empty or nearly empty bitmap fails.
    EXPECT_GT(Coverage(atlas, a), 255 * 10);
    // Texture coordinates are the pixel position divided by the page size, here 256.
    EXPECT_FLOAT_EQ(a.u0, a.x / 256.0f);
    EXPECT_FLOAT_EQ(a.v1, (a.y + a.height) / 256.0f);
    const uint64_t version = atlas.Version();
    EXPECT_GT(version, 0u);
    const AtlasRect dirty = atlas.DirtyRect(0);
    // The dirty rectangle may be larger than the glyph but must contain it, or part of the glyph
    // would not be uploaded.
    EXPECT_LE(dirty.x, a.x);
    EXPECT_GE(dirty.x + dirty.width, a.x + a.width);

    const AtlasGlyph again = atlas.Glyph(face, letter, 32);
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(again.y, a.y);
    EXPECT_EQ(atlas.Version(), version);  // nothing new to upload
    EXPECT_EQ(atlas.GlyphCount(), 1u);

    // Another size is another glyph.
    const AtlasGlyph bigger = atlas.Glyph(face, letter, 64);
    EXPECT_GT(bigger.height, a.height);
    EXPECT_GT(atlas.Version(), version);
    atlas.MarkUploaded(0);
    EXPECT_TRUE(atlas.DirtyRect(0).Empty());
}

TEST(GlyphAtlas, SpacesTakeNoRoom) {
    TextRig rig;
    GlyphAtlas atlas(rig.fonts, 256);
    const FaceId face = LatinFace(rig.fonts);
    // Page -1 marks a glyph with nothing to draw, and no page is opened for it.
    EXPECT_EQ(atlas.Glyph(face, GlyphOf(rig.fonts, face, U' '), 30).page, -1);
    EXPECT_EQ(atlas.PageCount(), 0);
    const LayoutResult r = rig.layout.Layout("  ", rig.Settings("latin", 30));
    EXPECT_TRUE(r.quads.empty());
}

TEST(GlyphAtlas, FullPageOpensAnotherAndNothingOverlaps) {
    TextRig rig;
    // The small page makes the 52 letters at size 24 overflow onto a second one.
    GlyphAtlas atlas(rig.fonts, 64);
    const FaceId face = LatinFace(rig.fonts);
    std::vector<uint32_t> glyphs;
    for (char32_t c = U'A'; c <= U'Z'; ++c) glyphs.push_back(GlyphOf(rig.fonts, face, c));
    for (char32_t c = U'a'; c <= U'z'; ++c) glyphs.push_back(GlyphOf(rig.fonts, face, c));
    std::vector<AtlasGlyph> placed;
    for (uint32_t glyph : glyphs) placed.push_back(atlas.Glyph(face, glyph, 24));
    EXPECT_GT(atlas.PageCount(), 1);
    for (size_t i = 0; i < placed.size(); ++i) {
        const AtlasGlyph& a = placed[i];
        if (a.page < 0) continue;
        EXPECT_LE(a.x + a.width, 64);
        EXPECT_LE(a.y + a.height, 64);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasGlyph& b = placed[j];
            // Glyphs on different pages may have the same coordinates, so just those on one page
            // are compared.
            if (b.page != a.page) continue;
            // Rectangles that share an edge count as apart: one ending at x = 10 and another
            // starting at 10 do not overlap.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                               a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // Earlier glyphs keep their place while pages are added.
    const AtlasGlyph first = atlas.Glyph(face, glyphs[0], 24);
    EXPECT_EQ(first.page, placed[0].page);
    EXPECT_EQ(first.x, placed[0].x);
    EXPECT_GT(Coverage(atlas, first), 0);
}

TEST(GlyphAtlas, GlyphLargerThanAPageIsSkippedWithAWarning) {
    TextRig rig;
    GlyphAtlas atlas(rig.fonts, 32);
    const FaceId face = LatinFace(rig.fonts);
    const AtlasGlyph g = atlas.Glyph(face, GlyphOf(rig.fonts, face, U'W'), 200);
    EXPECT_EQ(g.page, -1);
    // A different glyph that is also too large: the warning is given once, not once per glyph.
    atlas.Glyph(face, GlyphOf(rig.fonts, face, U'M'), 200);
    EXPECT_EQ(rig.warnings.size(), 1u);
}

}  // namespace
}  // namespace Engine
