/*
 * Checks how anchors, pivots, offsets and scales become screen rectangles, with the origin at the
 * bottom left and y growing upwards. The tests set up rects under a canvas, or outside one, and
 * compare Rect() with values worked out by hand. They never call Step between a change and the
 * check, so Rect() has to reflect the current screen size, canvas settings and parent transforms
 * when it is asked.
 */
#include <cmath>

#include "UiFixture.h"

namespace UiTest {
namespace {

using Engine::ScreenRect;

// Compares with a small tolerance, as scaling leaves rounding errors, and puts the label in any
// failure message.
void ExpectRect(const ScreenRect& r, const ScreenRect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-3) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3) << what;
    EXPECT_NEAR(r.width, want.width, 1e-3) << what;
    EXPECT_NEAR(r.height, want.height, 1e-3) << what;
}

using LayoutTest = UiFixture;

// Authored against the default 1280x720 reference; at 1920x1080 a unit is 1.5 pixels.
TEST_F(LayoutTest, AnchorsPlaceRectsAtEveryScreenSize) {
    struct Case {
        const char* name;
        // The anchors are fractions of the parent, and size is added to the span between them.
        // Position moves the pivot from the anchor point. For "top-right pivot" the anchor is
        // (1280, 720), the pivot lands on (1270, 710), and a size of 50 puts the lower left corner
        // at (1220, 660). For "stretched, inset" the width is 1280 - 40 = 1240.
        Vec2 anchorMin, anchorMax, pivot, position, size;
        ScreenRect at720, at1080;
    };
    const Case cases[] = {
        {"pinned centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100},
         {810, 465, 300, 150}},
        {"pinned centre, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, -50},
         {200, 100},
         {640, 260, 200, 100},
         {960, 390, 300, 150}},
        {"stretched, inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {20, 20, 1240, 680},
         {30, 30, 1860, 1020}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {10, 20, 100, 50},
         {15, 30, 150, 75}},
        {"top bar",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 80},
         {0, 640, 1280, 80},
         {0, 960, 1920, 120}},
        {"right half",
         {0.5f, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {640, 0, 640, 720},
         {960, 0, 960, 1080}},
        {"top-right pivot",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {1220, 660, 50, 50},
         {1830, 990, 75, 75}},
    };
    Engine::SceneObject& canvas = MakeCanvas();
    std::vector<Engine::RectTransform*> rects;
    for (const Case& c : cases) {
        Engine::SceneObject& o = runtime->CreateObject(c.name, &canvas.GetTransform());
        auto& r = o.AddComponent<Engine::RectTransform>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.position;
        r.sizeDelta = c.size;
        rects.push_back(&r);
    }
    // The same objects are measured at both sizes, so this also covers a change of screen size
    // after the layout was built.
    for (int size : {720, 1080}) {
        SetScreen(size == 720 ? 1280 : 1920, size);
        for (size_t i = 0; i < rects.size(); ++i)
            ExpectRect(rects[i]->Rect(), size == 720 ? cases[i].at720 : cases[i].at1080,
                       std::string(cases[i].name) + " at " + std::to_string(size));
    }
}

