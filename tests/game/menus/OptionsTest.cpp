// The options screen in both roles: the key table, the brightness steps in single precision,
// the filter cycle, the language list and the dialogue font, pause and resume, and Home.

#include <optional>

#include "MenuFixture.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/Options.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/TextLabel.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::Json;

namespace {

// Chooses the role of the options screen and which scene objects exist around it. The defaults
// give a complete chapter; a test turns off single parts to see how the start copes without them.
struct SceneSetup {
    bool active = true;  // the pause menu of a chapter; off: the main menu's options
    bool withUiCam = true;
    bool withPP = true;
    bool withDialogue = true;
    Json fontFields = Json::object();  // authored font fields of the options component
};

// Builds a scene named "Chapter" from a SceneSetup, loads it and keeps a pointer to its Options
// component. Tests then press keys or click buttons and compare three places that must agree: the
// stored settings, the brightness material or filter volume, and the player or dialogue text.
// Settings that the start should pick up have to be stored before Load.
class OptionsTest : public GameTest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The material starts at 0, and the profiles need no more than a name, because the tests
        // compare only their paths. "Authored" is the volume's own profile; F0 to F3 are the ones
        // the options cycle through.
        WriteJson("assets/resources/Materials/Brightness.json",
                  {{"asset", "Material"}, {"fields", {{"floats", {{"_Brightness", 0}}}}}});
        for (const char* name : {"Authored", "F0", "F1", "F2", "F3"})
            WriteJson(std::string("assets/resources/PostProfiles/") + name + ".json",
                      {{"name", name}});
    }

    // A chapter's pause menu (or the main menu's options panel): the options object, its
    // canvas with the panel (language list, Resume, Home, Exit and a button per key), and
    // the scene's "UICam", "PP" filter volume, "Dialogue" box and player.
    void WriteOptionsScene(const SceneSetup& setup = {}) {
        // Serves both as the component type and as the target type of every button call, so the
        // two cannot drift apart.
        const char* O = "Options";
        Json fields = {
            {"optionsPanel", Id("panel")},
            {"active", setup.active},
            {"canvas", Id("canvas")},
            {"langDrop", Id("lang")},
            {"filter", "Materials/Brightness"},
            {"filters",
             {"PostProfiles/F0", "PostProfiles/F1", "PostProfiles/F2", "PostProfiles/F3"}},
            {"sensitivityValue", Id("sensitivityValue")},
            {"brightnessValue", Id("brightnessValue")}};
        // Adds the authored fonts to the fields above and replaces any of the same name; the
        // default empty object changes nothing.
        fields.update(setup.fontFields);
        // The list is tall enough for every language without scrolling: 33 rows of 18 make 594,
        // under the 640 of listHeight. ChooseLanguage depends on this to click a late row such as
        // 32.
        Json lang = {
            {"id", "lang"},
            {"name", "Language"},
            {"components",
             Json::array(
                 {{{"type", "RectTransform"},
                   {"fields",
                    {{"anchorMin", {0.5, 1}},
                     {"anchorMax", {0.5, 1}},
                     {"anchoredPosition", {0, -30}},
                     {"sizeDelta", {400, 40}}}}},
                  {{"type", "Image"}},
                  {{"type", "Dropdown"},
                   {"fields",
                    {{"itemHeight", 18},
                     {"listHeight", 640},
                     {"onValueChanged", Json::array({Call("options", O, "HandleDropDown")})}}}}})},
            {"children",
             Json::array({{{"name", "Caption"},
                           {"components", Json::array({Stretch(), {{"type", "TextLabel"}}})}}})}};
        // The id doubles as the object's name, so a test can reach the label by its path under the
        // panel.
        auto label = [](const char* id) {
            return Json{
                {"id", id}, {"name", id}, {"components", Json::array({{{"type", "TextLabel"}}})}};
        };
        // The panel's state is the reverse of the role: a chapter's pause panel starts hidden, the
        // main menu's options start open.
        Json panel = {
            {"id", "panel"},
            {"name", "Panel"},
            {"active", !setup.active},
            {"components", Json::array({Stretch()})},
            {"children",
             Json::array(
                 {lang, ButtonObject("Resume", {-400, -300}, Call("options", O, "Resume")),
                  ButtonObject("Home", {0, -300}, Call("options", O, "Home")),
                  ButtonObject("Exit", {400, -300}, Call("options", O, "Exit")),
                  ButtonObject("SensitivityUp", {-400, 0}, Call("options", O, "SensitivityUp")),
                  ButtonObject("BrightnessUp", {0, 0}, Call("options", O, "BrightnessUp")),
                  ButtonObject("NextFilter", {400, 0}, Call("options", O, "NextFilter")),
                  label("sensitivityValue"), label("brightnessValue")})}};
        // The options component sits on its own object outside the canvas, so hiding the panel
        // does not switch off the script that listens for the key to open it.
        Json objects =
            Json::array({{{"id", "options"},
                          {"name", "Pause"},
                          {"components", Json::array({{{"type", O}, {"fields", fields}}})}},
                         {{"id", "canvas"},
                          {"name", "PauseCanvas"},
                          {"components", Json::array({{{"type", "Canvas"}}})},
                          {"children", Json::array({panel})}}});
        if (setup.withUiCam)
            objects.push_back({{"name", "UICam"},
                               {"components", Json::array({{{"type", "Camera"},
                                                            {"fields", {{"cullingMask", 0}}}}})}});
        // Starts on the authored profile, so any F profile seen later was put there by the
        // options.
        if (setup.withPP)
            objects.push_back(
                {{"name", "PP"},
                 {"components",
                  Json::array({{{"type", "PostProcessVolume"},
                                {"fields", {{"profile", "PostProfiles/Authored"}}}}})}});
        if (setup.withDialogue)
            objects.push_back(
                {{"name", "Dialogue"},
                 {"children",
                  Json::array({{{"name", "Text"},
                                {"components", Json::array({{{"type", "TextLabel"}}})}}})}});
        // The main menu has no player (whose start would lock the cursor).
        if (!setup.active) return WriteScene("Chapter", objects);
        objects.push_back({{"id", "view"}, {"name", "View"}});
        // One object carries all three player components, which is why movement and interact both
        // point at "body"; only the view is separate.
        objects.push_back(
            {{"id", "body"},
             {"name", "Body"},
             {"components",
              Json::array({{{"type", "PlayerMovement"}, {"fields", {{"cam", Id("view")}}}},
                           {{"type", "PlayerInteract"}, {"fields", {{"cam", Id("view")}}}},
                           {{"type", "PlayerManager"},
                            {"fields",
                             {{"movement", Id("body")},
                              {"interact", Id("body")},
                              {"cam", Id("view")}}}}})}});
        WriteScene("Chapter", objects);
    }
    // Returns nothing because ASSERT_NE needs a void function. A failed assertion leaves only this
    // helper, not the test that called it. Calling it again replaces the scene and refreshes the
    // options pointer.
    void Load(const SceneSetup& setup = {}) {
        WriteOptionsScene(setup);
        LoadScene("Chapter");
        options = runtime->FindObjectOfType<Options>();
        ASSERT_NE(options, nullptr);
    }

    // The fallback of -1 lies outside the range of 0 to 0.1, so a missing key cannot pass for a
    // stored value.
    float StoredBrightness() { return Settings::GetFloat(SettingsKeys::Brightness, -1); }
    // Uses the same path as the options' filter field, to see what the options wrote into that
    // material.
    float MaterialBrightness() {
        return Resources::Load<MaterialAsset>("Materials/Brightness")->GetFloat("_Brightness", -1);
    }
    // Gives the profile's path, or "none" when the volume or its profile is missing. It has to
    // work while the game is paused too, when the volume is hidden.
    std::string VolumeProfile() {
        auto* pp = runtime->Find("PP");
        if (!pp) {
            // Hidden objects are not found by name.
            PostProcessVolume* found = nullptr;
            // Walks every object, hidden ones included, and compares names itself.
            runtime->ForEachObject([&](SceneObject& o) {
                if (o.name == "PP") found = o.GetComponent<PostProcessVolume>();
            });
            return found && found->Profile() ? found->Profile()->path : "none";
        }
        auto* volume = pp->GetComponent<PostProcessVolume>();
        return volume->Profile() ? volume->Profile()->path : "none";
    }
    // Walks the objects for the same reason as VolumeProfile; a scene without the volume counts as
    // not shown.
    bool PPShown() {
        bool shown = false;
        runtime->ForEachObject([&](SceneObject& o) {
            if (o.name == "PP") shown = o.ActiveInHierarchy();
        });
        return shown;
    }
    // Relies on the name lookup skipping hidden objects: a panel that exists but is closed gives
    // null.
    bool PanelShown() { return runtime->Find("PauseCanvas/Panel") != nullptr; }
    // Needs a scene written with withDialogue, since the lookup is dereferenced without a check.
    TextLabel& DialogueText() { return *runtime->Find("Dialogue/Text")->GetComponent<TextLabel>(); }
    // The player's look sensitivity; -1 without a player.
    float PlayerSensitivity() {
        SceneObject* body = runtime->Find("Body");
        return body ? body->GetComponent<PlayerMovement>()->mouseSpeed : -1;
    }

    // Opens the language list and picks the row, as the player does with the pointer.
    void ChooseLanguage(int row) {
        // The panel must be open already: a chapter needs Escape first, the main menu does not.
        Click("PauseCanvas/Panel/Language");
        auto* drop = runtime->Find("PauseCanvas/Panel/Language")->GetComponent<Dropdown>();
        ASSERT_TRUE(drop->IsOpen());
        // The row's rectangle is asked for while the list is open, and the click goes through the
        // dropdown's own notification to HandleDropDown, as a real choice would.
        Script().Now().Click(ScreenCenterOf(*drop->ItemRect(row)));
        Frames(1);
        ASSERT_FALSE(drop->IsOpen());
    }

    Options* options = nullptr;
};

