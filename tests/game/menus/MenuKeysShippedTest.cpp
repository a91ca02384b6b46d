// Every shipped menu played with the keys only, and again with a gamepad only: the main menu
// and its options, the new-game question, the language list, the mode selection, the pause
// menu and the filter picker it opens. Each press goes in as the device's own event.

#include "../player/ShippedAssetsFixture.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/CameraFilterManager.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

using namespace Engine;
using Dusklore::SettingsKeys::GameProgress;

namespace {

struct Device {
    const char* name;
    bool pad;
};

class MenuKeysShippedTest : public GameTest::ShippedAssetsFixture,
                            public ::testing::WithParamInterface<Device> {
protected:
    enum class Press { Up, Down, Left, Right, Submit, Back };
    void Do(Press p, int times = 1) {
        static const KeyCode keys[] = {KeyCode::UpArrow,    KeyCode::DownArrow, KeyCode::LeftArrow,
                                       KeyCode::RightArrow, KeyCode::Return,    KeyCode::Escape};
        static const GamepadButton pad[] = {GamepadButton::DPadUp,   GamepadButton::DPadDown,
                                            GamepadButton::DPadLeft, GamepadButton::DPadRight,
                                            GamepadButton::South,    GamepadButton::East};
        for (int i = 0; i < times; ++i) {
            if (GetParam().pad)
                Script().Now().Tap(pad[static_cast<int>(p)]);
            else
                Script().Now().Tap(keys[static_cast<int>(p)]);
            Frames(2);
        }
    }
    std::string Focused() {
        Component* c = UiSystem::Instance()->Focused();
        return c ? c->Owner().name : "none";
    }
    bool Shown(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        return o && o->ActiveInHierarchy();
    }
    // The focused control with the row it is in ("Brightness/Up").
    std::string FocusedRow() {
        Component* c = UiSystem::Instance()->Focused();
        if (!c) return "none";
        Transform* row = c->GetTransform().Parent();
        return (row ? row->Owner().name + "/" : "") + c->Owner().name;
    }
    std::string Active() { return runtime->ActiveScene().Name(); }
    void Load(const char* scene) {
        runtime->LoadSceneNow(scene);
        Frames(5);
    }
};

TEST_P(MenuKeysShippedTest, MainMenuOptionsAndTheLanguageList) {
    Settings::DeleteKey(GameProgress);
    Load("MainMenu");
    EXPECT_EQ(Focused(), "PlayButton") << "New game first when there is nothing to continue";
    Do(Press::Down);
    EXPECT_EQ(Focused(), "OptionsButton");
    Do(Press::Submit);
    ASSERT_TRUE(Shown("MenuCanvas/OptionsMenu"));
    EXPECT_EQ(Focused(), "Language");

    // The language list: opened, moved down two, chosen.
    Do(Press::Submit);
    auto* list =
        SceneObject::Find("MenuCanvas/OptionsMenu/Panel/Language")->GetComponent<Dropdown>();
    ASSERT_TRUE(list->IsOpen());
    Do(Press::Down, 2);
    Do(Press::Submit);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(Settings::GetInt(Dusklore::SettingsKeys::Language), 2);

    // Brightness up with the focus on its + button.
    Do(Press::Down);
    Do(Press::Right);
    EXPECT_EQ(FocusedRow(), "Brightness/Up");
    Do(Press::Submit);
    EXPECT_NEAR(Settings::GetFloat(Dusklore::SettingsKeys::Brightness), 0.01f, 1e-6f);

    Do(Press::Back);
    EXPECT_FALSE(Shown("MenuCanvas/OptionsMenu")) << "Back leaves the options";
    EXPECT_TRUE(Shown("MenuCanvas/MainMenu"));
    EXPECT_EQ(Focused(), "OptionsButton") << "back on the button that opened them";
    Do(Press::Down);
    EXPECT_EQ(Focused(), "GalleryButton") << "and the focus goes on from there";

    // Opened again, the options start at their first control, not where they were left.
    Do(Press::Up);
    Do(Press::Submit);
    EXPECT_EQ(Focused(), "Language");
    Do(Press::Back);
    EXPECT_EQ(Focused(), "OptionsButton");
}

// The lines that name keys (under the options, the main menu's footer) name those of the
// device played last: the keyboard's for keys and mouse, the pad's for a pad, in the player's
// language, and they turn over as soon as the player takes up the other device.
TEST_P(MenuKeysShippedTest, TheHelpLinesNameTheControlsOfTheDeviceInUse) {
    const struct {
        const char* scene;
        const char* line;
        const char* keys;
        const char* pad;
        bool inOptions;
    } menus[] = {
        {"MainMenu", "MenuCanvas/OptionsMenu/Panel/Hint", "options.keys_menu",
         "options.keys_menu_pad", true},
        {"Gallery", "PauseMenu/OptionsPanel/Panel/Hint", "pause.keys", "pause.keys_pad", true},
        // The menu's footer names F11, a key a pad does not have.
        {"MainMenu", "MenuCanvas/MainMenu/Footer", "menu.footer", "menu.footer_pad", false},
    };
    for (const int language : {0, 5, 12}) {
        for (const auto& m : menus) {
            SCOPED_TRACE(std::string(m.line) + " in language " + std::to_string(language));
            Settings::SetInt(Dusklore::SettingsKeys::Language, language);
            Load(m.scene);
            if (!m.inOptions) {
                Do(Press::Down);  // the device is in use from its first press
            } else if (std::string(m.scene) == "MainMenu") {
                Do(Press::Down);
                Do(Press::Submit);  // Options
            } else {
                if (GetParam().pad)
                    Script().Now().Tap(GamepadButton::Start);
                else
                    Script().Now().Tap(KeyCode::Escape);
                Frames(2);
            }
            auto* line = SceneObject::Find(m.line)->GetComponent<TextLabel>();
            // The words on the line, without the mark that keeps an Arabic line opening on
            // "Esc" right to left.
            auto words = [&] {
                std::string shown = line->Text();
                for (size_t at; (at = shown.find("\u200F")) != std::string::npos;)
                    shown.erase(at, std::string("\u200F").size());
                return shown;
            };
            ASSERT_TRUE(line->Owner().ActiveInHierarchy());
            const std::string keys = Dusklore::UiText::Get(m.keys, language);
            const std::string pad = Dusklore::UiText::Get(m.pad, language);
            ASSERT_NE(keys, pad);
            EXPECT_EQ(words(), GetParam().pad ? pad : keys);
            // The other device, without moving the focus: a key or a button of no use here.
            if (GetParam().pad)
                Script().Now().Tap(KeyCode::Q);
            else
                Script().Now().Tap(GamepadButton::North);
            Frames(2);
            EXPECT_EQ(words(), GetParam().pad ? keys : pad);
        }
    }
}

// The desktop column beside the story's options, reached and used with the keys or the pad
// alone, in the main menu and in the pause menu: a volume steps by a tenth, a switch turns
// over, and the value on the row says so.
TEST_P(MenuKeysShippedTest, TheSoundAndDisplayOptionsWorkFromTheKeysAndThePad) {
    const struct {
        const char* scene;
        const char* panel;
    } menus[] = {{"MainMenu", "MenuCanvas/OptionsMenu/Panel"},
                 {"Gallery", "PauseMenu/OptionsPanel/Panel"}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.scene);
        Settings::DeleteKey(Dusklore::SettingsKeys::MasterVolume);
        Settings::DeleteKey(Dusklore::SettingsKeys::FullScreen);
        Load(m.scene);
        if (std::string(m.scene) == "MainMenu") {
            Do(Press::Down);
            Do(Press::Submit);  // Options
        } else {
            if (GetParam().pad)
                Script().Now().Tap(GamepadButton::Start);
            else
                Script().Now().Tap(KeyCode::Escape);
            Frames(2);
        }
        const std::string panel = m.panel;
        ASSERT_TRUE(Shown(m.panel));
        auto value = [&](const char* path) {
            return SceneObject::Find((panel + "/" + path).c_str())
                ->GetComponent<TextLabel>()
                ->Text();
        };
        // From the language list (the pause menu starts on Resume, below it)...
        for (int i = 0; i < 6 && FocusedRow() != "Panel/Language"; ++i) Do(Press::Up);
        ASSERT_EQ(FocusedRow(), "Panel/Language");
        // ...across the brightness row to the column's row beside it, then up to its top.
        Do(Press::Right, 2);
        EXPECT_EQ(FocusedRow(), "MusicVolume/Down");
        Do(Press::Up);
        ASSERT_EQ(FocusedRow(), "MasterVolume/Down");
        Do(Press::Submit, 3);
        EXPECT_FLOAT_EQ(Settings::GetFloat(Dusklore::SettingsKeys::MasterVolume), 0.7f);
        EXPECT_EQ(value("MasterVolume/Value"), "70%");

        Do(Press::Down, 3);
        ASSERT_EQ(FocusedRow(), "FullScreen/Switch");
        EXPECT_EQ(value("FullScreen/Switch/Label"), "Off");
        Do(Press::Submit);
        EXPECT_EQ(Settings::GetInt(Dusklore::SettingsKeys::FullScreen), 1);
        EXPECT_EQ(value("FullScreen/Switch/Label"), "On");
        // Switched at the window (F11): the row follows the setting.
        Settings::SetInt(Dusklore::SettingsKeys::FullScreen, 0);
        Frames(1);
        EXPECT_EQ(value("FullScreen/Switch/Label"), "Off");
    }
}

