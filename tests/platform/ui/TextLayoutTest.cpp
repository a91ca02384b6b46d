/*
 * Runs strings in several scripts through a TextRig and checks the lines, glyphs, faces and
 * colours that come out. A test gets TextSettings from rig.Settings, alters them where needed and
 * passes them with the text to rig.layout.Layout. The LayoutResult holds the text without its
 * tags, lines as byte ranges into that text, and quads tied back to both by line and sourceByte; y
 * grows downwards. Many expectations come from a second layout or a measured width rather than
 * fixed pixel values, so they depend less on exact font metrics. The shape cache lives on between
 * Layout calls of one rig, so the cache tests depend on the order of those calls and on which rig
 * makes them.
 */
#include "platform/ui/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TextRig.h"
#include "platform/ui/Utf8.h"

namespace Engine {
namespace {

// Shared by the three-line wrap test and the typing test. Keep it plain ASCII, because the typing
// test cuts it at every byte and a multi-byte character would be split.
const char* kW3 =
    "The keeper's logbook stopped mid-sentence, as if the ink had just given up. Outside, the "
    "fog pressed its grey face against the glass, patient and cold";

// "مرحبا بك في البيت" and the letters of "بيت".
const char* kArabicSentence =
    "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd9\x83 \xd9\x81\xd9\x8a "
    "\xd8\xa7\xd9\x84\xd8\xa8\xd9\x8a\xd8\xaa";
// Each of these letters is two bytes in UTF-8. The byte offsets in the Arabic tests count on that.
const char* kBeh = "\xd8\xa8";
const char* kYeh = "\xd9\x8a";
const char* kTeh = "\xd8\xaa";

float Right(const GlyphQuad& q) {
    return q.x + q.width;
}

// The byte range is half open and indexes r.text, not the markup passed to Layout, so the result
// holds no tags. It does keep the spaces at which the line was broken.
std::string LineText(const LayoutResult& r, int line) {
    const LineInfo& l = r.lines[line];
    return r.text.substr(l.byteBegin, l.byteEnd - l.byteBegin);
}

// Gives the natural width of a one-line text: with wrapping off, the box width cannot change where
// the text ends. Tests use it to derive box sizes and to check wrapping decisions.
float UnwrappedWidth(TextRig& rig, const std::string& text, const char* font, int size) {
    TextSettings s = rig.Settings(font, size, 100000);
    s.wordWrap = false;
    return rig.layout.Layout(text, s).usedWidth;
}

TEST(TextLayoutWrap, SentenceWrapsGreedilyInsideTheBox) {
    TextRig rig;
    const std::string sentence =
        "On the night of his birthday the boy was given a doll that talked, and it led him "
        "through the closets of the house into rooms that should not have been there at all.";
    const float box = 420;
    const LayoutResult r = rig.layout.Layout(sentence, rig.Settings("latin", 30, box));
    // Several lines are needed for the checks below to mean anything, since the greedy check only
    // runs on a line that has another after it.
    ASSERT_GE(r.LineCount(), 4);
    EXPECT_FALSE(r.overflowsHorizontally);
    uint32_t expectedBegin = 0;
    for (int k = 0; k < r.LineCount(); ++k) {
        SCOPED_TRACE(LineText(r, k));
        EXPECT_LE(r.lines[k].width, box);
        EXPECT_EQ(r.lines[k].byteBegin, expectedBegin);  // lines tile the text in order
        expectedBegin = r.lines[k].byteEnd;
        for (const GlyphQuad& q : r.quads) {
            if (q.line == k) {
                // The line's measured width must fit exactly, but a glyph's drawn box can reach
                // slightly past its advance, so the quads get one unit of slack.
                EXPECT_LE(Right(q), box + 1);
            }
        }
        if (k + 1 < r.LineCount()) {
            // Greedy: the next line's first word would not have fitted on this one.
            std::string next = LineText(r, k + 1);
            // If the next line holds a single word without a space, find gives npos and substr
            // keeps the whole line, which is the word wanted.
            next = next.substr(0, next.find(' '));
            std::string line = LineText(r, k);
            // The space at the break stays in the line's bytes. It is cut here because the
            // measured string adds its own single space before the next word.
            line.erase(line.find_last_not_of(' ') + 1);
            EXPECT_GT(UnwrappedWidth(rig, line + " " + next, "latin", 30), box);
        }
    }
    // Together with the begin check in the loop, this proves that no byte is dropped or given to
    // two lines, spaces at the breaks included.
    EXPECT_EQ(expectedBegin, sentence.size());
}

TEST(TextLayoutWrap, RepeatedWordFillsLinesByMeasuredWidth) {
    TextRig rig;
    const float three = UnwrappedWidth(rig, "word word word", "latin", 30);
    std::string text;
    for (int i = 0; i < 10; ++i) text += i ? " word" : "word";
    // The box holds three words and one unit more, not a fourth, so ten words must fall as 3 + 3 +
    // 3 + 1, which makes four lines.
    const LayoutResult r = rig.layout.Layout(text, rig.Settings("latin", 30, three + 1));
    ASSERT_EQ(r.LineCount(), 4);
    EXPECT_EQ(LineText(r, 0), "word word word ");
    EXPECT_EQ(LineText(r, 3), "word");
    EXPECT_NEAR(r.lines[0].width, three, 0.5);
}

TEST(TextLayoutWrap, W3LineWrapsIntoThreeLines) {
    TextRig rig;
    const LayoutResult r = rig.layout.Layout(kW3, rig.Settings("latin", 22, 600, 126));
    EXPECT_EQ(r.LineCount(), 3);
    EXPECT_FALSE(r.Overflows());
    EXPECT_EQ(r.missingGlyphs, 0);
}

TEST(TextLayoutWrap, OverflowIsReported) {
    // The expected results are the line count and the two overflow flags. Overflowing text is
    // still laid out in full, so lines are counted even when they do not fit.
    struct Case {
        const char* name;
        const char* text;
        float width, height;
        bool wrap;
        int lines;
        bool horizontal, vertical;
    };
    // A word too wide for the box is not cut but gets a line of its own, hence three lines for "a
    // Unbelievably b". The five short lines overflow a height of 70 because at size 30 they step
    // by more than 30 each, over 120 before ascent and descent are added. A width and height of 0
    // mean no limit.
    const Case cases[] = {
        {"fits", "a few words", 400, 200, true, 1, false, false},
        {"word wider than box", "Unbelievably", 60, 200, true, 1, true, false},
        {"long word on own line", "a Unbelievably b", 60, 200, true, 3, true, false},
        {"no wrap keeps one line", "a few words here", 60, 200, false, 1, true, false},
        {"too many lines", "one\ntwo\nthree\nfour\nfive", 400, 70, true, 5, false, true},
        {"hard breaks", "one\ntwo\n\nfour", 400, 400, true, 4, false, false},
        {"unbounded box", "a few words here", 0, 0, true, 1, false, false},
        {"empty text has no lines", "", 400, 400, true, 0, false, false},
        {"a lone line break makes two", "\n", 400, 400, true, 2, false, false},
    };
    TextRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSettings s = rig.Settings("latin", 30, c.width, c.height);
        s.wordWrap = c.wrap;
        const LayoutResult r = rig.layout.Layout(c.text, s);
        EXPECT_EQ(r.LineCount(), c.lines);
        EXPECT_EQ(r.overflowsHorizontally, c.horizontal);
        EXPECT_EQ(r.overflowsVertically, c.vertical);
    }
}

TEST(TextLayoutWrap, LinesStepByTheLineAdvance) {
    TextRig rig;
    for (float spacing : {1.0f, 1.5f}) {
        TextSettings s = rig.Settings("latin", 30, 400, 400);
        s.lineSpacing = spacing;
        const LayoutResult r = rig.layout.Layout("SON\none\n\nthree", s);
        // The blank line between the two breaks counts as a line, so the text gives four baselines
        // and three steps.
        ASSERT_EQ(r.LineCount(), 4);
        // The advance scales with the spacing: it must exceed 30 at spacing 1 and 45 at 1.5.
        EXPECT_GT(r.lineAdvance, 30 * spacing);
        for (int k = 1; k < 4; ++k)
            EXPECT_NEAR(r.lines[k].baseline - r.lines[k - 1].baseline, r.lineAdvance, 1.0);
        // Spacing goes only between baselines, never above the first line or below the last, so
        // four lines use three advances plus one ascent and one descent.
        EXPECT_NEAR(r.usedHeight, r.ascent + 3 * r.lineAdvance + r.descent, 0.01);
    }
}

TEST(TextLayoutAlign, HorizontalAlignmentPlacesTheLine) {
    struct Case {
        HorizontalAlign align;
        float fraction;  // of the free width left of the line
    };
    // For Latin text Start means the left edge; the Arabic joining test covers the other side.
    // Justified has its own test because it moves words within a line rather than moving the line.
    const Case cases[] = {{HorizontalAlign::Start, 0},
                          {HorizontalAlign::Left, 0},
                          {HorizontalAlign::Center, 0.5f},
                          {HorizontalAlign::Right, 1}};
    TextRig rig;
    const float box = 300;
    const LayoutResult left = rig.layout.Layout("Hello there", rig.Settings("latin", 30, box));
    ASSERT_EQ(left.LineCount(), 1);
    EXPECT_LT(left.quads.front().x, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        TextSettings s = rig.Settings("latin", 30, box);
        s.horizontalAlign = c.align;
        const LayoutResult r = rig.layout.Layout("Hello there", s);
        const float shift = c.fraction * (box - left.lines[0].width);
        EXPECT_NEAR(r.lines[0].x, shift, 1.0);
        // The loop below indexes both quad lists with the same i, so a difference in size has to
        // end the test first.
        ASSERT_EQ(r.quads.size(), left.quads.size());
        for (size_t i = 0; i < r.quads.size(); ++i)
            EXPECT_NEAR(r.quads[i].x - left.quads[i].x, r.lines[0].x, 0.01);
    }
}

TEST(TextLayoutAlign, VerticalAlignmentPlacesTheBlock) {
    TextRig rig;
    const float height = 200;
    for (VerticalAlign v : {VerticalAlign::Top, VerticalAlign::Middle, VerticalAlign::Bottom}) {
        SCOPED_TRACE(static_cast<int>(v));
        TextSettings s = rig.Settings("latin", 30, 400, height);
        s.verticalAlign = v;
        const LayoutResult r = rig.layout.Layout("one\ntwo", s);
        // With y growing downwards, the block's top lies one ascent above the first baseline and
        // its bottom one descent below the last.
        const float top = r.lines[0].baseline - r.ascent;
        const float bottom = r.lines[1].baseline + r.descent;
        // For example, a block 80 high in the box of 200 starts at 0 for Top, at 60 for Middle and
        // at 120 for Bottom.
        const float expectedTop = v == VerticalAlign::Top      ? 0
                                  : v == VerticalAlign::Middle ? (height - r.usedHeight) / 2
                                                               : height - r.usedHeight;
        EXPECT_NEAR(top, expectedTop, 1.0);
        // Ties usedHeight to the lines as placed. Without this, a wrong usedHeight could shift
        // both the layout and the expected top by the same error.
        EXPECT_NEAR(bottom - top, r.usedHeight, 1.0);
    }
}

TEST(TextLayoutAlign, JustifiedLinesFillTheBoxButTheLastDoesNot) {
    TextRig rig;
    TextSettings s = rig.Settings("latin", 30, 420);
    s.horizontalAlign = HorizontalAlign::Justified;
    const LayoutResult r = rig.layout.Layout(
        "On the night of his birthday the boy was given a doll that talked to him.", s);
    ASSERT_GE(r.LineCount(), 2);
    for (int k = 0; k + 1 < r.LineCount(); ++k) {
        // The edge is taken from the quads, not from the line's width, so the glyphs themselves
        // must have been spread out. The tolerance of 4 allows for the last glyph's drawn box
        // ending short of the margin.
        float right = 0;
        for (const GlyphQuad& q : r.quads)
            if (q.line == k) right = std::max(right, Right(q));
        EXPECT_NEAR(right, 420, 4) << k;
    }
    // Stretching the last line would bring its width close to 420; staying below 400 shows that it
    // kept its natural spacing.
    EXPECT_LT(r.lines.back().width, 400);
    EXPECT_EQ(r.lines.back().x, 0);
}

TEST(TextLayoutColour, TagSplitsOpaqueAndTransparentByCharacter) {
    TextRig rig;
    TextSettings s = rig.Settings("latin", 30);
    s.color = Rgba8{200, 180, 160, 255};
    const LayoutResult plain = rig.layout.Layout("Hello world", s);
    const LayoutResult typed = rig.layout.Layout("Hello<color=#00000000> world", s);
    EXPECT_EQ(typed.text, "Hello world");
    ASSERT_EQ(typed.quads.size(), plain.quads.size());
    for (size_t i = 0; i < typed.quads.size(); ++i) {
        const GlyphQuad& q = typed.quads[i];
        // Exact equality is meant: a colour tag must not change shaping or spacing, or revealed
        // text would jump as the tag moves along the line.
        EXPECT_EQ(q.x, plain.quads[i].x);  // the hidden tail is laid out all the same
        // sourceByte counts in the text without tags, where "Hello" is bytes 0 to 4 and the space
        // is byte 5. The tag's own bytes shift nothing.
        EXPECT_EQ(q.color, q.sourceByte < 5 ? s.color : (Rgba8{0, 0, 0, 0})) << q.sourceByte;
    }
}

TEST(TextLayoutColour, ArabicTypedPartSitsOnTheRight) {
    TextRig rig;
    const std::string sentence = kArabicSentence;
    // The first word is five letters of two bytes, so split is 10. It also serves to sort the
    // quads below, because their sourceByte ignores the inserted tag.
    const size_t split = sentence.find(' ');  // after the first word
    const std::string markup =
        sentence.substr(0, split) + "<color=#00000000>" + sentence.substr(split);
    const LayoutResult r = rig.layout.Layout(markup, rig.Settings("arabic", 40));
    ASSERT_EQ(r.LineCount(), 1);
    // These start at opposite extremes so that the first quad of each kind replaces them.
    float opaqueLeft = 1e9f, clearRight = -1e9f;
    int opaque = 0, clear = 0;
    for (const GlyphQuad& q : r.quads) {
        if (q.color.a == 255) {
            EXPECT_LT(q.sourceByte, split);
            opaqueLeft = std::min(opaqueLeft, q.x);
            ++opaque;
        } else {
            EXPECT_EQ(q.color.a, 0);
            EXPECT_GE(q.sourceByte, split);
            clearRight = std::max(clearRight, Right(q));
            ++clear;
        }
    }
    // Without these two counts the last check would pass on an empty result, since 1e9 is greater
    // than -1e9. They are lower bounds because Arabic shaping may merge letters into one glyph.
    EXPECT_GT(opaque, 2);
    EXPECT_GT(clear, 5);
    // The leftmost edge of the visible word must lie right of everything hidden: Arabic is read
    // from the right, so the part already typed has to sit there.
    EXPECT_GT(opaqueLeft, clearRight);
}

// Gives the glyph a letter gets when laid out alone, for comparison with its form inside a word.
// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value; the 0 for an empty result only avoids a bad index after the failure is recorded.
uint32_t OnlyGlyph(TextRig& rig, const char* text, const char* font) {
    const LayoutResult r = rig.layout.Layout(text, rig.Settings(font, 40));
    EXPECT_EQ(r.quads.size(), 1u) << text;
    return r.quads.empty() ? 0 : r.quads[0].glyph;
}

TEST(TextLayoutScripts, ArabicJoinsAndRunsRightToLeft) {
    TextRig rig;
    const std::string word = std::string(kBeh) + kYeh + kTeh;
    const LayoutResult r = rig.layout.Layout(word, rig.Settings("arabic", 40, 600));
    ASSERT_EQ(r.quads.size(), 3u);
    ASSERT_EQ(r.LineCount(), 1);
    EXPECT_TRUE(r.lines[0].rightToLeft);
    EXPECT_NEAR(r.lines[0].x + r.lines[0].width, 600, 1.0);  // Start alignment is the right
    // Offsets are in bytes and charIndex is in characters, so the three letters are found at 0, 2
    // and 4 but numbered 0, 1 and 2.
    const uint32_t offsets[] = {0, 2, 4};
    const char* letters[] = {kBeh, kYeh, kTeh};
    float previousX = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const std::vector<GlyphQuad> q = QuadsAt(r, offsets[i]);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].charIndex, static_cast<uint32_t>(i));
        EXPECT_LT(q[0].x, previousX) << "logical order runs leftwards";
        previousX = q[0].x;
        // Initial, medial and final forms, not the isolated letters.
        EXPECT_NE(q[0].glyph, OnlyGlyph(rig, letters[i], "arabic")) << i;
    }
}

