// The UI without a pointer: the focus among the topmost panel's controls, moved by the arrows,
// Tab and the d-pad, submitted by Enter and A, Escape and B as Back; an open list driven by
// the keys; the wheel and the scrollbar on a long list; the frame that shows the focus.

#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace UiTest {
namespace {

using Engine::GamepadButton;
using Engine::KeyCode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One set of presses: the keyboard's or the gamepad's.
struct Device {
    const char* name;
    // Selects which of the two tables in Do supplies the press.
    bool pad;
};

// Each TEST_P body runs once per Device. The tests speak only in terms of Press, so keyboard and
// gamepad must behave alike at every step.
class NavigationTest : public UiFixture, public ::testing::WithParamInterface<Device> {
protected:
    // The order matters: Do uses these values as indices into both of its tables, so a new or
    // moved entry needs the same change in each.
    enum class Press { Up, Down, Left, Right, Submit, Cancel };
    void Do(Press p) {
        static const KeyCode keys[] = {KeyCode::UpArrow,    KeyCode::DownArrow, KeyCode::LeftArrow,
                                       KeyCode::RightArrow, KeyCode::Return,    KeyCode::Escape};
        static const GamepadButton pad[] = {GamepadButton::DPadUp,   GamepadButton::DPadDown,
                                            GamepadButton::DPadLeft, GamepadButton::DPadRight,
                                            GamepadButton::South,    GamepadButton::East};
        if (GetParam().pad)
            script->Now().Tap(pad[static_cast<int>(p)]);
        else
            script->Now().Tap(keys[static_cast<int>(p)]);
        // One frame per press, so a loop of 15 presses is 15 separate steps. Whatever a test
        // changed just before calling Do is seen in the same frame as the press.
        Step();
    }
    std::string FocusedName() {
        Engine::Component* c = ui->Focused();
        // The fallback lets a comparison fail with a readable name when nothing has the focus,
        // where a null would be dereferenced.
        return c ? c->Owner().name : "none";
    }
};

TEST_P(NavigationTest, TheFocusMovesTheWayPressedAndSubmitClicks) {
    Engine::SceneObject& canvas = MakeCanvas();
    MakeButton("Left", canvas, {-300, 0});
    MakeButton("Middle", canvas, {0, 0});
    MakeButton("Right", canvas, {300, 0});
    MakeButton("Below", canvas, {0, -200});
    Step();
    EXPECT_EQ(FocusedName(), "Left") << "the first control in drawing order";
    EXPECT_FALSE(ui->FocusShown()) << "no frame before the keys are used";

    // The first press already moves the focus as well as showing the frame; it is not spent on
    // revealing where the focus was.
    Do(Press::Right);
    EXPECT_EQ(FocusedName(), "Middle");
    EXPECT_TRUE(ui->FocusShown());
    Do(Press::Right);
    EXPECT_EQ(FocusedName(), "Right");
    Do(Press::Right);
    EXPECT_EQ(FocusedName(), "Right") << "nothing further that way";
    Do(Press::Down);
    EXPECT_EQ(FocusedName(), "Below");
    // Middle is 200 units straight above Below, while Left and Right are 300 to the side. The
    // focus came down from Right but does not return there, so the direction decides and not the
    // path taken.
    Do(Press::Up);
    EXPECT_EQ(FocusedName(), "Middle") << "straight up beats the nearer corner";
    EXPECT_THAT(clicks, IsEmpty());
    Do(Press::Submit);
    EXPECT_THAT(clicks, ElementsAre("Middle"));
}

TEST_P(NavigationTest, APanelOverTheOthersTakesTheKeysAndBackPressesItsCancel) {
    Engine::SceneObject& menu = MakeCanvas("Menu", 0);
    MakeButton("Play", menu, {0, 100});
    Engine::SceneObject& question = MakeCanvas("Question", 20);
    // Hidden before the first frame, so the menu has the focus to begin with although the question
    // sorts above it.
    question.SetActive(false);
    MakeButton("Start", question, {200, 0});
    Engine::Button& cancel = MakeButton("Cancel", question, {-200, 0});
    // This flag makes the button answer the Cancel press; firstFocus is a separate choice about
    // where the focus starts. Without it Start would get the focus, being made first.
    cancel.cancel = true;
    cancel.firstFocus = true;
    Step();
    EXPECT_EQ(FocusedName(), "Play");

    // Shown and pressed in the same frame: the press was not aimed at it.
    question.SetActive(true);
    // No frame runs between showing the panel and this press. Neither Play, which had the focus,
    // nor the newly shown Cancel may click.
    Do(Press::Submit);
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_EQ(FocusedName(), "Cancel") << "its own first focus, over the drawing order";

    // Nothing lies left of Cancel, so the focus stays. Going right, the menu's Play would be only
    // 200 across and 100 up, nearer than Start at 400 across, so reaching Start shows that the
    // menu is left out of the search.
    Do(Press::Left);
    Do(Press::Right);
    EXPECT_EQ(FocusedName(), "Start") << "the menu under it is out of reach";
    // The focus is on Start, yet Cancel clicks: the button is found by its flag and not by the
    // focus.
    Do(Press::Cancel);
    EXPECT_THAT(clicks, ElementsAre("Cancel"));
    // The click is only recorded, so the test has to hide the panel itself.
    question.SetActive(false);
    Step();
    EXPECT_EQ(FocusedName(), "Play") << "the menu's again once the panel is gone";
}

// Menus that stand in for one another on one canvas (a menu, its submenu, the submenu's own):
// each starts at its first control, and going back puts the focus on the button that opened
// it, level by level, or straight to the first level's when a jump skips the ones between.
TEST_P(NavigationTest, BackFromASubmenuFocusesTheButtonThatOpenedIt) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& menu = MakePanel("Menu", canvas, {0, 0}, {600, 600});
    MakeButton("Play", menu, {0, 150});
    MakeButton("Options", menu, {0, 0});
    Engine::SceneObject& options = MakePanel("OptionsPanel", canvas, {0, 0}, {600, 600});
    MakeButton("Language", options, {0, 150});
    MakeButton("Advanced", options, {0, 0});
    Engine::SceneObject& advanced = MakePanel("AdvancedPanel", canvas, {0, 0}, {600, 600});
    MakeButton("Reset", advanced, {0, 150});
    options.SetActive(false);
    advanced.SetActive(false);
    // Hides one panel and shows the other before a single frame, so the UI never sees a frame with
    // both or neither. No Submit is sent, so the button that opened a submenu can only be known as
    // the one focused at the moment of the swap.
    auto swap = [&](Engine::SceneObject& from, Engine::SceneObject& to) {
        from.SetActive(false);
        to.SetActive(true);
        Step();
    };
    Step();
    Do(Press::Down);
    ASSERT_EQ(FocusedName(), "Options");

