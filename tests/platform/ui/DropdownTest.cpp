/*
 * Drives a dropdown through scripted clicks, taps, drags and direct calls, then reads back its
 * value, its caption, the rectangles of its list and the notifications it sent. The fixture builds
 * one dropdown, and its listener appends each notified value to a shared vector, so a test can
 * check both how often and in what order changes were reported. Input is followed by a frame step
 * before results are read. Positions are screen pixels with y growing upwards, and the middle of
 * the screen is at 640, 360.
 */
#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ScrollRect.h"

namespace UiTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DropdownTest : public UiFixture {
protected:
    // A dropdown 300x50 at the middle of the screen with a caption label inside.
    Engine::Dropdown& MakeDropdown(std::vector<Engine::DropdownOption> options) {
        // captionText is not assigned here although tests dereference it, so they rely on the
        // dropdown finding the label among its children.
        Engine::SceneObject& canvas = MakeCanvas();
        Engine::SceneObject& o = MakePanel("Language", canvas, {0, 100}, {300, 50});
        Engine::SceneObject& caption = runtime->CreateObject("Caption", &o.GetTransform());
        caption.AddComponent<Engine::RectTransform>().Stretch(5);
        caption.AddComponent<Engine::TextLabel>();
        Engine::Dropdown& d = o.AddComponent<Engine::Dropdown>();
        d.options = std::move(options);
        d.onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        // Runs a frame before returning, so callers can read the caption and aim at the dropdown
        // at once.
        Step();
        return d;
    }
    // The index is part of the text and no font is named, so value 1 must show as "Option 1".
    static std::vector<Engine::DropdownOption> Numbered(int count) {
        std::vector<Engine::DropdownOption> options;
        for (int i = 0; i < count; ++i) options.push_back({"Option " + std::to_string(i), ""});
        return options;
    }

    std::vector<int> changes;
};

TEST_F(DropdownTest, AClickOpensTheListAndAClickOnAnEntryChoosesIt) {
    Engine::Dropdown& d =
        MakeDropdown({{"English", ""},
                      {"\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9", "arabic"},
                      {"Deutsch", ""}});
    Engine::TextLabel& caption = *d.captionText;
    EXPECT_EQ(caption.Text(), "English");
    EXPECT_FALSE(d.IsOpen());

    MouseClick(CenterOf(d.Owner()));
    ASSERT_TRUE(d.IsOpen());
    // The list opens under the dropdown, one entry per option, as wide as the dropdown.
    const Engine::ScreenRect box = d.Owner().GetComponent<Engine::RectTransform>()->Rect();
    for (int i = 0; i < 3; ++i) {
        Engine::RectTransform* item = d.ItemRect(i);
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->Rect().width, box.width, 1e-3);
        // box.y is the dropdown's bottom edge: centred at 460 and 50 high, it ends at 435. Entry 0
        // starts there and entry 2 starts two itemHeights lower.
        EXPECT_NEAR(item->Rect().Top(), box.y - i * d.itemHeight, 1e-3) << i;
    }
    EXPECT_EQ(d.ItemRect(1)->Owner().GetComponentInChildren<Engine::TextLabel>()->Font(), "arabic");

    Tap(CenterOf(d.ItemRect(1)->Owner()));
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(d.Value(), 1);
    EXPECT_THAT(changes, ElementsAre(1));
    EXPECT_EQ(caption.Font(), "arabic");
    EXPECT_EQ(caption.Text(), d.options[1].text);

    // An option that names no font shows in the caption's own one again.
    d.SetValue(2);
    // Choosing option 1 overwrote the caption's font, so the dropdown has to remember the one it
    // began with.
    EXPECT_EQ(caption.Font(), "latin");
    EXPECT_EQ(caption.Text(), "Deutsch");
}

TEST_F(DropdownTest, APressElsewhereClosesTheListAndReachesNothingElse) {
    Engine::Dropdown& d = MakeDropdown(Numbered(3));
    Engine::SceneObject& canvas = *d.Owner().ParentObject();
    MakeButton("Behind", canvas, {-400, -200});
    Step();
    MouseClick(CenterOf(d.Owner()));
    ASSERT_TRUE(d.IsOpen());
    MouseClick({640 - 400, 360 - 200});
    EXPECT_FALSE(d.IsOpen());
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_THAT(changes, IsEmpty());
    // The same point again, now with the list shut. That the button clicks this time proves the
    // first press was held back and did not simply miss.
    MouseClick({640 - 400, 360 - 200});
    EXPECT_THAT(clicks, ElementsAre("Behind"));
}

