/*
 * Checks that a text block does no more work than a change calls for. Setters may be called in any
 * number; the work shows up when Result is asked for, as a full layout, a mere recolouring or
 * nothing at all. Two counters and a version number tell which it was. The quads are also compared
 * with a fresh layout of the same text and settings, so a cheap path can't drift from the full
 * one.
 */
#include "platform/ui/TextBlock.h"

#include <gtest/gtest.h>

#include <string>

#include "TextRig.h"

namespace Engine {
namespace {

const std::string kLine =
    "The keeper's logbook stopped mid-sentence, as if the ink had just given up. Outside, the "
    "fog pressed its grey face against the glass, patient and cold";

// The whole line stays in the markup and only the tag moves, so the visible text, and with it the
// line breaks, stays the same. For "Hello" with 2 typed this gives "He<color=#00000000>llo".
std::string Revealed(const std::string& line, size_t typed) {
    return line.substr(0, typed) + "<color=#00000000>" + line.substr(typed);
}

void ExpectSameQuads(const LayoutResult& a, const LayoutResult& b) {
    // Stops here when the counts differ, since the loop indexes both lists.
    ASSERT_EQ(a.quads.size(), b.quads.size());
    for (size_t i = 0; i < a.quads.size(); ++i) {
        EXPECT_EQ(a.quads[i].x, b.quads[i].x) << i;
        EXPECT_EQ(a.quads[i].y, b.quads[i].y) << i;
        EXPECT_EQ(a.quads[i].glyph, b.quads[i].glyph) << i;
        EXPECT_EQ(a.quads[i].color, b.quads[i].color) << i;
    }
}

struct TextBlockTest : testing::Test {
    // The block is built on the rig's layout, so the rig must stay declared before it: members are
    // constructed in that order.
    TextBlockTest() : block(rig.layout) { block.SetSettings(rig.Settings("latin", 22, 600, 126)); }
    TextRig rig;
    TextBlock block;
};

TEST_F(TextBlockTest, MovingTheTagOnlyRecolours) {
    for (size_t typed = 1; typed <= kLine.size(); ++typed) {
        block.SetText(Revealed(kLine, typed));
        const LayoutResult& r = block.Result();
        ASSERT_EQ(block.LayoutCount(), 1) << typed;
        // The first pass does the layout and each later one adds a recolouring, so after 3 typed
        // bytes the count is 2.
        ASSERT_EQ(block.RecolourCount(), static_cast<int>(typed) - 1);
        EXPECT_EQ(r.LineCount(), 3);
        if (typed % 25 == 1)
            ExpectSameQuads(r, rig.layout.Layout(Revealed(kLine, typed), block.Settings()));
        // Each glyph knows the byte it came from: those before the tag are opaque, those from the
        // tag on are fully transparent.
        for (const GlyphQuad& q : r.quads) ASSERT_EQ(q.color.a, q.sourceByte < typed ? 255 : 0);
    }
}

TEST_F(TextBlockTest, WhatChangedDecidesTheWork) {
    struct Step {
        const char* name;
        void (*change)(TextBlock&);
        int layouts, recolours;  // added by the change
    };
    // The order matters, as each step starts from the state the one before it left. "same size
    // again" costs nothing only because an earlier step already set 30.
    const Step steps[] = {
        {"same text again", [](TextBlock& b) { b.SetText("Hello<color=#00000000> there"); }, 0, 0},
        {"tag moves", [](TextBlock& b) { b.SetText("Hell<color=#00000000>o there"); }, 0, 1},
        {"tag colour changes", [](TextBlock& b) { b.SetText("Hell<color=#ff000080>o there"); }, 0,
         1},
        {"base colour changes",
         [](TextBlock& b) {
             b.SetColor(Rgba8{9, 9, 9, 255});
         },
         0, 1},
        {"visible text changes", [](TextBlock& b) { b.SetText("Hell<color=#ff000080>o there!"); },
         1, 0},
        {"bold run appears",
         [](TextBlock& b) { b.SetText("<b>Hell</b><color=#ff000080>o there!"); }, 1, 0},
        {"size changes", [](TextBlock& b) { b.SetFontSize(30); }, 1, 0},
        {"font changes", [](TextBlock& b) { b.SetFont("greek"); }, 1, 0},
        {"box changes", [](TextBlock& b) { b.SetBox(300, 126); }, 1, 0},
        {"alignment changes",
         [](TextBlock& b) { b.SetAlignment(HorizontalAlign::Right, VerticalAlign::Top); }, 1, 0},
        {"same size again", [](TextBlock& b) { b.SetFontSize(30); }, 0, 0},
    };
    block.SetText("Hello<color=#00000000> there");
    // Settles the first layout now, so it isn't counted against the first step.
    block.Result();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int layouts = block.LayoutCount();
        const int recolours = block.RecolourCount();
        const uint64_t version = block.Version();
        step.change(block);
        const LayoutResult& r = block.Result();
        EXPECT_EQ(block.LayoutCount() - layouts, step.layouts);
        EXPECT_EQ(block.RecolourCount() - recolours, step.recolours);
        // The version moves exactly when some work was done, and stays put otherwise.
        EXPECT_EQ(block.Version() != version, step.layouts + step.recolours > 0);
        // Whichever way it got there, the result is what a fresh layout gives.
        ExpectSameQuads(r, rig.layout.Layout(block.Text(), block.Settings()));
    }
}

TEST_F(TextBlockTest, SeveralChangesBeforeAskingCostOneLayout) {
    block.SetText("first");
    block.SetFontSize(40);
    block.SetText("second");
    block.SetBox(200, 100);
    const LayoutResult& r = block.Result();
    // Four setter calls, two of them for the text, end in one layout that sees only the last
    // values.
    EXPECT_EQ(block.LayoutCount(), 1);
    EXPECT_EQ(r.text, "second");
}

}  // namespace
}  // namespace Engine
