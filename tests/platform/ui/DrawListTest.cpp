/*
 * Checks the list of quads the UI hands on for drawing: their order, which graphics get one, and
 * each quad's rectangle, texture coordinates, colour and texture id. The tests build canvases and
 * panels through the fixture, call Step so that the UI brings the list up to date, then read it
 * from ui->DrawList(). A change to a component therefore needs another Step before it is looked
 * for. Quads are traced back to scene objects through their source graphic.
 */
#include <map>

#include "UiFixture.h"
#include "platform/ui/Sprite.h"

namespace UiTest {
namespace {

using ::testing::ElementsAre;

class DrawListTest : public UiFixture {
protected:
    // The names of the objects whose graphics made the quads, in drawing order.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        // One name goes in per quad, not per object, so a graphic that draws several quads would
        // appear several times.
        for (const Engine::UiDrawQuad& q : ui->DrawList().quads)
            names.push_back(q.source->Owner().name);
        return names;
    }
    // Matches by address, not by name, and gives the first quad of that object, or null when it
    // drew none. The pointer leads into the current draw list, so ask again after a Step instead
    // of keeping it.
    const Engine::UiDrawQuad* QuadOf(const Engine::SceneObject& o) {
        for (const Engine::UiDrawQuad& q : ui->DrawList().quads)
            if (&q.source->Owner() == &o) return &q;
        return nullptr;
    }
};

TEST_F(DrawListTest, QuadsComeInDrawingOrder) {
    Engine::SceneObject& camera = runtime->CreateObject("UICam");
    Engine::SceneObject& hud = MakeCanvas("Hud", 10);
    Engine::SceneObject& menu = MakeCanvas("Menu", 0);
    Engine::SceneObject& pause = MakeCanvas("Pause", 99);
    // Found by name, the way a scene names its UI camera.
    auto& pauseCanvas = *pause.GetComponent<Engine::Canvas>();
    pauseCanvas.renderMode = Engine::CanvasRenderMode::Camera;
    pauseCanvas.cameraName = "UICam";
    // Within one canvas a parent comes before its child, and the child before the parent's next
    // sibling: Panel, PanelChild, MenuLast.
    Engine::SceneObject& panel = MakePanel("Panel", menu, {0, 0}, {300, 300});
    MakePanel("PanelChild", panel, {0, 0}, {100, 100});
    MakePanel("MenuLast", menu, {200, 0}, {100, 100});
    MakePanel("HudThing", hud, {0, 0}, {50, 50});
    MakePanel("PauseThing", pause, {0, 0}, {50, 50});
    // Shares order 10 with Hud and is created after it, yet must be drawn first, so creation order
    // cannot be what settles the tie.
    Engine::SceneObject& under = MakeCanvas("UnderHud", 10);
    under.GetComponent<Engine::Canvas>()->AttachToCamera(&camera);
    MakePanel("UnderHudThing", under, {0, 0}, {50, 50});
    Step();
    // The sorting order decides across kinds; on a tie the camera canvas lies under.
    EXPECT_THAT(Order(), ElementsAre("Panel", "PanelChild", "MenuLast", "UnderHudThing", "HudThing",
                                     "PauseThing"));
    EXPECT_EQ(pauseCanvas.CameraObject(), &camera);
}

TEST_F(DrawListTest, OnlyWhatIsShownIsDrawn) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& group = runtime->CreateObject("Group", &canvas.GetTransform());
    auto& fade = group.AddComponent<Engine::CanvasGroup>();
    Engine::SceneObject& a = MakePanel("A", group, {0, 0}, {10, 10}, {1, 1, 1, 0.8f});
    Engine::SceneObject& b = MakePanel("B", group, {0, 0}, {10, 10});
    Engine::SceneObject& c = MakePanel("C", canvas, {0, 0}, {10, 10}, {1, 1, 1, 0});

    fade.alpha = 0.5f;
    Step();
    EXPECT_THAT(Order(), ElementsAre("A", "B"));  // C is fully transparent
    // The group's alpha multiplies the image's own: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(QuadOf(a)->color.w, 0.4f);

    b.GetComponent<Engine::Image>()->SetEnabled(false);
    Step();
    EXPECT_THAT(Order(), ElementsAre("A"));
    a.SetActive(false);
    // C hangs directly under the canvas, outside the faded group; raising its own alpha from 0 is
    // enough to bring it back.
    c.GetComponent<Engine::Image>()->color.w = 1;
    Step();
    EXPECT_THAT(Order(), ElementsAre("C"));
    canvas.GetComponent<Engine::Canvas>()->SetEnabled(false);
    Step();
    EXPECT_TRUE(ui->DrawList().quads.empty());
}

