// Presses by mouse and touch: which control a press reaches, and when a button clicks.

#include "UiFixture.h"

namespace UiTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PointerTest = UiFixture;

// The cases share one button and run in sequence, so each must leave no press behind for the next.
TEST_F(PointerTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    struct Case {
        const char* name;
        bool touch;
        // An offset of 300 to the side or 200 up lies off the button; the small ones stay on it.
        Vec2 down, up;  // offsets from the button's centre
        bool clicks;
    };
    const Case cases[] = {
        {"mouse, inside", false, {0, 0}, {30, 10}, true},
        {"mouse, released outside", false, {0, 0}, {300, 0}, false},
        {"mouse, pressed outside", false, {300, 0}, {0, 0}, false},
        {"touch, inside", true, {-20, 5}, {0, 0}, true},
        {"touch, released outside", true, {0, 0}, {0, 200}, false},
    };
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::Button& play = MakeButton("Play", canvas, {0, 0});
    const Vec2 c = CenterOf(play.Owner());
    for (const Case& k : cases) {
        clicks.clear();
        if (k.touch) {
            // The same id in all three events makes them one finger. Each gets its own frame, so
            // the UI sees the press, the move and the release separately.
            script->Now().TouchBegin(7, c + k.down);
            Step();
            script->Now().TouchMove(7, c + k.up);
            Step();
            script->Now().TouchEnd(7, c + k.up);
            Step();
        } else {
            MouseClick(c + k.down, c + k.up);
        }
        if (k.clicks)
            EXPECT_THAT(clicks, ElementsAre("Play")) << k.name;
        else
            EXPECT_THAT(clicks, IsEmpty()) << k.name;
        // Also holds after a release outside the button: the press ends there even though nothing
        // clicked.
        EXPECT_EQ(ui->PressedPointers(), 0) << k.name;
    }
}

TEST_F(PointerTest, PressAndReleaseInOneFrameIsAClick) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::Button& b = MakeButton("Play", canvas, {0, 0});
    // Both events are queued before the single Step, so the button has no frame in which it is
    // merely held.
    script->Now().Click(CenterOf(b.Owner()));
    Step();
    EXPECT_THAT(clicks, ElementsAre("Play"));
    // The input layer shows a one-frame tap over two frames; the UI still sees one click.
    script->Now().TouchBegin(3, CenterOf(b.Owner())).TouchEnd(3, CenterOf(b.Owner()));
    Step(2);
    EXPECT_THAT(clicks, ElementsAre("Play", "Play"));
}

TEST_F(PointerTest, TheTopmostGraphicTakesThePress) {
    // "Low" is enabled first but sorts above "Mid"; in "Mid" the later sibling and the child
    // cover the earlier ones.
    Engine::SceneObject& low = MakeCanvas("Low", 5);
    Engine::SceneObject& mid = MakeCanvas("Mid", 0);
    // Under spans x 340 to 940 and Over 440 to 840, so a press at 920 can only reach Under. Child
    // covers 760 to 820 inside Over.
    MakeButton("Under", mid, {0, 0}, {600, 300});
    Engine::Button& over = MakeButton("Over", mid, {0, 0}, {400, 200});
    Engine::Button& child = MakeButton("Child", over.Owner(), {150, 0}, {60, 60});
    MakeButton("Top", low, {-250, 0}, {60, 60});

    struct Case {
        Vec2 at;
        const char* clicked;
    };
    const Case cases[] = {
        {{640 + 280, 360}, "Under"},  // only the big one reaches there
        {{640, 360}, "Over"},
        {{640 + 150, 360}, "Child"},
        {{640 - 250, 360}, "Top"},  // over "Over", from the canvas sorted above
    };
    for (const Case& k : cases) {
        clicks.clear();
        MouseClick(k.at);
        EXPECT_THAT(clicks, ElementsAre(k.clicked)) << k.clicked;
        EXPECT_EQ(ui->RaycastAt(k.at)->Owner().name, k.clicked);
    }
    // The raycast yields the graphic that was hit, here the button's Image, and not the Button.
    // Where no graphic lies, it yields null.
    EXPECT_EQ(ui->RaycastAt({640 + 150, 360}), child.Owner().GetComponent<Engine::Image>());
    EXPECT_EQ(ui->RaycastAt({5, 5}), nullptr);
}

