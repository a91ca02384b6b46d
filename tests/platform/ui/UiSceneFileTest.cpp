// UI authored in scene files: every widget's fields, presses reaching authored listeners, and
// values refused at load.

#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VirtualKeyButton.h"
#include "platform/ui/VirtualStick.h"

namespace UiTest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Keeps the calls authored listeners make.
class Journal : public Engine::Component {
public:
    // Shared by all Journal components, because the scene loader creates them and a test has no
    // pointer to the one it wants. The list outlives a single test, so SetUp empties it.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Records the owner's name too, which shows that the reference in the scene led to the
    // intended object.
    void Hit() { Lines().push_back(Owner().name + " Hit"); }
    // Receives the value the event passes on; the scene asks for that with "dynamic": true.
    void Language(int row) { Lines().push_back("language " + std::to_string(row)); }
};

class UiSceneFileTest : public UiFixture {
protected:
    void SetUp() override {
        // The base comes first: it creates the directories the scenes are written to and the
        // runtime that loads them.
        UiFixture::SetUp();
        auto& r = Engine::Registry::Global();
        // The global registry outlasts a test, so the type is added by the first one and found by
        // the others. It has to be there before a scene naming it is loaded.
        if (!r.Find("UiTestJournal"))
            r.Component<Journal>("UiTestJournal")
                .Method("Hit", &Journal::Hit)
                .Method("Language", &Journal::Language);
        Journal::Lines().clear();
    }
    void WriteScene(const std::string& name, const std::string& json) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything loads it.
        std::ofstream(root_ / "assets" / "scenes" / (name + ".json")) << json;
    }
    // A scene with one canvas around `objects` (a JSON list's inside).
    void WriteCanvasScene(const std::string& name, const std::string& objects) {
        // The objects land inside the canvas's children. The journal stands beside the canvas
        // under a fixed id, so listeners in any scene written here can refer to it as "journal".
        WriteScene(name, R"({"scene": ")" + name + R"(", "objects": [
            {"id": "journal", "name": "Journal", "components": [{"type": "UiTestJournal"}]},
            {"id": "canvas", "name": "Canvas", "components": [
                {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}}],
             "children": [)" +
                             objects + "]}]}");
    }
};