// ---- the key table ----

struct KeyCase {
    const char* name;
    bool active;
    // An empty value means the setting is not stored before the scene loads, so the default
    // applies.
    std::optional<float> mouseBefore, brightnessBefore;
    std::optional<int> filterBefore;
    std::vector<KeyCode> keys;                         // all pressed in one frame
    std::optional<float> mouseAfter, brightnessAfter;  // none: the key is still absent
    std::optional<int> filterAfter;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionsKeyTest : public OptionsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OptionsKeyTest, KeysChangeOnlyWhatTheTableSays) {
    const KeyCase& c = GetParam();
    // Stored before Load, since the start reads the settings.
    if (c.mouseBefore) Settings::SetFloat(SettingsKeys::Mouse, *c.mouseBefore);
    if (c.brightnessBefore) Settings::SetFloat(SettingsKeys::Brightness, *c.brightnessBefore);
    if (c.filterBefore) Settings::SetInt(SettingsKeys::Filter, *c.filterBefore);
    SceneSetup setup;
    setup.active = c.active;
    Load(setup);
    const float sensitivityBefore = PlayerSensitivity();
    // One script entry takes all the taps, so they land in the same frame and the options must
    // pick one. With keys 1 and 3 in a chapter, sensitivity goes from 20 to 19 and brightness
    // stays at 0.05.
    auto frame = Script().Now();
    for (KeyCode key : c.keys) frame.Tap(key);
    Frames(1);

    // Checking for the key itself tells a setting that was never written from one written with its
    // default value.
    EXPECT_EQ(Settings::HasKey(SettingsKeys::Mouse), c.mouseAfter.has_value());
    if (c.mouseAfter) {
        EXPECT_EQ(Settings::GetFloat(SettingsKeys::Mouse), *c.mouseAfter);
    }
    EXPECT_EQ(Settings::HasKey(SettingsKeys::Brightness), c.brightnessAfter.has_value());
    if (c.brightnessAfter) {
        EXPECT_EQ(StoredBrightness(), *c.brightnessAfter);
        // Holds even when the pressed key changed nothing, because the start has already copied
        // the stored brightness to the material.
        EXPECT_EQ(MaterialBrightness(), *c.brightnessAfter);
    }
    EXPECT_EQ(Settings::HasKey(SettingsKeys::Filter), c.filterAfter.has_value());
    if (c.filterAfter) {
        EXPECT_EQ(Settings::GetInt(SettingsKeys::Filter), *c.filterAfter);
    }
    // The player follows a sensitivity change at once, and only then.
    if (!c.active) {
        // The main menu scene has no player, so the helper gives its -1.
        EXPECT_EQ(PlayerSensitivity(), -1);
    } else if (c.mouseAfter != c.mouseBefore) {
        // Comparing the optionals counts a first write as a change: empty before and 8 after. Key
        // 1 at 0 leaves 0 on both sides and takes the branch below.
        EXPECT_EQ(PlayerSensitivity(), *c.mouseAfter);
    } else {
        EXPECT_EQ(PlayerSensitivity(), sensitivityBefore);
    }
}