TEST_F(LayoutTest, MatchBlendsBetweenWidthAndHeight) {
    // 1024x768 against 1280x720: the width says 0.8, the height 1.0667.
    struct Case {
        float match;
        float scale;
    };
    // Halfway is the geometric mean of the two scales, sqrt(0.8 * 1.0667), about 0.924, not the
    // plain average of 0.933.
    const Case cases[] = {
        {0, 0.8f}, {1, 768.0f / 720.0f}, {0.5f, std::sqrt(0.8f * 768.0f / 720.0f)}};
    SetScreen(1024, 768);
    Engine::SceneObject& canvasObject = MakeCanvas();
    auto& canvas = *canvasObject.GetComponent<Engine::Canvas>();
    auto& box = *MakeRect("Box", canvasObject, {0.5f, 0.5f}, {0, 0}, {100, 100})
                     .GetComponent<Engine::RectTransform>();
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4) << c.match;
        EXPECT_NEAR(box.Rect().width, 100 * c.scale, 1e-3) << c.match;
        // The anchor stays in the middle of the 1024 pixel wide screen whatever the scale, so only
        // the size changes.
        EXPECT_NEAR(box.Rect().Center().x, 512, 1e-3) << c.match;
    }
    // With scaling by screen size off, the fixed factor applies instead: 100 * 2 = 200.
    canvas.scaleWithScreenSize = false;
    canvas.scaleFactor = 2;
    EXPECT_NEAR(box.Rect().width, 200, 1e-3);
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParent) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {400, 200});
    Engine::SceneObject& inset = runtime->CreateObject("Inset", &panel.GetTransform());
    inset.AddComponent<Engine::RectTransform>().Stretch(10);
    Engine::SceneObject& plain = runtime->CreateObject("Plain", &panel.GetTransform());
    plain.AddComponent<Engine::Image>();

    // The panel is at (440, 260) with size 400x200; an inset of 10 on every side leaves 380x180
    // from (450, 270).
    ExpectRect(inset.GetComponent<Engine::RectTransform>()->Rect(), {450, 270, 380, 180}, "inset");
    ExpectRect(plain.GetComponent<Engine::Image>()->Rect(), {440, 260, 400, 200},
               "no rect transform fills the parent");

    // A scaled parent scales about its pivot, and its children's offsets with it.
    panel.GetTransform().SetLocalScale({2, 0.5f, 1});
    // The pivot at (640, 360) stays put while the size becomes 800x100, so the corner moves to 640
    // - 400 = 240 and 360 - 50 = 310.
    ExpectRect(panel.GetComponent<Engine::RectTransform>()->Rect(), {240, 310, 800, 100}, "scaled");
    Engine::SceneObject& dot = MakeRect("Dot", panel, {0.5f, 0.5f}, {25, 40}, {10, 10});
    // The offset (25, 40) is scaled to (50, 20), so the centre is (690, 380). The size becomes
    // 20x5, which gives the corner (680, 377.5).
    ExpectRect(dot.GetComponent<Engine::RectTransform>()->Rect(), {680, 377.5f, 20, 5}, "dot");
    EXPECT_EQ(dot.GetComponent<Engine::RectTransform>()->PixelsPerUnit(), Vec2(2, 0.5f));
}

TEST_F(LayoutTest, RectsOutsideACanvasKeepTheirAuthoredSize) {
    Engine::SceneObject& loose = runtime->CreateObject("Loose");
    auto& r = loose.AddComponent<Engine::RectTransform>();
    r.sizeDelta = {120, 30};
    // With no canvas there is no parent area, so the rect is centred on the origin: half of 120
    // and half of 30 to each side.
    ExpectRect(r.Rect(), {-60, -15, 120, 30}, "loose");
    EXPECT_EQ(r.Size(), Vec2(120, 30));
}

TEST_F(LayoutTest, AnInnerCanvasIsPartOfTheOuterLayout) {
    Engine::SceneObject& outer = MakeCanvas("Outer");
    Engine::SceneObject& inner = MakeRect("Inner", outer, {0, 0}, {100, 100}, {200, 200});
    inner.AddComponent<Engine::Canvas>();
    Engine::SceneObject& box = MakeRect("Box", inner, {0.5f, 0.5f}, {0, 0}, {50, 50});
    EXPECT_FALSE(inner.GetComponent<Engine::Canvas>()->IsRoot());
    // The inner canvas covers 0 to 200 on both axes, so the box is centred at (100, 100) and
    // starts at 75. Its position comes from the inner rect and not from the whole screen.
    ExpectRect(box.GetComponent<Engine::RectTransform>()->Rect(), {75, 75, 50, 50}, "box");
}

}  // namespace
}  // namespace UiTest
