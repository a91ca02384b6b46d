/*
 * Checks text labels on a real canvas, mostly through the quads the UI puts in its draw list. A
 * test makes a label, steps a frame so that the list is rebuilt, and picks out the quads whose
 * source is that label. This covers fitting, scaling with the screen, right-to-left text, hidden
 * and faded glyphs and truncation. Layout counts show when a label was laid out again.
 */
#include <algorithm>

#include "UiFixture.h"

namespace UiTest {
namespace {

const char* const kLong =
    "The keeper's logbook stopped mid-sentence, as if the ink had just given up. Outside, the "
    "fog pressed its grey face against the glass, patient and cold";
// "A doll that speaks." in Arabic.
const char* const kArabic =
    "\xd8\xaf\xd9\x85\xd9\x8a\xd8\xa9 \xd8\xaa\xd8\xaa\xd9\x83\xd9\x84\xd9\x85.";

class TextLabelTest : public UiFixture {
protected:
    Engine::TextLabel& MakeLabel(const std::string& text, Vec2 size, float fontSize = 38) {
        // The canvas is made on first use, so all labels of one test share it.
        if (!canvas) canvas = &MakeCanvas();
        Engine::SceneObject& o = MakeRect("Label", *canvas, {0.5f, 0.5f}, {0, 0}, size);
        Engine::TextLabel& label = o.AddComponent<Engine::TextLabel>();
        label.SetFontSize(fontSize);
        label.SetText(text);
        return label;
    }
    // Returns copies, so a result can still be read after a later step rebuilds the draw list.
    std::vector<Engine::UiDrawQuad> QuadsOf(const Engine::Component& source) {
        std::vector<Engine::UiDrawQuad> out;
        for (const Engine::UiDrawQuad& q : ui->DrawList().quads)
            if (q.source == &source) out.push_back(q);
        return out;
    }
    Engine::SceneObject* canvas = nullptr;
};

TEST_F(TextLabelTest, ALabelSaysWhenItsTextDoesNotFit) {
    struct Case {
        const char* name;
        const char* text;
        Vec2 size;
        bool overflows;
        bool oneLine;
    };
    // Width counts as well as height: the long word stays on one line in a box 400 tall, yet
    // overflows because the box is only 100 wide.
    const Case cases[] = {
        {"a word", "Hello", {300, 60}, false, true},
        {"a paragraph in one line's height", kLong, {300, 60}, true, false},
        {"a paragraph in a tall box", kLong, {300, 600}, false, false},
        {"a word wider than the box", "Supercalifragilisticexpialidocious", {100, 400}, true, true},
    };
    for (const Case& c : cases) {
        Engine::TextLabel& label = MakeLabel(c.text, c.size);
        // Laid out in canvas units: the window's size changes nothing.
        for (int height : {720, 1080}) {
            SetScreen(height == 720 ? 1280 : 1920, height);
            EXPECT_EQ(label.Overflows(), c.overflows) << c.name << " at " << height;
            EXPECT_EQ(label.LineCount() == 1, c.oneLine) << c.name << " at " << height;
        }
        SetScreen(1280, 720);
        // Removes the label before the next case, with a step to let the removal take effect.
        runtime->Destroy(&label.Owner());
        Step();
    }
}

TEST_F(TextLabelTest, GlyphsLandInTheLabelsRectAtTheScreensScale) {
    Engine::TextLabel& label = MakeLabel("Hello", {400, 100});
    std::vector<float> heights;
    for (int height : {720, 1080}) {
        SetScreen(height == 720 ? 1280 : 1920, height);
        Step();
        const Engine::ScreenRect box = label.Owner().GetComponent<Engine::RectTransform>()->Rect();
        const auto quads = QuadsOf(label);
        // One quad for each letter of "Hello".
        ASSERT_EQ(quads.size(), 5u) << height;
        float tallest = 0;
        for (const Engine::UiDrawQuad& q : quads) {
            EXPECT_GE(q.rect.x, box.x) << height;
            EXPECT_LE(q.rect.Right(), box.Right()) << height;
            EXPECT_LE(q.rect.Top(), box.Top()) << height;
            EXPECT_GE(q.rect.y, box.y) << height;
            EXPECT_EQ(q.texture.kind, Engine::UiTextureKind::GlyphPage);
            EXPECT_EQ(q.texture.atlas, &Engine::TextLayout::Default().Atlas());
            tallest = std::max(tallest, q.rect.height);
        }
        heights.push_back(tallest);
    }
    // 1080 / 720 = 1.5, so the glyphs grow with the screen.
    EXPECT_NEAR(heights[1], heights[0] * 1.5f, 1e-3);
    EXPECT_EQ(label.LayoutCount(), 1);  // the screen changed, the layout did not
}

TEST_F(TextLabelTest, RightToLeftTextStartsOnTheRight) {
    // The box is centred on 640 and far wider than either text, so each text fits in the half
    // where it starts and the middle tells the two directions apart.
    Engine::TextLabel& arabic = MakeLabel(kArabic, {1000, 100});
    arabic.SetFont("arabic");
    Engine::TextLabel& latin = MakeLabel("A doll that speaks.", {1000, 100});
    Step();
    const float middle = 640;
    for (const Engine::UiDrawQuad& q : QuadsOf(arabic)) EXPECT_GT(q.rect.x, middle);
    for (const Engine::UiDrawQuad& q : QuadsOf(latin)) EXPECT_LT(q.rect.Right(), middle);
    // The loop over the Arabic quads would pass on an empty list, so this makes sure there was
    // something to check.
    EXPECT_FALSE(QuadsOf(arabic).empty());
}

TEST_F(TextLabelTest, TheUntypedTailIsNotDrawnAndFadesMultiply) {
    Engine::TextLabel& label = MakeLabel("Hello<color=#00000000> there", {600, 100});
    label.color = {1, 0, 0, 1};
    auto& group = canvas->AddComponent<Engine::CanvasGroup>();
    group.alpha = 0.5f;
    Step();
    const auto quads = QuadsOf(label);
    // Only "Hello" is drawn: glyphs with zero alpha are left out, not drawn transparent.
    ASSERT_EQ(quads.size(), 5u);
    // The label's alpha 1 times the group's 0.5.
    for (const Engine::UiDrawQuad& q : quads) EXPECT_EQ(q.color, (Engine::Color{1, 0, 0, 0.5f}));

    label.SetText("Hello there");
    Step();
    // Eleven characters but ten quads, as the space draws nothing.
    EXPECT_EQ(QuadsOf(label).size(), 10u);
    group.alpha = 0;
    Step();
    EXPECT_TRUE(QuadsOf(label).empty());
}

TEST_F(TextLabelTest, TruncateDropsTheLinesBelowTheRect) {
    Engine::TextLabel& label = MakeLabel(kLong, {300, 100}, 30);
    Step();
    // Counted before truncation, as the number to fall below.
    const size_t all = QuadsOf(label).size();
    const Engine::ScreenRect box = label.Owner().GetComponent<Engine::RectTransform>()->Rect();
    label.SetTruncate(true);
    Step();
    const auto kept = QuadsOf(label);
    EXPECT_LT(kept.size(), all);
    EXPECT_FALSE(kept.empty());
    // Allows one pixel below the rect's bottom edge.
    for (const Engine::UiDrawQuad& q : kept) EXPECT_GE(q.rect.y, box.y - 1);
    // Truncating changes what is drawn, not the answer: the text as a whole still doesn't fit.
    EXPECT_TRUE(label.Overflows());
}

TEST_F(TextLabelTest, AnUnchangedLabelIsNotLaidOutAgain) {
    Engine::TextLabel& label = MakeLabel("Advertising Will Show in 5 Seconds", {600, 100});
    Step(5);
    EXPECT_EQ(label.LayoutCount(), 1);
    label.SetText("Advertising Will Show in 4 Seconds");
    // Text and size both change before the next step, yet the count rises by one only.
    label.SetFontSize(40);
    Step(3);
    EXPECT_EQ(label.LayoutCount(), 2);
    label.color = {0, 1, 0, 1};  // a colour is not a layout
    Step();
    EXPECT_EQ(label.LayoutCount(), 2);
    // The count stayed at 2, so this shows that the new colour reached the quads without a layout.
    EXPECT_EQ(QuadsOf(label).front().color, (Engine::Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace UiTest