using K = KeyCode;
// Fresh cases show the defaults: 7 for sensitivity (8 or 6 after one key), 0 for brightness and 0
// for the filter. In a chapter a sensitivity key wins over a brightness key, and brightness over
// the filter. In the main menu keys 1, 2 and 5 are ignored, so keys 1 and 3 together lower the
// brightness. Sums such as 0.05f + 0.01f stay unreduced to give the same single-precision result
// as the code.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsKeyTest,
    ::testing::Values(
        KeyCase{"FreshKey2StoresEight", true, {}, {}, {}, {K::Alpha2}, 8.0f, {}, {}},
        KeyCase{"FreshKey1StoresSix", true, {}, {}, {}, {K::Alpha1}, 6.0f, {}, {}},
        KeyCase{"Key1AtZeroStaysZero", true, 0.0f, {}, {}, {K::Alpha1}, 0.0f, {}, {}},
        KeyCase{"Key2AtHundredStaysHundred", true, 100.0f, {}, {}, {K::Alpha2}, 100.0f, {}, {}},
        KeyCase{"Key3AtZeroStaysZero", true, {}, {}, {}, {K::Alpha3}, {}, 0.0f, {}},
        KeyCase{"Key4StepsUp", true, {}, 0.05f, {}, {K::Alpha4}, {}, 0.05f + 0.01f, {}},
        KeyCase{"Key5FromFreshIsOne", true, {}, {}, {}, {K::Alpha5}, {}, {}, 1},
        KeyCase{"Key5WrapsFromThree", true, {}, {}, 3, {K::Alpha5}, {}, {}, 0},
        KeyCase{"Keys1And3OnlySensitivity",
                true,
                20.0f,
                0.05f,
                {},
                {K::Alpha1, K::Alpha3},
                19.0f,
                0.05f,
                {}},
        KeyCase{"Keys3And2OnlySensitivity",
                true,
                {},
                0.05f,
                {},
                {K::Alpha3, K::Alpha2},
                8.0f,
                0.05f,
                {}},
        KeyCase{"Keys4And5OnlyBrightness", true, {}, {}, 2, {K::Alpha4, K::Alpha5}, {}, 0.01f, 2},
        KeyCase{"MainMenuKey1Ignored", false, {}, {}, {}, {K::Alpha1}, {}, {}, {}},
        KeyCase{"MainMenuKey2Ignored", false, 30.0f, {}, {}, {K::Alpha2}, 30.0f, {}, {}},
        KeyCase{"MainMenuKey5Ignored", false, {}, {}, {}, {K::Alpha5}, {}, {}, {}},
        KeyCase{"MainMenuKey4Brightens", false, {}, {}, {}, {K::Alpha4}, {}, 0.01f, {}},
        KeyCase{"MainMenuKeys1And3Brightness",
                false,
                20.0f,
                0.05f,
                {},
                {K::Alpha1, K::Alpha3},
                20.0f,
                0.05f - 0.01f,
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, BrightnessStepsInSinglePrecisionAndReachesTheCapOnTheEleventhPress) {
    Load();
    // Ten additions of 0.01f collect rounding error and end just below 0.1f, so the cap is not yet
    // reached.
    for (int i = 0; i < 10; ++i) Press(KeyCode::Alpha4);
    EXPECT_LT(StoredBrightness(), 0.1f) << "ten single-precision steps fall just short";
    EXPECT_NEAR(StoredBrightness(), 0.1f, 2e-7f);
    Press(KeyCode::Alpha4);
    // The eleventh step would pass the cap and is cut to exactly 0.1f, which is why an exact
    // comparison is right here.
    EXPECT_EQ(StoredBrightness(), 0.1f);
    EXPECT_EQ(MaterialBrightness(), 0.1f);
    Press(KeyCode::Alpha4);
    Press(KeyCode::Alpha4);
    EXPECT_EQ(StoredBrightness(), 0.1f);
    // More presses than the ten steps in the range, so any rounding remainder is used up and the
    // value rests on exactly 0.
    for (int i = 0; i < 12; ++i) Press(KeyCode::Alpha3);
    EXPECT_EQ(StoredBrightness(), 0);
    EXPECT_EQ(MaterialBrightness(), 0);
}

TEST_F(OptionsTest, Key5CyclesTheFourProfilesOnTheFilterVolume) {
    Load();
    EXPECT_EQ(VolumeProfile(), "PostProfiles/F0") << "a fresh install starts on profile 0";
    std::vector<std::string> seen;
    // Starting from 0, the four presses store 1, 2, 3 and 0, so the list ends where it began.
    for (int i = 0; i < 4; ++i) {
        Press(KeyCode::Alpha5);
        seen.push_back(VolumeProfile());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"PostProfiles/F1", "PostProfiles/F2",
                                              "PostProfiles/F3", "PostProfiles/F0"}));
    EXPECT_EQ(Settings::GetInt(SettingsKeys::Filter), 0);
}