TEST_F(DrawListTest, FillAmountCutsTheImage) {
    // The expected rect is x, y, width, height with y growing upwards, while uv is left, top,
    // right, bottom with v growing downwards. So the bottom quarter starts at y 310 but takes v
    // 0.75 to 1, and the top quarter starts at 310 + 75 = 385 with v 0 to 0.25.
    struct Case {
        const char* name;
        Engine::FillMethod method;
        int origin;
        Engine::ScreenRect rect;
        Engine::Vec4 uv;
    };
    // A 200x100 image at (540, 310), filled a quarter.
    const Case cases[] = {
        {"from the left", Engine::FillMethod::Horizontal, 0, {540, 310, 50, 100}, {0, 0, 0.25f, 1}},
        {"from the right",
         Engine::FillMethod::Horizontal,
         1,
         {690, 310, 50, 100},
         {0.75f, 0, 1, 1}},
        {"from the bottom", Engine::FillMethod::Vertical, 0, {540, 310, 200, 25}, {0, 0.75f, 1, 1}},
        {"from the top", Engine::FillMethod::Vertical, 1, {540, 385, 200, 25}, {0, 0, 1, 0.25f}},
    };
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& bar = MakePanel("Bar", canvas, {0, 0}, {200, 100});
    auto& image = *bar.GetComponent<Engine::Image>();
    image.fillAmount = 0.25f;
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        Step();
        ASSERT_NE(QuadOf(bar), nullptr) << c.name;
        EXPECT_EQ(QuadOf(bar)->rect, c.rect) << c.name;
        EXPECT_EQ(QuadOf(bar)->uv, c.uv) << c.name;
    }
    // An empty fill must leave no quad at all, not one of zero width.
    image.fillAmount = 0;
    Step();
    EXPECT_EQ(QuadOf(bar), nullptr);
}

// Stands in for a renderer: it counts requests by sprite path or glyph page and answers with fixed
// ids, 7 for sprites and 40 plus the page for glyphs, which the test can recognise on the quads.
class CountingSource : public Engine::UiTextureSource {
public:
    uint32_t SpriteTexture(const Engine::Sprite& sprite) override {
        ++calls[sprite.path];
        return 7;
    }
    uint32_t GlyphPageTexture(Engine::GlyphAtlas&, int page) override {
        ++calls["glyphs " + std::to_string(page)];
        return 40 + page;
    }
    std::map<std::string, int> calls;
};

TEST_F(DrawListTest, TexturesAreAskedForOncePerFrame) {
    auto picture = std::make_shared<Engine::Sprite>();
    picture->path = "Filters/Sepia";
    picture->width = picture->height = 2;
    picture->rgba.assign(16, 200);
    // Only part of the picture is used, so the quads must carry this uv and not the full 0 to 1.
    picture->uv = {0.5f, 0, 1, 0.5f};
    Engine::SceneObject& canvas = MakeCanvas();
    for (const char* name : {"One", "Two"}) {
        Engine::SceneObject& o = MakePanel(name, canvas, {0, 0}, {64, 64});
        o.GetComponent<Engine::Image>()->sprite = picture;
    }
    Engine::SceneObject& plain = MakePanel("Plain", canvas, {0, 0}, {64, 64});
    Engine::SceneObject& label = MakeRect("Label", canvas, {0.5f, 0.5f}, {0, 0}, {300, 60});
    label.AddComponent<Engine::TextLabel>().SetText("Gallery");

    CountingSource source;
    ui->SetTextureSource(&source);
    Step(2);
    // Two images share the sprite over two frames: one request a frame makes 2, where one per
    // image would make 4.
    EXPECT_EQ(source.calls["Filters/Sepia"], 2);
    EXPECT_EQ(source.calls.size(), 2u);  // the picture and one glyph page
    for (const Engine::UiDrawQuad& q : ui->DrawList().quads) {
        switch (q.texture.kind) {
            case Engine::UiTextureKind::Sprite:
                EXPECT_EQ(q.textureId, 7u);
                EXPECT_EQ(q.uv, picture->uv);
                break;
            case Engine::UiTextureKind::GlyphPage:
                EXPECT_EQ(q.textureId, 40u + q.texture.page);
                break;
            // An image without a sprite keeps id 0 and never reaches the source, which is why only
            // two keys were counted.
            case Engine::UiTextureKind::White:
                EXPECT_EQ(&q.source->Owner(), &plain);
                EXPECT_EQ(q.textureId, 0u);
                break;
        }
    }
}

TEST_F(DrawListTest, APressedButtonDrawsInItsPressedColour) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::Button& b = MakeButton("Play", canvas, {0, 0});
    b.Owner().GetComponent<Engine::Image>()->color = {1, 0.5f, 1, 1};
    b.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    // The middle of the 1280x720 screen, where the button lies. The press must already show in the
    // quad after the one Step that delivers it.
    script->Now().TouchBegin(1, {640, 360});
    Step();
    // Image colour times pressed colour, channel by channel: green is 0.5 * 0.5 = 0.25.
    EXPECT_EQ(QuadOf(b.Owner())->color, (Engine::Color{0.5f, 0.25f, 0.5f, 1}));
    EXPECT_EQ(ui->DrawList().screenWidth, 1280);
    EXPECT_EQ(ui->DrawList().screenHeight, 720);
}

}  // namespace
}  // namespace UiTest