TEST(TextLayoutScripts, LatinInsideArabicReadsLeftToRight) {
    TextRig rig;
    // "VEXMOOR" inside an Arabic sentence, and the speaker label line above it.
    const std::string text = std::string("VEXMOOR\n") + kBeh + kYeh + kTeh + " VEXMOOR " + kBeh;
    const LayoutResult r = rig.layout.Layout(text, rig.Settings("arabic", 40, 800));
    ASSERT_EQ(r.LineCount(), 2);
    // Direction is decided for each line by its own content: the Latin label starts at the left
    // although the font and the line below it are Arabic.
    EXPECT_FALSE(r.lines[0].rightToLeft);
    EXPECT_EQ(r.lines[0].x, 0);
    EXPECT_TRUE(r.lines[1].rightToLeft);
    // The label and its line break take 8 bytes, so searching from 8 skips the first "VEXMOOR".
    // Three Arabic letters and a space follow, which puts the second one at 15.
    const uint32_t latin = static_cast<uint32_t>(text.find("VEXMOOR", 8));
    std::vector<float> xs;
    // Using at(0) makes a byte without a quad throw, which gtest reports as a failure, instead of
    // reading past an empty vector.
    for (uint32_t b = latin; b < latin + 7; ++b) xs.push_back(QuadsAt(r, b).at(0).x);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    // The Arabic word before it logically sits to its right, the one after to its left.
    EXPECT_GT(QuadsAt(r, 8).at(0).x, xs.back());
    // The word's 7 bytes and one space lead to latin + 8, the first byte of the final Arabic
    // letter.
    EXPECT_LT(QuadsAt(r, latin + 8).at(0).x, xs.front());
    for (const GlyphQuad& q : r.quads) {
        if (q.sourceByte >= latin && q.sourceByte < latin + 7) {
            // The layout was asked for "arabic", so this checks that the Latin letters fall back
            // to another face of the font's chain.
            EXPECT_EQ(rig.fonts.FaceName(q.face), "Noto Sans");
        }
    }
}