TEST_F(OptionsTest, TheStartAppliesWhatWasStored) {
    // Every setting gets a value other than its default, so each check below can pass only if the
    // start read it.
    Settings::SetInt(SettingsKeys::Language, 16);
    Settings::SetFloat(SettingsKeys::Brightness, 0.05f);
    Settings::SetInt(SettingsKeys::Filter, 2);
    Settings::SetFloat(SettingsKeys::Mouse, 12);
    Load();
    EXPECT_EQ(options->langDrop->Value(), 16);
    EXPECT_EQ(options->langDrop->options.size(), 33u)
        << "the line table's rows, in their own names";
    EXPECT_EQ(options->langDrop->options[16].text, "Русский");
    // Each row has a font for its own name, separate from the dialogue font, which follows the
    // chosen language.
    EXPECT_EQ(options->langDrop->options[2].font, "chinese");
    EXPECT_EQ(DialogueText().Font(), "russian");
    EXPECT_EQ(DialogueText().FontSize(), 40);
    EXPECT_EQ(MaterialBrightness(), 0.05f);
    EXPECT_EQ(VolumeProfile(), "PostProfiles/F2");
    EXPECT_EQ(options->canvas->CameraObject(), runtime->Find("UICam"));
    EXPECT_EQ(runtime->Find("PauseCanvas/Panel"), nullptr) << "the pause panel starts hidden";
}