TEST_P(MenuKeysShippedTest, TheNewGameQuestionDefaultsToCancel) {
    Settings::SetString(GameProgress, "GameScene4");
    Load("MainMenu");
    EXPECT_EQ(Focused(), "ContinueButton");
    Do(Press::Down);
    ASSERT_EQ(Focused(), "PlayButton");
    Do(Press::Submit);
    ASSERT_TRUE(Shown("ConfirmNewGame"));
    EXPECT_EQ(Focused(), "Cancel");
    Do(Press::Submit);
    EXPECT_FALSE(Shown("ConfirmNewGame"));
    EXPECT_EQ(Settings::GetString(GameProgress), "GameScene4");
    EXPECT_EQ(Focused(), "PlayButton") << "back where the player was";

    Do(Press::Submit);  // New game again
    ASSERT_TRUE(Shown("ConfirmNewGame"));
    Do(Press::Back);
    EXPECT_FALSE(Shown("ConfirmNewGame"));
    EXPECT_TRUE(Settings::HasKey(GameProgress));

    Do(Press::Submit);
    Do(Press::Right);
    EXPECT_EQ(Focused(), "Start");
    Do(Press::Submit);
    EXPECT_FALSE(Settings::HasKey(GameProgress));
    runtime->Simulate(4.0f);
    EXPECT_EQ(Active(), "ModeSelection");
}