TEST_F(PointerTest, CameraCanvasesTakePressesByTheirSortingOrder) {
    Engine::SceneObject& camera = runtime->CreateObject("UICam");
    Engine::SceneObject& hud = MakeCanvas("Hud", 10);
    Engine::SceneObject& menu = MakeCanvas("Menu", 50);
    // Only the menu goes through a camera; the HUD stays an overlay. The first click shows that
    // this difference does not outweigh the sorting order, 50 against 10.
    menu.GetComponent<Engine::Canvas>()->AttachToCamera(&camera);
    MakeButton("HudButton", hud, {0, 0});
    MakeButton("MenuButton", menu, {0, 0});

    // A pause menu drawn through the UI camera still covers the HUD below its order.
    MouseClick({640, 360});
    EXPECT_THAT(clicks, ElementsAre("MenuButton"));

    // At the same order the overlay lies on top.
    menu.GetComponent<Engine::Canvas>()->sortingOrder = 10;
    clicks.clear();
    MouseClick({640, 360});
    EXPECT_THAT(clicks, ElementsAre("HudButton"));
}

TEST_F(PointerTest, GroupsDecideWhetherPressesPassOrStop) {
    struct Case {
        const char* name;
        float alpha;
        bool interactable, blocksRaycasts;
        // The second case expects a click on the fully transparent button: alpha has no say in
        // presses. blocksRaycasts decides whether the press stops here, and interactable whether
        // the button then reacts.
        const char* clicked;  // null: nothing
    };
    const Case cases[] = {
        {"faded out, not blocking: reaches the button below", 0, false, false, "Below"},
        {"faded out but blocking: swallowed", 0, true, true, "Cover"},
        {"shown, not interactable: swallowed, nothing reacts", 1, false, true, nullptr},
        {"shown, usable", 1, true, true, "Cover"},
    };
    Engine::SceneObject& canvas = MakeCanvas();
    MakeButton("Below", canvas, {0, 0});
    Engine::SceneObject& group = runtime->CreateObject("Group", &canvas.GetTransform());
    auto& fade = group.AddComponent<Engine::CanvasGroup>();
    Engine::Button& cover = MakeButton("Cover", group, {0, 0});
    for (const Case& k : cases) {
        // All three settings are written for each case, so nothing carries over from the one
        // before.
        fade.alpha = k.alpha;
        fade.interactable = k.interactable;
        fade.blocksRaycasts = k.blocksRaycasts;
        clicks.clear();
        MouseClick({640, 360});
        if (k.clicked)
            EXPECT_THAT(clicks, ElementsAre(k.clicked)) << k.name;
        else
            EXPECT_THAT(clicks, IsEmpty()) << k.name;
    }
    // A group below another one adds to it: the inner group cannot make usable what the
    // outer one is not.
    fade.interactable = false;
    // Placed on the button's own object, inside the outer group. Usability needs both groups to
    // agree, and alphas multiply: 0.5 times 0.5 gives 0.25.
    auto& inner = cover.Owner().AddComponent<Engine::CanvasGroup>();
    inner.interactable = true;
    EXPECT_FALSE(Engine::CanvasGroup::StateOf(cover.Owner()).interactable);
    fade.alpha = 0.5f;
    inner.alpha = 0.5f;
    EXPECT_FLOAT_EQ(Engine::CanvasGroup::StateOf(cover.Owner()).alpha, 0.25f);
    // Cuts the outer group out, so its false no longer counts and the inner true stands alone.
    inner.ignoreParentGroups = true;
    EXPECT_TRUE(Engine::CanvasGroup::StateOf(cover.Owner()).interactable);
}

