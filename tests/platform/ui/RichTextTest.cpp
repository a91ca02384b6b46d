/*
 * Checks how markup is split into visible text, colour runs and bold runs, with the runs given as
 * byte offsets into the visible text. A table pins the exact result for good tags, near misses and
 * broken bytes. Smaller tests cover mixing a run's colour with a base colour and reusing a parsed
 * object. The last test feeds random markup through the parser and checks only what must hold for
 * any input: valid UTF-8 without NULs, and runs that are ordered, not empty and inside the text.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ui/Utf8.h"

namespace Engine {
namespace {

constexpr Rgba8 kClear{0, 0, 0, 0};
constexpr Rgba8 kRed{255, 0, 0, 255};
// Alpha 128 is hex 80, the last two digits of #00ff0080 in the table below.
constexpr Rgba8 kGreenHalf{0, 255, 0, 128};

// Ranges are half open: {3, 5} in "Hello" covers "lo". The name becomes part of the test's name,
// so it has to be unique and made of letters and digits.
struct ParseCase {
    const char* name;
    std::string markup;
    std::string text;
    std::vector<ColorRun> colors;
    std::vector<ByteRange> bold;
};

class RichTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, GivesTextAndRuns) {
    const ParseCase& c = GetParam();
    const RichText parsed = RichText::Parse(c.markup);
    EXPECT_EQ(parsed.Text(), c.text);
    EXPECT_EQ(parsed.ColorRuns(), c.colors);
    EXPECT_EQ(parsed.BoldRuns(), c.bold);
}

// Runs never overlap. In "Nested" the inner tag splits the outer one, and its closing tag brings
// red back, so red appears twice: {1, 2} and {3, 4}. In "OffsetsAreBytes" the first three
// characters take 2 + 1 + 2 bytes, so the run starts at 5 and its two-byte letter ends at 7. In
// "DoubledBracket" the first bracket stays as text and the tag begins at the second. The inputs
// with a NUL or a cut-off sequence pass their length explicitly, since a plain literal would end
// at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    testing::Values(
        ParseCase{"Plain", "no tags here", "no tags here", {}, {}},
        ParseCase{"TypingTail", "Hel<color=#00000000>lo", "Hello", {{{3, 5}, kClear}}, {}},
        ParseCase{"SixDigitsIsOpaque",
                  "<color=#FF0000>red</color> plain",
                  "red plain",
                  {{{0, 3}, kRed}},
                  {}},
        ParseCase{"LowerCaseHexAndQuotes",
                  "<color=\"#00ff0080\">g</color>",
                  "g",
                  {{{0, 1}, kGreenHalf}},
                  {}},
        ParseCase{"Nested",
                  "a<color=#ff0000>b<color=#00000000>c</color>d</color>e",
                  "abcde",
                  {{{1, 2}, kRed}, {{2, 3}, kClear}, {{3, 4}, kRed}},
                  {}},
        ParseCase{"UnclosedRunsToEnd", "ab<color=#ff0000>cd", "abcd", {{{2, 4}, kRed}}, {}},
        ParseCase{"EmptyRunDropped", "ab<color=#ff0000></color>cd", "abcd", {}, {}},
        ParseCase{"TagAtEndOfText", "abc<color=#00000000>", "abc", {}, {}},
        ParseCase{"Bold", "a<b>bc</b>d", "abcd", {}, {{1, 3}}},
        ParseCase{"BoldNestedTwice", "<b>a<b>b</b>c</b>", "abc", {}, {{0, 3}}},
        ParseCase{"OffsetsAreBytes",
                  "\xc3\xa9t\xc3\xa9<color=#ff0000>\xd8\xa8",
                  "\xc3\xa9t\xc3\xa9\xd8\xa8",
                  {{{5, 7}, kRed}},
                  {}},
        // Anything not well formed stays visible, so an authoring slip shows on screen.
        ParseCase{"FiveDigits", "<color=#12345>x", "<color=#12345>x", {}, {}},
        ParseCase{"NineDigits", "<color=#123456789>x", "<color=#123456789>x", {}, {}},
        ParseCase{"NotHex", "<color=#GG0000>x", "<color=#GG0000>x", {}, {}},
        ParseCase{"NoHash", "<color=ff0000>x", "<color=ff0000>x", {}, {}},
        ParseCase{"NoClosingBracket", "<color=#ff0000 x", "<color=#ff0000 x", {}, {}},
        ParseCase{"UnmatchedQuote", "<color=\"#ff0000>x", "<color=\"#ff0000>x", {}, {}},
        ParseCase{"StrayClose", "a</color>b</b>", "a</color>b</b>", {}, {}},
        ParseCase{"UnknownTag", "<i>x</i> < 3", "<i>x</i> < 3", {}, {}},
        ParseCase{"TruncatedTag", "abc<col", "abc<col", {}, {}},
        ParseCase{"DoubledBracket", "<<color=#ff0000>>", "<>", {{{1, 2}, kRed}}, {}},
        // Broken bytes become U+FFFD and NULs vanish, so the text is always valid UTF-8.
        ParseCase{
            "MalformedBytes", std::string("a\xff\xc3", 3), "a\xef\xbf\xbd\xef\xbf\xbd", {}, {}},
        ParseCase{"NulDropped", std::string("a\0b", 3), "ab", {}, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(RichText, ResolvesColourAgainstTheBase) {
    const RichText parsed = RichText::Parse("ab<color=#ff000080>cd</color>e");
    // An alpha other than 255 makes the scaling visible: the tag's hex 80 is 128, and 128 * 200 /
    // 255 is about 100.4, stored as 100.
    const Rgba8 base{10, 20, 30, 200};
    EXPECT_EQ(parsed.ResolveColor(0, base), base);
    // The tag sets the hue; its alpha scales the label's own.
    EXPECT_EQ(parsed.ResolveColor(2, base), (Rgba8{255, 0, 0, 100}));
    EXPECT_EQ(parsed.ResolveColor(3, base), (Rgba8{255, 0, 0, 100}));
    // The text is "abcde" and the run is {2, 4}, so byte 3 is the last one coloured and byte 4 is
    // back to the base.
    EXPECT_EQ(parsed.ResolveColor(4, base), base);
}

TEST(RichText, AssignReusesTheObject) {
    // The old markup leaves both a bold and a colour run, so the checks below fail if Assign keeps
    // either list.
    RichText parsed = RichText::Parse("<b>old</b><color=#ff0000>x");
    parsed.Assign("new");
    EXPECT_EQ(parsed.Text(), "new");
    EXPECT_TRUE(parsed.ColorRuns().empty());
    EXPECT_TRUE(parsed.BoldRuns().empty());
}

// Walks the text one sequence at a time. Decode reports the sequence's length and validity through
// its last two arguments, and the length moves the position on.
bool IsValidUtf8(const std::string& s) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t len = 1;
        bool valid = true;
        Utf8::Decode(s, pos, len, valid);
        if (!valid) return false;
        pos += len;
    }
    return true;
}

// Runs must be sorted and apart, though they may touch: {1, 2} followed by {2, 3} is fine. The
// ASSERT macros need a function returning void, and a failure leaves only this helper, not the
// test that called it.
void ExpectRunsWellFormed(const RichText& parsed, const std::string& markup) {
    const auto size = static_cast<uint32_t>(parsed.Text().size());
    uint32_t last = 0;
    for (const ColorRun& run : parsed.ColorRuns()) {
        ASSERT_LT(run.range.begin, run.range.end) << markup;
        ASSERT_LE(last, run.range.begin) << markup;
        ASSERT_LE(run.range.end, size) << markup;
        last = run.range.end;
    }
    // Starts over, because bold runs are ordered among themselves and may overlap colour runs
    // freely.
    last = 0;
    for (const ByteRange& run : parsed.BoldRuns()) {
        ASSERT_LT(run.begin, run.end) << markup;
        ASSERT_LE(last, run.begin) << markup;
        ASSERT_LE(run.end, size) << markup;
        last = run.end;
    }
}

TEST(RichText, RandomInputNeverBreaksIt) {
    // Random bytes salted with tag fragments, so the parser also meets near-miss tags.
    const std::vector<std::string> pieces = {"<color=#",
                                             "</color>",
                                             "<b>",
                                             "</b>",
                                             "<",
                                             ">",
                                             "#",
                                             "ff",
                                             "00000000",
                                             "\"",
                                             "\xd8\xa8",
                                             "\xe0\xb8\x97",
                                             "\xe7\x9b\xb4",
                                             "\xf0\x9f",
                                             "\xc3",
                                             " ",
                                             "\n"};
    // A fixed seed gives the same inputs on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string markup;
        // From 0 to 23 parts, so empty markup is possible too.
        const int parts = static_cast<int>(rng() % 24);
        for (int p = 0; p < parts; ++p) {
            if (rng() % 2)
                markup += pieces[rng() % pieces.size()];
            else
                markup.push_back(static_cast<char>(rng() % 256));
        }
        const RichText parsed = RichText::Parse(markup);
        ASSERT_TRUE(IsValidUtf8(parsed.Text())) << markup;
        // NUL is valid UTF-8, so the check above would not catch one that got through.
        ASSERT_EQ(parsed.Text().find('\0'), std::string::npos);
        ExpectRunsWellFormed(parsed, markup);
        for (const ColorRun& run : parsed.ColorRuns()) {
            ASSERT_EQ(parsed.ColorAt(run.range.begin), run.color) << markup;
            // The end is exclusive, so the last byte of the run is the one before it.
            ASSERT_EQ(parsed.ColorAt(run.range.end - 1), run.color) << markup;
        }
        const auto end = static_cast<uint32_t>(parsed.Text().size());
        // One past the last byte has neither colour nor bold, even when an unclosed tag runs to
        // the end of the text.
        ASSERT_FALSE(parsed.ColorAt(end).has_value()) << markup;
        ASSERT_FALSE(parsed.IsBoldAt(end)) << markup;
    }
}

}  // namespace
}  // namespace Engine