TEST_P(MenuKeysShippedTest, TheModeSelectionChoosesAViewOrGoesBack) {
    Load("ModeSelection");
    EXPECT_EQ(Focused(), "FirstPerson");
    Do(Press::Back);
    runtime->Simulate(0.5f);
    EXPECT_EQ(Active(), "MainMenu") << "Back returns to the main menu";

    Load("ModeSelection");
    Do(Press::Right);
    EXPECT_EQ(Focused(), "OverTheShoulder");
    Do(Press::Submit);
    EXPECT_TRUE(Shown("Loading"));
}

TEST_P(MenuKeysShippedTest, ThePauseMenuAndTheFilterPicker) {
    Load("Gallery");
    SceneObject& pp = *SceneObject::Find("PP");
    if (GetParam().pad)
        Script().Now().Tap(GamepadButton::Start);
    else
        Script().Now().Tap(KeyCode::Escape);
    Frames(2);
    ASSERT_TRUE(Shown("PauseMenu/OptionsPanel"));
    EXPECT_EQ(Focused(), "Resume");
    Do(Press::Down, 2);
    EXPECT_EQ(Focused(), "Filters");
    Do(Press::Submit);
    ASSERT_TRUE(Shown("FilterPicker/FilterPanel"));
    Do(Press::Right, 2);
    Do(Press::Submit);
    EXPECT_FALSE(Shown("FilterPicker/FilterPanel"));
    EXPECT_EQ(pp.GetComponent<PostProcessVolume>()->Profile()->path, "PostProfiles/Filter2");

    // Back resumes.
    Do(Press::Back);
    EXPECT_FALSE(Shown("PauseMenu/OptionsPanel"));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(pp.ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Devices, MenuKeysShippedTest,
                         ::testing::Values(Device{"Keyboard", false}, Device{"Gamepad", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