// Looks the character up directly in the face chosen for it, with no shaping. It gives the glyph a
// letter has before any joining, reordering or conjuncts, as a baseline for the shaped results.
uint32_t CmapGlyph(TextRig& rig, const char* font, char32_t cp) {
    const int chain = rig.fonts.ChainId(font, FontStyle::Normal);
    return FT_Get_Char_Index(rig.fonts.Sized(rig.fonts.FaceFor(chain, cp), 40), cp);
}

TEST(TextLayoutScripts, DevanagariReordersAndFormsConjuncts) {
    TextRig rig;
    // क + ि: the vowel sign (in the width that fits its consonant) is written first, to
    // the left of the consonant it follows in the text.
    const LayoutResult ki =
        rig.layout.Layout("\xe0\xa4\x95\xe0\xa4\xbf", rig.Settings("hindi", 40));
    ASSERT_EQ(ki.quads.size(), 2u);
    EXPECT_NE(ki.quads[0].glyph, CmapGlyph(rig, "hindi", 0x0915));
    // Quads come in visual order here: the consonant is first in the text but second among the
    // quads, with its plain glyph unchanged.
    EXPECT_EQ(ki.quads[1].glyph, CmapGlyph(rig, "hindi", 0x0915));
    EXPECT_LT(ki.quads[0].x, ki.quads[1].x);
    // क + ् + ष: one conjunct glyph, none of the three letters as they stand alone.
    const LayoutResult ksha =
        rig.layout.Layout("\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7", rig.Settings("hindi", 40));
    ASSERT_EQ(ksha.quads.size(), 1u);
    for (char32_t cp : {0x0915, 0x094D, 0x0937})
        EXPECT_NE(ksha.quads[0].glyph, CmapGlyph(rig, "hindi", cp));
    EXPECT_EQ(ksha.missingGlyphs, 0);
}