TEST_F(DropdownTest, OnlyAChangedValueNotifies) {
    Engine::Dropdown& d = MakeDropdown(Numbered(4));
    // The value starts at 0, so this reports nothing. The calls below then report 2, nothing for
    // the repeat, 3 for the clamped 9, and nothing for the silent 1.
    d.SetValue(0);
    d.SetValue(2);
    d.SetValue(2);
    d.SetValue(9);  // clamped to the last option
    d.SetValueWithoutNotify(1);
    EXPECT_THAT(changes, ElementsAre(2, 3));
    EXPECT_EQ(d.Value(), 1);
    EXPECT_EQ(d.captionText->Text(), "Option 1");

    MouseClick(CenterOf(d.Owner()));
    ASSERT_TRUE(d.IsOpen());
    Tap(CenterOf(d.ItemRect(1)->Owner()));  // the option already chosen
    EXPECT_THAT(changes, ElementsAre(2, 3));
    EXPECT_FALSE(d.IsOpen());
}

TEST_F(DropdownTest, ALongListScrollsAndOpensAtTheChosenOption) {
    // The 33 languages do not fit: the list shows eight entries at a time.
    Engine::Dropdown& d = MakeDropdown(Numbered(33));
    // Set silently so that changes holds only what the list itself reports later.
    d.SetValueWithoutNotify(20);
    MouseClick(CenterOf(d.Owner()));
    ASSERT_TRUE(d.IsOpen());
    Engine::ScrollRect* scroll = d.ListScroll();
    ASSERT_NE(scroll, nullptr);
    const Engine::ScreenRect list = scroll->Owner().GetComponent<Engine::RectTransform>()->Rect();
    EXPECT_NEAR(list.height, d.listHeight, 1e-3);
    EXPECT_TRUE(list.Contains(CenterOf(d.ItemRect(20)->Owner())));
    EXPECT_FALSE(list.Contains(CenterOf(d.ItemRect(0)->Owner())));
    // Whole entries: none is cut by the list's edges.
    int shown = 0;
    for (int i = 0; i < 33; ++i) {
        const Engine::ScreenRect item = d.ItemRect(i)->Rect();
        const Engine::ScreenRect seen = item.Intersect(list);
        const bool inside = seen.height > 0 && seen.width > 0;
        if (inside) ++shown;
        // An entry passes if it lies wholly outside the list or if its full height is visible.
        EXPECT_TRUE(!inside || std::abs(seen.height - item.height) < 1e-2) << "entry " << i;
    }
    EXPECT_EQ(shown, 8);

    // Dragging the list scrolls it and chooses nothing.
    const Vec2 start = CenterOf(d.ItemRect(20)->Owner());
    script->Now().TouchBegin(1, start);
    Step();
    // The content follows the finger one to one, so entry 20 must end 200 pixels lower.
    script->Now().TouchMove(1, start + Vec2{0, -200});
    Step();
    script->Now().TouchEnd(1, start + Vec2{0, -200});
    Step();
    ASSERT_TRUE(d.IsOpen());
    EXPECT_THAT(changes, IsEmpty());
    EXPECT_NEAR(CenterOf(d.ItemRect(20)->Owner()).y, start.y - 200, 1e-2);

    Tap(CenterOf(d.ItemRect(17)->Owner()));
    EXPECT_THAT(changes, ElementsAre(17));
}

TEST_F(DropdownTest, ANonInteractableDropdownStaysShut) {
    Engine::Dropdown& d = MakeDropdown(Numbered(3));
    d.interactable = false;
    MouseClick(CenterOf(d.Owner()));
    EXPECT_FALSE(d.IsOpen());
    d.interactable = true;
    MouseClick(CenterOf(d.Owner()));
    EXPECT_TRUE(d.IsOpen());
    d.Owner().SetActive(false);  // hiding the dropdown takes its list away
    // The list is checked after a frame, so the test does not settle whether it closes at once or
    // on the next update.
    Step();
    EXPECT_FALSE(d.IsOpen());
}

}  // namespace
}  // namespace UiTest