    swap(menu, options);
    EXPECT_EQ(FocusedName(), "Language");
    Do(Press::Down);
    swap(options, advanced);
    EXPECT_EQ(FocusedName(), "Reset");
    swap(advanced, options);
    EXPECT_EQ(FocusedName(), "Advanced");
    // The second level of return: Options was focused two swaps earlier and must outlast the visit
    // to the advanced panel.
    swap(options, menu);
    EXPECT_EQ(FocusedName(), "Options");

    // Down two levels, then home at once.
    swap(menu, options);
    // The options panel has started at Language again, so one step down is needed before Advanced
    // counts as the opener.
    Do(Press::Down);
    swap(options, advanced);
    swap(advanced, menu);
    EXPECT_EQ(FocusedName(), "Options");
    // Advanced was focused when this panel was last left. The jump home has to drop that memory,
    // or the panel would reopen on Advanced.
    swap(menu, options);
    EXPECT_EQ(FocusedName(), "Language") << "a submenu opened again starts at its top";
}

TEST_P(NavigationTest, WhileTheCursorIsLockedTheKeysBelongToTheGame) {
    Engine::SceneObject& canvas = MakeCanvas();
    MakeButton("Hint", canvas, {0, 0});
    Step();
    // With the lock on, Submit would otherwise click Hint, and any press would show the frame; the
    // checks cover both effects.
    Engine::Input::SetCursorLock(true);
    Do(Press::Submit);
    Do(Press::Down);
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_FALSE(ui->FocusShown());
}