// The highest point of the drawn glyphs is the smallest y. An empty result gives 1e9, so callers
// check the number of quads first.
float TopOf(const LayoutResult& r) {
    float top = 1e9f;
    for (const GlyphQuad& q : r.quads) top = std::min(top, q.y);
    return top;
}

TEST(TextLayoutScripts, ThaiStacksToneMarksAboveVowels) {
    TextRig rig;
    // ท่ and ที่: over sara ii the tone mark mai ek is lifted (and swapped for its high form).
    const LayoutResult low =
        rig.layout.Layout("\xe0\xb8\x97\xe0\xb9\x88", rig.Settings("thai", 40));
    const LayoutResult high =
        rig.layout.Layout("\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88", rig.Settings("thai", 40));
    ASSERT_EQ(low.quads.size(), 2u);
    ASSERT_EQ(high.quads.size(), 3u);
    // Smaller y is higher, so the stack with the vowel must rise more than 3 units above the one
    // without; a mere rounding difference would not pass.
    EXPECT_LT(TopOf(high), TopOf(low) - 3);
    EXPECT_EQ(high.missingGlyphs, 0);
}

TEST(TextLayoutScripts, HanCharacterUsesTheLanguagesFace) {
    TextRig rig;
    const char* han = "\xe7\x9b\xb4";  // U+76F4 has different shapes in Japan and China
    struct Case {
        const char* font;
        const char* face;
    };
    const Case cases[] = {{"japanese", "Noto Sans CJK JP"},
                          {"chinese", "Noto Sans CJK SC"},
                          {"korean", "Noto Sans CJK KR"}};
    std::vector<uint32_t> glyphs;
    for (const Case& c : cases) {
        const LayoutResult r = rig.layout.Layout(han, rig.Settings(c.font, 40));
        ASSERT_EQ(r.quads.size(), 1u);
        EXPECT_EQ(rig.fonts.FaceName(r.quads[0].face), c.face);
        glyphs.push_back(r.quads[0].glyph);
    }
    // The face names show which font was chosen; this shows that the choice really changes the
    // shape drawn for the same code point.
    EXPECT_NE(glyphs[0], glyphs[1]);
}