TEST_F(OptionsTest, APanelShowsTheValuesAndHasAButtonForEachKey) {
    SceneSetup setup;
    setup.active = false;  // the main menu's panel is shown from the start
    Load(setup);
    // Works only while the panel is open, because hidden labels are not found by path.
    auto value = [&](const char* id) {
        return runtime->Find((std::string("PauseCanvas/Panel/") + id).c_str())
            ->GetComponent<TextLabel>()
            ->Text();
    };
    EXPECT_EQ(value("sensitivityValue"), "7");
    EXPECT_EQ(value("brightnessValue"), "0%") << "a share of the range, 0 to 0.1";
    // The sensitivity and filter buttons work in the main menu, although the keys for the same
    // changes are ignored there.
    Click("PauseCanvas/Panel/SensitivityUp");
    Click("PauseCanvas/Panel/BrightnessUp");
    Click("PauseCanvas/Panel/BrightnessUp");
    Click("PauseCanvas/Panel/NextFilter");
    EXPECT_EQ(value("sensitivityValue"), "8");
    // Two steps of 0.01 make 0.02, a fifth of the 0.1 range.
    EXPECT_EQ(value("brightnessValue"), "20%");
    EXPECT_EQ(Settings::GetInt(SettingsKeys::Filter), 1);
}

TEST_F(OptionsTest, AStoredFilterWithoutAProfileLeavesTheLookAsAuthored) {
    // Only indexes 0 to 3 have a profile. The stored 7 is not wrapped round, which would have
    // given F3.
    Settings::SetInt(SettingsKeys::Filter, 7);
    Load();
    EXPECT_EQ(VolumeProfile(), "PostProfiles/Authored");
}

struct MissingCase {
    const char* name;
    SceneSetup setup;
    // What the start still manages without the missing object. A flag is read only when the object
    // it concerns is in the scene.
    bool fontSwitched, filterApplied;
};