TEST_P(NavigationTest, AnOpenListFollowsTheKeysAndBackClosesItUnchanged) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& o = MakePanel("Language", canvas, {0, 250}, {300, 50});
    Engine::Dropdown& d = o.AddComponent<Engine::Dropdown>();
    for (int i = 0; i < 33; ++i) d.options.push_back({"Option " + std::to_string(i), ""});
    std::vector<int> changes;
    d.onValueChanged.AddListener([&](int v) { changes.push_back(v); });
    // Marked as the panel's cancel button so that a Cancel press meant for the open list would be
    // noticed if it got through.
    MakeButton("Back", canvas, {0, -300}).cancel = true;
    Step();
    ASSERT_EQ(FocusedName(), "Language");

    Do(Press::Submit);
    ASSERT_TRUE(d.IsOpen());
    EXPECT_EQ(d.Highlighted(), 0);
    // Fifteen steps lead past the eight entries the list shows at once, so it must scroll to keep
    // the highlight in view. The Left that follows changes neither the highlight nor the focus.
    for (int i = 0; i < 15; ++i) Do(Press::Down);
    Do(Press::Left);
    EXPECT_EQ(d.Highlighted(), 15);
    EXPECT_EQ(FocusedName(), "Language") << "the focus stays with the open list";
    // Scrolled so that the highlighted entry shows.
    const Engine::ScreenRect list =
        d.ListScroll()->Owner().GetComponent<Engine::RectTransform>()->Rect();
    EXPECT_TRUE(list.Contains(CenterOf(d.ItemRect(15)->Owner())));

    Do(Press::Cancel);
    EXPECT_FALSE(d.IsOpen());
    EXPECT_THAT(clicks, IsEmpty()) << "Back closed the list, not the panel";
    EXPECT_THAT(changes, IsEmpty());

    // Reopening starts the highlight at the current value, still 0, and not at the abandoned 15.
    // Two steps down then give 2, the value checked below.
    Do(Press::Submit);
    Do(Press::Down);
    Do(Press::Down);
    Do(Press::Submit);
    EXPECT_FALSE(d.IsOpen());
    EXPECT_THAT(changes, ElementsAre(2));
    // With the list shut, the same press now reaches the panel's Back button.
    Do(Press::Cancel);
    EXPECT_THAT(clicks, ElementsAre("Back"));
}

TEST_P(NavigationTest, ACanvasThatAnswersTheKeysItselfKeepsThemFromWhatIsUnder) {
    Engine::SceneObject& menu = MakeCanvas("Menu", 0);
    MakeButton("Play", menu, {0, 100});
    Engine::SceneObject& form = MakeCanvas("Form", 500);
    // The form still sorts on top but takes no focus moves or submits. The keys must not fall
    // through either, or the presses below would click Play.
    form.GetComponent<Engine::Canvas>()->keyboardNavigation = false;
    MakeButton("Agree", form, {0, 0});
    Step(2);
    Do(Press::Submit);
    Do(Press::Down);
    Do(Press::Submit);
    EXPECT_THAT(clicks, IsEmpty());
}

// The device's name becomes the suffix of each test's name. GoogleTest wants these unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, NavigationTest,
                         ::testing::Values(Device{"Keyboard", false}, Device{"Gamepad", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept apart from the parameterized fixture because these tests send Tab, wheel and mouse input
// directly and would only repeat themselves per device.
class NavigationPointerTest : public UiFixture {};

TEST_F(NavigationPointerTest, TabCyclesBothWaysAndAClickTakesTheFocusAndHidesTheFrame) {
    Engine::SceneObject& canvas = MakeCanvas();
    MakeButton("A", canvas, {0, 200});
    Engine::Button& b = MakeButton("B", canvas, {0, 0});
    MakeButton("C", canvas, {0, -200});
    Step();
    auto name = [&] { return ui->Focused() ? ui->Focused()->Owner().name : "none"; };
    // The focus begins on A, so the three Tabs visit B, C and, past the end, A again.
    script->Now().Tap(KeyCode::Tab);
    Step();
    EXPECT_EQ(name(), "B");
    script->Now().Tap(KeyCode::Tab);
    Step();
    script->Now().Tap(KeyCode::Tab);
    Step();
    EXPECT_EQ(name(), "A") << "round again";
    // Shift goes down in the same frame as Tab and must already count. Backwards from A wraps
    // round to C.
    script->Now().Press(KeyCode::LeftShift).Tap(KeyCode::Tab);
    Step();
    script->Now().Release(KeyCode::LeftShift);
    Step();
    EXPECT_EQ(name(), "C");

    // The frame: four thin quads around the focused control, drawn last.
    const auto& quads = ui->DrawList().quads;
    // Has to stop the test when it fails: size() is unsigned, so subtracting 4 from a smaller
    // count would wrap to a huge index.
    ASSERT_GE(quads.size(), 4u);
    const Engine::ScreenRect focused =
        ui->Focused()->Owner().GetComponent<Engine::RectTransform>()->Rect();
    for (size_t i = quads.size() - 4; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].source, ui->Focused());
        EXPECT_FALSE(focused.Contains(quads[i].rect.Center())) << "around it, not on it";
    }

    MouseClick(CenterOf(b.Owner()));
    EXPECT_EQ(name(), "B");
    EXPECT_FALSE(ui->FocusShown());
    // Frame quads carry the focused control itself as their source, as checked above, so a last
    // quad from elsewhere means no frame was drawn.
    EXPECT_NE(ui->DrawList().quads.back().source, &b) << "no frame for the mouse";
}