// Each line of a wrapped run without spaces starts where a break is allowed.
void ExpectBreaksBetweenCharacters(TextRig& rig, const char* text, const char* font, float box,
                                   const std::vector<char32_t>& neverFirst) {
    const LayoutResult r = rig.layout.Layout(text, rig.Settings(font, 40, box));
    // A failed ASSERT leaves only this helper, not the test that called it. Three lines are asked
    // for so that there are real breaks to check besides the start of the text.
    ASSERT_GE(r.LineCount(), 3) << font;
    EXPECT_FALSE(r.overflowsHorizontally);
    for (const LineInfo& line : r.lines) {
        EXPECT_LE(line.width, box);
        size_t len = 1;
        const char32_t first = Utf8::Decode(r.text, line.byteBegin, len);
        // These characters must stay with the one before them, so a break may not fall directly in
        // front of them even when the box is full there.
        for (char32_t bad : neverFirst) EXPECT_NE(first, bad) << font;
    }
}

TEST(TextLayoutWrap, CjkBreaksBetweenCharacters) {
    TextRig rig;
    // お誕生日おめでとう。人形が話している、ずっと。
    ExpectBreaksBetweenCharacters(
        rig,
        "\xe3\x81\x8a\xe8\xaa\x95\xe7\x94\x9f\xe6\x97\xa5\xe3\x81\x8a\xe3\x82\x81\xe3\x81\xa7"
        "\xe3\x81\xa8\xe3\x81\x86\xe3\x80\x82\xe4\xba\xba\xe5\xbd\xa2\xe3\x81\x8c\xe8\xa9\xb1"
        "\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x84\xe3\x82\x8b\xe3\x80\x81\xe3\x81\x9a\xe3\x81\xa3"
        "\xe3\x81\xa8\xe3\x80\x82",
        "japanese", 170, {0x3001, 0x3002, 0x3063});
}

