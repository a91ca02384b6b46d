/*
 * Checks how a font name and style lead to a chain of faces, and what happens when a face is
 * missing, cannot be opened or lacks a character. TextRig supplies the library, a text layout on
 * top of it and the list of warnings. Some tests pass the rig their own face locator, which hides
 * or breaks chosen faces and hands other requests to the Fontconfig one. Several tests repeat a
 * failing request to show that it warns once.
 */
#include "platform/ui/FontLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "TextRig.h"

namespace Engine {
namespace {

TEST(FontLibrary, EveryNamedFontCoversItsScript) {
    TextRig rig;
    // Adding a font name without a sample fails here, so no script goes untested.
    ASSERT_EQ(FontLibrary::FontNames().size(), std::size(kSamples));
    for (const ScriptSample& sample : kSamples) {
        SCOPED_TRACE(sample.font);
        EXPECT_TRUE(FontLibrary::IsFontName(sample.font));
        EXPECT_EQ(rig.fonts.CountMissingGlyphs(sample.text, sample.font), 0);
        EXPECT_EQ(rig.fonts.CountMissingGlyphs(sample.text, sample.font, FontStyle::Bold), 0);
        const LayoutResult r = rig.layout.Layout(sample.text, rig.Settings(sample.font, 40, 2000));
        EXPECT_EQ(r.missingGlyphs, 0);
        // Guards the front() call on the next line, which is undefined on an empty list.
        ASSERT_FALSE(QuadsAt(r, 0).empty());
        EXPECT_EQ(rig.fonts.FaceName(QuadsAt(r, 0).front().face), sample.face);
        // Glyph 0 is the font's own placeholder for a character it does not have.
        for (const GlyphQuad& q : r.quads) EXPECT_NE(q.glyph, 0u);
    }
    EXPECT_TRUE(rig.warnings.empty());
}

TEST(FontLibrary, CharacterOfNoFontCountsMissingAndDrawsNoBox) {
    TextRig rig;
    // The literal is split because a hex escape takes in every hex digit that follows; joined up,
    // the b would become part of the last escape.
    const char* privateUse =
        "a\xee\x80\x80"
        "b";  // U+E000 between two letters
    for (std::string_view font : FontLibrary::FontNames())
        EXPECT_EQ(rig.fonts.CountMissingGlyphs(privateUse, font), 1) << font;
    const LayoutResult r = rig.layout.Layout(privateUse, rig.Settings("latin", 30));
    EXPECT_EQ(r.missingGlyphs, 1);
    ASSERT_EQ(r.quads.size(), 2u);
    EXPECT_EQ(r.quads[0].sourceByte, 0u);
    // The character left out takes three bytes in UTF-8, so b starts at byte 1 + 3 = 4. Offsets
    // refer to the source text, not to the glyphs drawn.
    EXPECT_EQ(r.quads[1].sourceByte, 4u);
    // Line breaks and invisible format characters are not missing glyphs.
    EXPECT_EQ(rig.fonts.CountMissingGlyphs("a\nb\r\t\xe2\x80\x8c\xe2\x80\x8b", "latin"), 0);
}

TEST(FontLibrary, BoldChainsUseBoldFaces) {
    TextRig rig;
    // The first character is the Han character U+76F4, so byte 0 has to be drawn from a CJK face.
    const LayoutResult r = rig.layout.Layout("\xe7\x9b\xb4 A", [&] {
        TextSettings s = rig.Settings("japanese", 45);
        s.style = FontStyle::Bold;
        return s;
    }());
    ASSERT_FALSE(QuadsAt(r, 0).empty());
    EXPECT_EQ(rig.fonts.FaceName(QuadsAt(r, 0).front().face), "Noto Sans CJK JP Bold");
}

TEST(FontLibrary, FacesAreOpenedOnceAndShared) {
    TextRig rig;
    const int latin = rig.fonts.ChainId("latin", FontStyle::Normal);
    const int russian = rig.fonts.ChainId("russian", FontStyle::Normal);
    EXPECT_EQ(rig.fonts.FaceFor(latin, U'A'), rig.fonts.FaceFor(russian, U'A'));
    // Two chains exist by now but a single face has been opened, so making a chain does not open
    // all its faces.
    EXPECT_EQ(rig.fonts.FaceCount(), 1);
    // Korean and Japanese both live in the CJK collection, as different faces of it.
    const FaceId kr = rig.fonts.FaceFor(rig.fonts.ChainId("korean", FontStyle::Normal), 0x76F4);
    const FaceId jp = rig.fonts.FaceFor(rig.fonts.ChainId("japanese", FontStyle::Normal), 0x76F4);
    EXPECT_NE(kr, jp);
    EXPECT_EQ(rig.fonts.FaceName(kr), "Noto Sans CJK KR");
    EXPECT_EQ(rig.fonts.FaceName(jp), "Noto Sans CJK JP");
}

// Builds a locator that reports one family as not installed. An empty style hides every style of
// it; otherwise only the exact style is hidden. The lambda copies its captures, so it stays valid
// after this function returns.
FontLibrary::FaceLocator Without(std::string family, std::string style = "") {
    auto real = FontLibrary::FontconfigLocator();
    return [=](const FaceRequest& request) -> std::optional<FaceFile> {
        // The whole name is compared, so hiding "Noto Sans" leaves "Noto Sans Thai" available.
        if (request.family == family && (style.empty() || request.style == style))
            return std::nullopt;
        return real(request);
    };
}

TEST(FontLibrary, MissingFontWarnsOnceAndTheChainGoesOn) {
    TextRig rig(Without("Noto Sans Thai"));
    // Relies on the Thai sample being at index 6; reordering kSamples breaks this test.
    const char* thai = kSamples[6].text;
    // Thai letters have no other face, so they count missing; Latin in the thai font still
    // comes from Noto Sans.
    EXPECT_GT(rig.fonts.CountMissingGlyphs(thai, "thai"), 10);
    EXPECT_EQ(rig.fonts.CountMissingGlyphs("Chapter 2", "thai"), 0);
    const LayoutResult r = rig.layout.Layout("Chapter 2", rig.Settings("thai", 40));
    ASSERT_FALSE(r.quads.empty());
    EXPECT_EQ(rig.fonts.FaceName(r.quads[0].face), "Noto Sans");
    rig.layout.Layout(thai, rig.Settings("thai", 40));
    // The missing face was needed by the counts and by the layouts, yet gave one warning in all.
    ASSERT_EQ(rig.warnings.size(), 1u);
    EXPECT_NE(rig.warnings[0].find("Noto Sans Thai"), std::string::npos);
}

TEST(FontLibrary, UnopenableFontFileWarnsOnce) {
    auto real = FontLibrary::FontconfigLocator();
    TextRig rig([real](const FaceRequest& request) -> std::optional<FaceFile> {
        // Here the locator succeeds and the failure comes later, on opening the file, unlike a
        // family that is not found.
        if (request.family == "Noto Sans Arabic") return FaceFile{"no-such-font-file.ttf", 0};
        return real(request);
    });
    EXPECT_EQ(rig.fonts.CountMissingGlyphs("\xd8\xa8\xd9\x8a\xd8\xaa", "arabic"), 3);
    // Persian needs the same family, so the failure is remembered across chains and adds no second
    // warning. All three letters count missing because no other face in either chain has them.
    EXPECT_EQ(rig.fonts.CountMissingGlyphs("\xd8\xa8\xd9\x8a\xd8\xaa", "persian"), 3);
    ASSERT_EQ(rig.warnings.size(), 1u);
    EXPECT_NE(rig.warnings[0].find("no-such-font-file.ttf"), std::string::npos);
}

TEST(FontLibrary, MissingBoldFallsBackToRegular) {
    // Hides the bold style alone, so the regular face of the same family can still be found.
    TextRig rig(Without("Noto Sans", "Bold"));
    TextSettings s = rig.Settings("greek", 38);
    s.style = FontStyle::Bold;
    const LayoutResult r = rig.layout.Layout("\xce\x9a\xce\xb1", s);
    EXPECT_EQ(r.missingGlyphs, 0);
    ASSERT_EQ(r.quads.size(), 2u);
    // The name without "Bold" shows that the regular face was used.
    EXPECT_EQ(rig.fonts.FaceName(r.quads[0].face), "Noto Sans");
    rig.layout.Layout("more bold text", s);
    EXPECT_EQ(rig.warnings.size(), 1u);
}

TEST(FontLibrary, UnknownFontNameWarnsOnceAndUsesLatin) {
    TextRig rig;
    const int chain = rig.fonts.ChainId("comic", FontStyle::Normal);
    // The unknown name gets the id of the latin chain itself, not a new chain with the same faces.
    EXPECT_EQ(chain, rig.fonts.ChainId("latin", FontStyle::Normal));
    rig.fonts.ChainId("comic", FontStyle::Normal);
    ASSERT_EQ(rig.warnings.size(), 1u);
    EXPECT_NE(rig.warnings[0].find("comic"), std::string::npos);
}

}  // namespace
}  // namespace Engine