void PrintTo(const MissingCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionsMissingTest : public OptionsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(OptionsMissingTest, AMissingSceneObjectEndsTheStartQuietly) {
    // The stored language moves the dropdown, whose own notification switches the font even
    // when the start ends before its own font step.
    Settings::SetInt(SettingsKeys::Language, 12);
    Settings::SetInt(SettingsKeys::Filter, 1);
    LogCapture log;
    Load(GetParam().setup);
    // Without the dialogue box there is no label to read, so the font check is left out.
    if (GetParam().setup.withDialogue) {
        EXPECT_EQ(DialogueText().Font(), GetParam().fontSwitched ? "japanese" : "latin");
    }
    if (GetParam().setup.withPP) {
        EXPECT_EQ(VolumeProfile(),
                  GetParam().filterApplied ? "PostProfiles/F1" : "PostProfiles/Authored");
    }
    // The stored filter was 1, so one press gives 2 even where no volume can show it.
    Press(KeyCode::Alpha5);
    EXPECT_EQ(Settings::GetInt(SettingsKeys::Filter), 2) << "the setting is still kept";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Each argument says whether the object is present, despite the function's name: false leaves it
// out.
SceneSetup Without(bool uiCam, bool pp, bool dialogue) {
    SceneSetup s;
    s.withUiCam = uiCam;
    s.withPP = pp;
    s.withDialogue = dialogue;
    return s;
}

// The cases show the order of the start. Without the camera it ends before the filter is applied;
// without the dialogue box the filter is already on. Where the font still switches, the dropdown's
// notification did it.
INSTANTIATE_TEST_SUITE_P(
    Missing, OptionsMissingTest,
    ::testing::Values(MissingCase{"NoUiCam", Without(false, true, true), true, false},
                      MissingCase{"NoDialogue", Without(true, true, false), false, true},
                      MissingCase{"NoPP", Without(true, false, true), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- language and font ----

struct FontCase {
    const char* name;
    int row;
    const char* font;
    float size;
    // Merged into the options component's fields when the scene is written.
    Json fontFields = Json::object();
};

void PrintTo(const FontCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionsFontTest : public OptionsTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(OptionsFontTest, ChoosingALanguageStoresItAndSwitchesTheDialogueFont) {
    SceneSetup setup;
    setup.fontFields = GetParam().fontFields;
    Load(setup);
    // The listener is added after the load, so a notification sent during the start is not counted
    // and the expected total is exactly one.
    int changed = 0;
    options->langChangedCallback.AddListener([&] { ++changed; });
    // Opens the pause panel, since the language list cannot be clicked while it is hidden.
    Press(KeyCode::Escape);
    ChooseLanguage(GetParam().row);
    EXPECT_EQ(Settings::GetInt(SettingsKeys::Language), GetParam().row);
    EXPECT_EQ(DialogueText().Font(), GetParam().font);
    EXPECT_EQ(DialogueText().FontSize(), GetParam().size);
    EXPECT_EQ(changed, 1);
}

// The size goes with the language, not with the font: row 30 borrows the Russian font but is drawn
// at 42, while the Russian row uses 40.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionsFontTest,
    ::testing::Values(FontCase{"Russian", 16, "russian", 40},
                      FontCase{"Ukrainian", 17, "russian", 40}, FontCase{"Slovak", 32, "latin", 38},
                      FontCase{"Chinese", 2, "chinese", 50}, FontCase{"Arabic", 5, "arabic", 40},
                      FontCase{"Hindi", 28, "hindi", 45}, FontCase{"Greek", 23, "greek", 38},
                      FontCase{"AuthoredMongolFont", 30, "russian", 42, {{"mongol", "russian"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, TheMainMenuOnlyRecordsTheLanguage) {
    SceneSetup setup;
    setup.active = false;
    Load(setup);
    int changed = 0;
    options->langChangedCallback.AddListener([&] { ++changed; });
    // No Escape is needed, as the main menu's panel is open from the start. The scene does have a
    // dialogue box, so its unchanged font shows that the choice was only recorded.
    ChooseLanguage(11);
    EXPECT_EQ(Settings::GetInt(SettingsKeys::Language), 11);
    EXPECT_EQ(DialogueText().Font(), "latin");
    EXPECT_EQ(changed, 0);
}

// ---- pause, resume and home ----

TEST_F(OptionsTest, EscapeAndResumeBothBringTheFilterVolumeBack) {
    UseServices();
    Load();
    // Puts the game into its playing state, locked cursor and running countdown, so that the pause
    // has something to change.
    Input::SetCursorLock(true);
    pacing->isActive = true;

    Press(KeyCode::Escape);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_FALSE(Input::CursorLocked());
    EXPECT_FALSE(pacing->isActive);
    EXPECT_FALSE(PPShown());
    EXPECT_EQ(ads.Count("inter"), 1);

    Press(KeyCode::Escape);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(Input::CursorLocked());
    EXPECT_TRUE(pacing->isActive);
    EXPECT_TRUE(PPShown()) << "resuming with Escape keeps the player's filter";
    // Opening the pause and closing it with Escape each ask for an ad. The next opening makes
    // three, and the Resume button adds none.
    EXPECT_EQ(ads.Count("inter"), 2);

    Press(KeyCode::Escape);
    // Moves the timer by hand, so the check below sees Resume set it back to ForceAdTime.
    pacing->AdTimer = 3;
    Click("PauseCanvas/Panel/Resume");
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(Input::CursorLocked());
    EXPECT_TRUE(PPShown());
    EXPECT_EQ(pacing->AdTimer, pacing->ForceAdTime);
    // The two ways out differ: Escape starts the countdown again, the button does not.
    EXPECT_FALSE(pacing->isActive) << "Resume leaves the countdown as the pause left it";
    EXPECT_EQ(ads.Count("inter"), 3) << "Resume asks for no ad";
}

TEST_F(OptionsTest, LosingTheWindowInPlayPausesAndTheGameStaysPaused) {
    struct Case {
        const char* name;
        bool active;    // a chapter's pause menu, not the main menu's options
        bool cutscene;  // a cutscene owns the screen
        bool pauses;
    };
    const Case cases[] = {
        {"free play", true, false, true},
        {"a cutscene", true, true, false},
        {"the main menu", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneSetup setup;
        setup.active = c.active;
        Load(setup);
        // The first case leaves the game paused, so time is set running again before the next one.
        Time::SetTimeScale(1);
        Input::SetCursorLock(c.active);
        // The HUD outlives the scene loads, so this flag would carry over to the next case if it
        // were not cleared at the end of the loop.
        hud->isTimelinePlaying = c.cutscene;
        // The main menu's panel is open before the focus is lost, so the expected state is "paused
        // or already shown" and not simply "paused".
        const bool shownBefore = PanelShown();
        Script().Now().Focus(false);
        Frames(2);
        EXPECT_EQ(PanelShown(), c.pauses || shownBefore);
        EXPECT_EQ(Time::TimeScale(), c.pauses ? 0 : 1);
        Script().Now().Focus(true);
        Frames(2);
        EXPECT_EQ(PanelShown(), c.pauses || shownBefore) << "it does not resume by itself";
        EXPECT_EQ(Time::TimeScale(), c.pauses ? 0 : 1);
        hud->isTimelinePlaying = false;
    }
}

TEST_F(OptionsTest, EscapeDoesNothingInTheMainMenu) {
    SceneSetup setup;
    setup.active = false;
    Load(setup);
    Press(KeyCode::Escape);
    // The panel was open from the start, so still seeing it means Escape did not toggle it closed.
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(PPShown());
}

TEST_F(OptionsTest, HomeFromAPausedGameLoadsTheMainMenuAtOnceAndItRunsAgain) {
    UseServices();
    Load();
    // The main menu the game goes home to.
    WriteScene("MainMenu", Json::array({SfxObject("menu", "Menu",
                                                  {{"type", "MainMenuManager"},
                                                   {"fields",
                                                    {{"continueButton", Id("continue")},
                                                     {"mainMenu", Id("panel")},
                                                     {"optionsMenu", Id("panel")},
                                                     {"black", Id("panel")},
                                                     {"sfxManager", Id("menu")}}}}),
                                        {{"id", "panel"}, {"name", "Panel"}},
                                        {{"id", "continue"}, {"name", "Continue"}}}));
    Press(KeyCode::Escape);
    pacing->AdTimer = 2;
    Click("PauseCanvas/Panel/Home");
    // Read straight after the click with no time stepped. Game time is at a standstill in the
    // pause, so a delay counted in it would never end.
    EXPECT_EQ(loads, std::vector<std::string>{"MainMenu"}) << "no wait, though time stands still";
    EXPECT_EQ(pacing->AdTimer, pacing->ForceAdTime);
    Frames(3);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "MainMenu");
    // The pause set the time scale to 0, and the new scene must not inherit that.
    EXPECT_EQ(Time::TimeScale(), 1);
}

}  // namespace