// Goes from file to behaviour: loads a menu, compares the components' fields with the JSON, then
// clicks and taps to see that authored listeners receive the calls.
TEST_F(UiSceneFileTest, AnAuthoredMenuLoadsAndItsButtonsCallTheirListeners) {
    WriteCanvasScene("Menu", R"(
        {"id": "panel", "name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100]}},
            {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": true, "blocksRaycasts": true}},
            {"type": "Image", "fields": {"color": "#FF000080", "fillAmount": 1, "fillMethod": "vertical", "fillOrigin": "end"}}],
         "children": [
            {"id": "play", "name": "Play", "components": [
                {"type": "RectTransform", "fields": {"anchoredPosition": [0, 200], "sizeDelta": [400, 120]}},
                {"type": "Image"},
                {"type": "Button", "fields": {"pressedColor": "#808080FF", "onClick": [
                    {"target": {"ref": "journal"}, "component": "UiTestJournal", "method": "Hit"}]}}],
             "children": [
                {"name": "Caption", "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                    {"type": "TextLabel", "fields": {"text": "<b>Play</b>", "font": "arabic", "fontSize": 40,
                        "bold": true, "color": "#FFFFFFFF", "horizontalAlign": "center", "verticalAlign": "middle",
                        "wordWrap": false, "truncate": true, "lineSpacing": 1.2}}]}]},
            {"id": "lang", "name": "Language", "components": [
                {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [400, 80]}},
                {"type": "Image"},
                {"type": "Dropdown", "fields": {"options": [{"text": "English"}, {"text": "Русский", "font": "russian"}],
                    "value": 1, "itemHeight": 60, "onValueChanged": [
                        {"target": {"ref": "journal"}, "component": "UiTestJournal", "method": "Language", "dynamic": true}]}}]},
            {"name": "Action", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-150, 150]}},
                {"type": "Image", "fields": {"color": [1, 1, 1, 0.25]}},
                {"type": "VirtualKeyButton", "fields": {"keyCode": 101, "primaryPress": false}}]},
            {"name": "Stick", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 200], "sizeDelta": [300, 300]}},
                {"type": "Image"},
                {"type": "VirtualStick", "fields": {"radius": 120}}]},
            {"id": "credits", "name": "Credits", "components": [
                {"type": "RectTransform"}, {"type": "RectMask"},
                {"type": "ScrollRect", "fields": {"content": {"ref": "roll"}, "verticalNormalizedPosition": 0.5}}],
             "children": [{"id": "roll", "name": "Roll", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 900]}}]}]}
         ]}
    )");
    // Matches the canvas's reference resolution, so one canvas unit is one pixel and the numbers
    // in the file can be compared with screen rects directly.
    SetScreen(1920, 1080);
    runtime->LoadSceneNow("Menu");
    Step();

    Engine::SceneObject* play = runtime->Find("Canvas/Panel/Play");
    ASSERT_NE(play, nullptr);
    // The panel is inset evenly, so its centre is the screen's, (960, 540). Play sits 200 above it
    // at (960, 740), and taking off half of 400 by 120 gives the corner (760, 680). Here y grows
    // upwards.
    EXPECT_EQ(play->GetComponent<Engine::RectTransform>()->Rect(),
              (Engine::ScreenRect{760, 680, 400, 120}));
    auto* panelImage = runtime->Find("Canvas/Panel")->GetComponent<Engine::Image>();
    // The hex colour's last pair is alpha: 80 is 128 of 255, not exactly one half.
    EXPECT_EQ(panelImage->color, (Engine::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(panelImage->fillMethod, Engine::FillMethod::Vertical);
    // The file's word "end" is stored as the number 1.
    EXPECT_EQ(panelImage->fillOrigin, 1);
    auto* caption = runtime->Find("Canvas/Panel/Play/Caption")->GetComponent<Engine::TextLabel>();
    // Text keeps its tags as written; the bold style checked below comes from the separate "bold"
    // field.
    EXPECT_EQ(caption->Text(), "<b>Play</b>");
    EXPECT_EQ(caption->Font(), "arabic");
    EXPECT_EQ(caption->FontSize(), 40);
    EXPECT_EQ(caption->Style(), Engine::FontStyle::Bold);
    EXPECT_EQ(caption->HorizontalAlignment(), Engine::HorizontalAlign::Center);
    EXPECT_EQ(caption->VerticalAlignment(), Engine::VerticalAlign::Middle);
    EXPECT_FALSE(caption->WordWrap());
    EXPECT_TRUE(caption->Truncates());
    EXPECT_FLOAT_EQ(caption->LineSpacing(), 1.2f);
    auto* lang = runtime->Find("Canvas/Panel/Language")->GetComponent<Engine::Dropdown>();
    // The second option is selected by the file, so picking the first one later is a real change.
    EXPECT_EQ(lang->Value(), 1);
    EXPECT_EQ(lang->captionText, nullptr);  // no label under it
    auto* action = runtime->Find("Canvas/Panel/Action")->GetComponent<Engine::VirtualKeyButton>();
    // The file gives the key as a number, and 101 is the code of E.
    EXPECT_EQ(action->keyCode, Engine::KeyCode::E);
    EXPECT_FLOAT_EQ(
        runtime->Find("Canvas/Panel/Stick")->GetComponent<Engine::VirtualStick>()->radius, 120);
    // The content reference points forward, to an object declared among this one's own children.
    // The view sets no size and gets the default of 100, so 900 - 100 = 800 units are hidden, and
    // a position of 0.5 puts 400 of them above.
    auto* credits = runtime->Find("Canvas/Panel/Credits")->GetComponent<Engine::ScrollRect>();
    ASSERT_NE(credits->content, nullptr);
    EXPECT_EQ(&credits->content->Owner(), runtime->Find("Canvas/Panel/Credits/Roll"));
    // 900 units of roll in a 100-unit view, half way: its top 400 units above the view's.
    EXPECT_NEAR(credits->content->Rect().Top() - runtime->Find("Canvas/Panel/Credits")
                                                     ->GetComponent<Engine::RectTransform>()
                                                     ->Rect()
                                                     .Top(),
                400, 1e-2);

    MouseClick(CenterOf(*play));
    // A single entry also shows that loading the dropdown with value 1 did not call its listener.
    EXPECT_THAT(Journal::Lines(), ElementsAre("Journal Hit"));

    MouseClick(CenterOf(lang->Owner()));
    // Stops here if the list did not open, as the steps below need its rows.
    ASSERT_TRUE(lang->IsOpen());
    EXPECT_NEAR(lang->ItemRect(0)->Rect().height, 60, 1e-3);
    // Row 0 is chosen by touch where the earlier presses used the mouse. The row's index reaches
    // the listener, which adds "language 0" after the first entry.
    Tap(CenterOf(lang->ItemRect(0)->Owner()));
    EXPECT_THAT(Journal::Lines(), ElementsAre("Journal Hit", "language 0"));
}

// Each row has one bad value in an otherwise valid scene, so the refusal can come from nothing
// else. The message has to name both the field and the object, which is what an author needs to
// find the mistake.
TEST_F(UiSceneFileTest, OutOfRangeValuesAreRefusedNamingTheField) {
    struct Case {
        const char* component;
        const char* fields;
        // Name the error must contain. For a bad font inside a dropdown's option this is the outer
        // field, "options".
        const char* field;
    };
    const Case cases[] = {
        {"Image", R"({"fillAmount": 1.5})", "fillAmount"},
        {"Image", R"({"fillMethod": "radial"})", "fillMethod"},
        {"CanvasGroup", R"({"alpha": -0.1})", "alpha"},
        {"TextLabel", R"({"font": "elvish"})", "font"},
        {"TextLabel", R"({"horizontalAlign": "middle"})", "horizontalAlign"},
        {"TextLabel", R"({"fontSize": 0})", "fontSize"},
        {"Dropdown", R"({"options": [{"text": "x", "font": "elvish"}]})", "options"},
        {"Dropdown", R"({"value": -1})", "value"},
        {"Canvas", R"({"renderMode": "world"})", "renderMode"},
        {"Canvas", R"({"matchWidthOrHeight": 2})", "matchWidthOrHeight"},
        {"Canvas", R"({"referenceResolution": [0, 720]})", "referenceResolution"},
    };
    for (const Case& c : cases) {
        // Overwrites the same file for each row, so the loader has to read it anew every time.
        WriteScene(
            "Bad",
            std::string(
                R"({"scene": "Bad", "objects": [{"name": "Thing", "components": [{"type": ")") +
                c.component + R"(", "fields": )" + c.fields + "}]}]}");
        try {
            // Reaching the next line means the value was accepted, which is recorded as a failure
            // without ending the loop. After a refusal the same runtime goes on to the next row,
            // so a failed load must leave it usable.
            runtime->LoadSceneNow("Bad");
            ADD_FAILURE() << c.component << "." << c.field << " was accepted";
        } catch (const Engine::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.field)) << c.component;
            EXPECT_THAT(e.what(), HasSubstr("Thing")) << c.component;
        }
    }
}

}  // namespace
}  // namespace UiTest