TEST(TextLayoutWrap, ThaiBreaksBetweenWordsNeverInsideOne) {
    TextRig rig;
    // "Happy birthday, son; the doll can talk", written as Thai is, without spaces. A line
    // may start only with one of these words (the two compounds may also part into theirs).
    const std::vector<std::string> words = {
        "\xe0\xb8\xaa\xe0\xb8\xb8\xe0\xb8\x82",                          // สุข
        "\xe0\xb8\xaa\xe0\xb8\xb1\xe0\xb8\x99\xe0\xb8\x95\xe0\xb9\x8c",  // สันต์
        "\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\x99",                          // วัน
        "\xe0\xb9\x80\xe0\xb8\x81\xe0\xb8\xb4\xe0\xb8\x94",              // เกิด
        "\xe0\xb8\x99\xe0\xb8\xb0",                                      // นะ
        "\xe0\xb8\xa5\xe0\xb8\xb9\xe0\xb8\x81",                          // ลูก
        "\xe0\xb8\x95\xe0\xb8\xb8\xe0\xb9\x8a\xe0\xb8\x81\xe0\xb8\x95\xe0\xb8\xb2",  // ตุ๊กตา
        "\xe0\xb8\x9e\xe0\xb8\xb9\xe0\xb8\x94",                                      // พูด
        "\xe0\xb9\x84\xe0\xb8\x94\xe0\xb9\x89",                                      // ได้
    };
    std::string text;
    // Holds the byte offset at which each word begins: the first word is 9 bytes and the second
    // 15, so the set starts 0, 9, 24. The text has no tags, so these offsets compare directly with
    // byteBegin.
    std::set<uint32_t> starts;
    for (const std::string& w : words) {
        starts.insert(static_cast<uint32_t>(text.size()));
        text += w;
    }
    // Different widths push the break to different places in the text, so more of the word
    // boundaries are tried than one box would reach.
    for (float box : {60.0f, 80.0f, 100.0f, 130.0f, 160.0f, 200.0f, 250.0f}) {
        SCOPED_TRACE(box);
        const LayoutResult r = rig.layout.Layout(text, rig.Settings("thai", 40, box));
        ASSERT_GE(r.LineCount(), 2);
        for (const LineInfo& line : r.lines)
            EXPECT_TRUE(starts.count(line.byteBegin))
                << "a line starts inside a word: " << text.substr(line.byteBegin);
    }
}

