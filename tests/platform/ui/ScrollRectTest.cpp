#include "UiFixture.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace UiTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 400x300 view in the middle of the screen over a list 1000 units tall, 700 of them
// hidden.
class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        Engine::SceneObject& view = MakeRect("View", *canvas, {0.5f, 0.5f}, {0, 0}, {400, 300});
        view.AddComponent<Engine::Image>().color = {0, 0, 0, 1};
        view.AddComponent<Engine::RectMask>();
        scroll = &view.AddComponent<Engine::ScrollRect>();
        Engine::SceneObject& list = runtime->CreateObject("Content", &view.GetTransform());
        content = &list.AddComponent<Engine::RectTransform>();
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1000};
        scroll->content = content;
    }

    Engine::SceneObject* canvas = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    Engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ThePositionMovesTheContent) {
    struct Case {
        float position;
        float top;  // the content's top edge, at 1280x720
    };
    const Case cases[] = {
        {1, 510}, {0, 510 + 700}, {0.5f, 510 + 350}, {0.25f, 510 + 525}, {2, 510}, {-1, 1210},
    };
    for (int height : {720, 1080}) {
        SetScreen(height == 720 ? 1280 : 1920, height);
        const float unit = height / 720.0f;
        for (const Case& c : cases) {
            scroll->verticalNormalizedPosition = c.position;
            Step();
            const Engine::ScreenRect r = content->Rect();
            // The view's top is at 510 units from the bottom wherever the screen is.
            EXPECT_NEAR(r.Top(), c.top * unit, 1e-2) << c.position << " at " << height;
            EXPECT_NEAR(r.height, 1000 * unit, 1e-2);
        }
    }
}

TEST_F(ScrollRectTest, ContentThatFitsStaysAtTheTop) {
    content->sizeDelta = {0, 200};
    for (float position : {0.0f, 0.5f, 1.0f}) {
        scroll->verticalNormalizedPosition = position;
        Step();
        EXPECT_NEAR(content->Rect().Top(), 510, 1e-3) << position;
        EXPECT_EQ(scroll->HiddenHeight(), 0);
    }
}

TEST_F(ScrollRectTest, ADragScrollsInsteadOfClicking) {
    Engine::Button& first = MakeButton("First", content->Owner(), {0, 0}, {300, 80});
    auto& r = *first.Owner().GetComponent<Engine::RectTransform>();
    r.SetAnchor({0.5f, 1});
    r.anchoredPosition = {0, -60};
    Step();
    const Vec2 at = CenterOf(first.Owner());

    // A tremble under the threshold is still a click.
    MouseClick(at, at + Vec2{0, Engine::UiSystem::kDragThreshold / 2});
    EXPECT_THAT(clicks, ElementsAre("First"));
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition, 1);

    // From the bottom (0), dragging the content down by 70 pixels shows 10% more of its top.
    clicks.clear();
    scroll->verticalNormalizedPosition = 0;
    Step();
    ASSERT_GT(CenterOf(first.Owner()).y, 510);  // scrolled out of the view, above it
    const Vec2 inView{640, 300};
    script->Now().PressPrimary(inView);
    Step();
    script->Now().MovePointer(inView + Vec2{0, -70});
    Step();
    script->Now().ReleasePrimary(inView + Vec2{0, -70});
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition, 0.1f, 1e-4);
    EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(ScrollRectTest, ContentOutsideTheViewIsNeitherPressedNorDrawn) {
    Engine::Button& item = MakeButton("Item", content->Owner(), {0, 0}, {300, 80});
    auto& r = *item.Owner().GetComponent<Engine::RectTransform>();
    r.SetAnchor({0.5f, 1});
    r.anchoredPosition = {0, -400};  // 110 pixels up the screen, under the view's bottom edge
    Engine::SceneObject& below = MakeCanvas("Below", -1);
    Engine::Button& behind = MakeButton("Behind", below, {0, -250}, {400, 100});
    Step();
    ASSERT_TRUE(item.Owner().GetComponent<Engine::RectTransform>()->Contains({640, 110}));

    MouseClick({640, 110});
    EXPECT_THAT(clicks, ElementsAre("Behind"));
    EXPECT_EQ(ui->RaycastAt({640, 110}), behind.Owner().GetComponent<Engine::Image>());
    for (const Engine::UiDrawQuad& q : ui->DrawList().quads)
        EXPECT_NE(q.source, item.Owner().GetComponent<Engine::Image>());

    // Scrolled into the view, the same item is drawn (cut at the view's edges) and pressed.
    scroll->verticalNormalizedPosition = 0.5f;
    Step();
    const Vec2 at = CenterOf(item.Owner());
    ASSERT_GT(at.y, 210);
    clicks.clear();
    MouseClick(at);
    EXPECT_THAT(clicks, ElementsAre("Item"));
    int drawn = 0;
    for (const Engine::UiDrawQuad& q : ui->DrawList().quads) {
        if (q.source != item.Owner().GetComponent<Engine::Image>()) continue;
        ++drawn;
        EXPECT_TRUE(q.clipped);
        EXPECT_EQ(q.clip, (Engine::ScreenRect{440, 210, 400, 300}));
    }
    EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace UiTest