TEST_F(NavigationPointerTest, ALongListScrollsByWheelAndScrollbarAndHidesWhatIsUnderIt) {
    Engine::SceneObject& canvas = MakeCanvas();
    Engine::SceneObject& o = MakePanel("Language", canvas, {0, 250}, {300, 50});
    Engine::Dropdown& d = o.AddComponent<Engine::Dropdown>();
    for (int i = 0; i < 33; ++i) d.options.push_back({"Option " + std::to_string(i), ""});
    // Laid out after the dropdown, where the open list will be.
    Engine::Button& under = MakeButton("Under", canvas, {0, 0});
    Step();
    MouseClick(CenterOf(o));
    ASSERT_TRUE(d.IsOpen());
    Engine::ScrollRect& scroll = *d.ListScroll();
    const Engine::ScreenRect list = scroll.Owner().GetComponent<Engine::RectTransform>()->Rect();
    ASSERT_TRUE(list.Contains(CenterOf(under.Owner())));

    // Everything of the button under it is drawn before the list's background.
    const auto& quads = ui->DrawList().quads;
    // listAt keeps the first quad of the list and underLast the last one of the button or its
    // children. If the list drew nothing, listAt stays at -1 and the comparison fails.
    int listAt = -1, underLast = -1;
    for (int i = 0; i < static_cast<int>(quads.size()); ++i) {
        if (&quads[i].source->Owner() == &scroll.Owner() && listAt < 0) listAt = i;
        if (quads[i].source->Owner().GetTransform().IsChildOf(under.Owner().GetTransform()) ||
            &quads[i].source->Owner() == &under.Owner())
            underLast = i;
    }
    EXPECT_GT(listAt, underLast);

    // The wheel, over the list: down shows what is below, up what is above.
    script->Now().MovePointer(list.Center());
    // The wheel acts on what is under the pointer, so the pointer's new place is handled in a
    // frame of its own first.
    Step();
    const float top = scroll.verticalNormalizedPosition;
    ASSERT_FLOAT_EQ(top, 1);
    script->Now().Push(Engine::WheelEvent{0, -2});
    Step();
    EXPECT_NEAR(scroll.verticalNormalizedPosition,
                1 - 2 * Engine::UiSystem::kWheelStep / scroll.HiddenHeight(), 1e-3);
    // The list is only two notches down, so five up overshoot by three and the position must stop
    // at 1.
    script->Now().Push(Engine::WheelEvent{0, 5});
    Step();
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition, 1);

    // The scrollbar: its thumb dragged to the bottom shows the last entries.
    Engine::Scrollbar* bar = scroll.Owner().GetComponentInChildren<Engine::Scrollbar>();
    ASSERT_NE(bar, nullptr);
    const Engine::ScreenRect thumb = bar->ThumbRect();
    ASSERT_GT(thumb.height, 0);
    EXPECT_LT(thumb.height, list.height);
    script->Now().PressPrimary(thumb.Center());
    Step();
    // A full list height is further than the thumb can travel, so the position has to stop at 0.
    // The pointer ends below the list, and neither the drag nor the release there may close it.
    script->Now().MovePointer(thumb.Center() + Vec2{0, -list.height});
    Step();
    script->Now().ReleasePrimary(thumb.Center() + Vec2{0, -list.height});
    Step();
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition, 0);
    EXPECT_TRUE(d.IsOpen()) << "the bar chooses nothing";
    EXPECT_TRUE(list.Contains(CenterOf(d.ItemRect(32)->Owner())));
    EXPECT_THAT(clicks, IsEmpty());
}

}  // namespace
}  // namespace UiTest