TEST(TextLayoutStyle, BoldTagSwitchesToTheBoldFace) {
    TextRig rig;
    const LayoutResult r = rig.layout.Layout("a<b>b</b>c", rig.Settings("latin", 30));
    ASSERT_EQ(r.quads.size(), 3u);
    // The tags leave no quads, so the three letters are quads 0, 1 and 2. The last one checks that
    // the closing tag brings the normal face back.
    EXPECT_EQ(rig.fonts.FaceName(r.quads[0].face), "Noto Sans");
    EXPECT_EQ(rig.fonts.FaceName(r.quads[1].face), "Noto Sans Bold");
    EXPECT_EQ(rig.fonts.FaceName(r.quads[2].face), "Noto Sans");
}

TEST(TextLayoutCache, TypingReshapesOnlyTheWordBeingTyped) {
    TextRig rig;
    const std::string line = kW3;
    const TextSettings s = rig.Settings("latin", 22, 600, 126);
    // Plays the typing once, laying out every prefix from one character to the full line, so that
    // the cache holds all the shapes the second pass needs.
    for (size_t i = 1; i <= line.size(); ++i) rig.layout.Layout(line.substr(0, i), s);
    const auto warm = rig.layout.ShapeCacheStats();
    std::vector<LayoutResult> cached;
    for (size_t i = 1; i <= line.size(); ++i)
        cached.push_back(rig.layout.Layout(line.substr(0, i), s));
    // Repeating the same prefixes must add no miss. The check on hits rules out that the counters
    // simply stood still.
    EXPECT_EQ(rig.layout.ShapeCacheStats().misses, warm.misses);
    EXPECT_GT(rig.layout.ShapeCacheStats().hits, warm.hits);

    // Shaping words apart and from the cache places every glyph where a cold layout does.
    TextRig cold;
    for (size_t i = 9; i <= line.size(); i += 20) {
        // Clearing before each prefix keeps the shapes of shorter ones from being reused, so
        // scratch is a true layout from nothing.
        cold.layout.ClearCaches();
        const LayoutResult scratch = cold.layout.Layout(line.substr(0, i), s);
        // The first prefix has length 1 and index 0, so the one of length i is at i - 1.
        const LayoutResult& reused = cached[i - 1];
        ASSERT_EQ(reused.quads.size(), scratch.quads.size());
        for (size_t q = 0; q < scratch.quads.size(); ++q) {
            EXPECT_EQ(reused.quads[q].x, scratch.quads[q].x);
            EXPECT_EQ(reused.quads[q].y, scratch.quads[q].y);
            EXPECT_EQ(reused.quads[q].glyph, scratch.quads[q].glyph);
        }
    }
}