TEST_F(PointerTest, HiddenOrNonInteractableButtonsDoNotClick) {
    Engine::SceneObject& canvas = MakeCanvas();
    MakeButton("Below", canvas, {0, 0});
    // Made after Below at the same place, so it covers that button for as long as its image takes
    // presses.
    Engine::Button& b = MakeButton("Hint", canvas, {0, 0});
    Engine::Image& image = *b.Owner().GetComponent<Engine::Image>();

    b.interactable = false;
    MouseClick({640, 360});
    EXPECT_THAT(clicks, IsEmpty());  // swallowed by the disabled button, as over a real screen

    b.interactable = true;
    // The first of three ways to let presses through: the image disabled, its raycastTarget off,
    // the whole object inactive. clicks is not cleared between them, so each adds one more
    // "Below".
    image.SetEnabled(false);  // no graphic left to take the press
    MouseClick({640, 360});
    EXPECT_THAT(clicks, ElementsAre("Below"));

    image.SetEnabled(true);
    image.raycastTarget = false;
    MouseClick({640, 360});
    EXPECT_THAT(clicks, ElementsAre("Below", "Below"));

    image.raycastTarget = true;
    b.Owner().SetActive(false);
    MouseClick({640, 360});
    EXPECT_THAT(clicks, ElementsAre("Below", "Below", "Below"));
}

TEST_F(PointerTest, TheButtonTurnedOffBetweenPressAndReleaseDoesNotClick) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::Button& b = MakeButton("Ad", canvas, {0, 0});
    script->Now().PressPrimary({640, 360});
    Step();
    // The press was accepted a frame earlier, so the button's state has to be looked at again on
    // release.
    b.interactable = false;
    script->Now().ReleasePrimary({640, 360});
    Step();
    EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(PointerTest, ALockedCursorDoesNotPressTheUi) {
    Engine::SceneObject& canvas = MakeCanvas();
    MakeButton("Play", canvas, {0, 0});
    Engine::Input::SetCursorLock(true);
    MouseClick({640, 360});
    EXPECT_THAT(clicks, IsEmpty());
    // The tap at the same point does click, so the lock holds back the mouse alone and the earlier
    // miss was not one of aim.
    Tap({640, 360});
    EXPECT_THAT(clicks, ElementsAre("Play"));
}

TEST_F(PointerTest, OnlyThePrimaryMouseButtonPresses) {
    Engine::SceneObject& canvas = MakeCanvas();
    MakeButton("Play", canvas, {0, 0});
    // Button index 1 is not the primary one. The raw event is pushed because the script's press
    // helpers used elsewhere send only the primary button.
    script->Now().Push(Engine::PointerButtonEvent{1, true, 640, 360});
    Step();
    script->Now().Push(Engine::PointerButtonEvent{1, false, 640, 360});
    Step();
    EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(PointerTest, LosingFocusCancelsAPress) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::Button& b = MakeButton("Play", canvas, {0, 0});
    script->Now().PressPrimary({640, 360});
    Step();
    EXPECT_TRUE(b.IsPressed());
    // The press must end in this frame, without waiting for a release that may never arrive. The
    // late release below then finds nothing to click.
    script->Now().Focus(false);
    Step();
    EXPECT_FALSE(b.IsPressed());
    script->Now().ReleasePrimary({640, 360});
    Step();
    EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(PointerTest, ButtonsShowTheirStateOnTheirImage) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& group = runtime->CreateObject("Group", &canvas.GetTransform());
    auto& fade = group.AddComponent<Engine::CanvasGroup>();
    Engine::Button& b = MakeButton("Play", group, {0, 0});
    // Four different colours, so a tint identifies exactly one state.
    b.normalColor = {1, 1, 1, 1};
    b.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    b.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    const Engine::Image& image = *b.Owner().GetComponent<Engine::Image>();
    auto tint = [&] { return image.Tint(); };

    // Moves the pointer off the button first, since hovering would already give the highlighted
    // colour.
    script->Now().MovePointer({10, 10});
    Step();
    EXPECT_EQ(tint(), b.normalColor);
    script->Now().MovePointer({640, 360});
    Step();
    EXPECT_EQ(tint(), b.highlightedColor);
    script->Now().PressPrimary({640, 360});
    Step();
    EXPECT_EQ(tint(), b.pressedColor);
    script->Now().ReleasePrimary({640, 360});
    Step();
    // The pointer is still over the button after the release, so it returns to highlighted and not
    // to normal. Each exact match after one Step also means the colour switches at once.
    EXPECT_EQ(tint(), b.highlightedColor);
    // Turned off through the group and not the button's own flag. The pointer still hovers, so
    // disabled must win over highlighted.
    fade.interactable = false;
    Step();
    EXPECT_EQ(tint(), b.disabledColor);
}

}  // namespace
}  // namespace UiTest