TEST(TextLayoutCache, WholeParagraphShapingMatchesWordByWord) {
    // A first sight of a paragraph shapes it in one go and cuts it into words; a line typed
    // out shapes its words one at a time. Both must put every glyph in the same place.
    for (const ScriptSample& sample : kSamples) {
        SCOPED_TRACE(sample.font);
        const std::string text = sample.text;
        // The settings come from a temporary rig, so both cold and typed begin with untouched
        // caches.
        const TextSettings s = TextRig().Settings(sample.font, 36, 500);
        TextRig cold;
        const LayoutResult together = cold.layout.Layout(text, s);
        TextRig typed;
        for (size_t i = 1; i <= text.size(); ++i) {
            // Skips a prefix that would end inside a character: a UTF-8 continuation byte has the
            // top bits 10, so if one comes next the cut is in the middle. For a two-byte letter,
            // length 1 is skipped and length 2 is laid out. The full text has no next byte and is
            // let through.
            if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            typed.layout.Layout(text.substr(0, i), s);
        }
        const LayoutResult apart = typed.layout.Layout(text, s);
        ASSERT_EQ(together.LineCount(), apart.LineCount());
        ASSERT_EQ(together.quads.size(), apart.quads.size());
        for (size_t q = 0; q < apart.quads.size(); ++q) {
            EXPECT_EQ(together.quads[q].glyph, apart.quads[q].glyph) << q;
            EXPECT_EQ(together.quads[q].x, apart.quads[q].x) << q;
            EXPECT_EQ(together.quads[q].y, apart.quads[q].y) << q;
        }
    }
}

TEST(TextLayoutFuzz, RandomTextInEveryFontLaysOut) {
    TextRig rig;
    const std::vector<std::string> pieces = {"<color=#00000000>",
                                             "</color>",
                                             "<b>",
                                             "</b>",
                                             " ",
                                             "\n",
                                             "word",
                                             kBeh,
                                             kYeh,
                                             kTeh,
                                             "\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88",
                                             "\xe0\xa4\x95\xe0\xa5\x8d",
                                             "\xe7\x9b\xb4",
                                             "\xe2\x80\x8c",
                                             "\xe2\x80\x8f",
                                             "\xee\x80\x80",
                                             "\xcc\x81",
                                             "\t",
                                             "\r"};
    // A fixed seed gives the same random sequence on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        std::string markup;
        // Gives 0 to 29 parts, so empty markup is among the possible inputs.
        const int parts = static_cast<int>(rng() % 30);
        for (int p = 0; p < parts; ++p) {
            // Two times in three a whole piece is added, otherwise a single random byte. The stray
            // bytes make invalid UTF-8 and broken tags, which the layout must survive.
            if (rng() % 3)
                markup += pieces[rng() % pieces.size()];
            else
                markup.push_back(static_cast<char>(rng() % 256));
        }
        const auto font = FontLibrary::FontNames()[rng() % FontLibrary::FontNames().size()];
        // Sizes run from 12 to 51 and widths from 0 to 299, where 0 is the box without a limit.
        TextSettings s = rig.Settings(std::string(font).c_str(), 12 + static_cast<int>(rng() % 40),
                                      static_cast<float>(rng() % 300), 100);
        // Covers the five alignments used in this file. The cast relies on their values running
        // from 0 to 4, so the 5 has to change with the enum.
        s.horizontalAlign = static_cast<HorizontalAlign>(rng() % 5);
        s.wordWrap = rng() % 4 != 0;
        const LayoutResult r = rig.layout.Layout(markup, s);
        uint32_t previousEnd = 0;
        for (const LineInfo& line : r.lines) {
            // Lines must be in order and must not overlap, but gaps are accepted, which is looser
            // than the tiling asked of the plain sentence above. Printing the markup shows the
            // input that failed.
            ASSERT_LE(previousEnd, line.byteBegin) << markup;
            ASSERT_LE(line.byteBegin, line.byteEnd) << markup;
            previousEnd = line.byteEnd;
        }
        ASSERT_LE(previousEnd, r.text.size()) << markup;
        for (const GlyphQuad& q : r.quads) {
            ASSERT_LT(q.sourceByte, r.text.size()) << markup;
            // Glyph 0 is a font's missing-glyph entry, so characters without a glyph must not
            // reach the quads under that number.
            ASSERT_NE(q.glyph, 0u);
            ASSERT_LT(q.line, r.LineCount());
        }
    }
}

}  // namespace
}  // namespace Engine
