// The shipped screens in the player's language: choosing a language in the options list
// turns every label of the screen to it on the next frame, the options screen included, and
// the hint panel shows a chapter's hint in the language chosen, also when it changes while
// the hint is up.

#include <string>

#include "game/dialogue/Languages.h"
#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/Options.h"
#include "game/player/GameHints.h"
#include "game/player/ShippedAssetsFixture.h"

namespace {

using Dusklore::Language;
using Dusklore::LocalizedText;
using Dusklore::UiText;

constexpr int kArabic = 5;
constexpr int kJapanese = 12;
constexpr int kHindi = 28;

class InterfaceTextScenesTest : public GameTest::ShippedAssetsFixture {
protected:
    // Every shown label with a key, and how many of them show `row`'s text in its font.
    std::pair<int, int> LabelsIn(int row) {
        int shown = 0, inLanguage = 0;
        for (LocalizedText* localized : runtime->FindObjectsOfType<LocalizedText>()) {
            if (localized->key.empty()) continue;
            ++shown;
            const Engine::TextLabel& text = *localized->label;
            inLanguage += text.Text() == UiText::Get(localized->key, row) &&
                          text.Font() == Language(row).font;
        }
        return {shown, inLanguage};
    }
};

TEST_F(InterfaceTextScenesTest, ChoosingALanguageInTheOptionsTurnsTheMenuToItOnTheNextFrame) {
    runtime->LoadSceneNow("MainMenu");
    Frames(3);
    auto* menu = runtime->FindObjectOfType<Dusklore::MainMenuManager>();
    auto* options = runtime->FindObjectOfType<Dusklore::Options>();
    ASSERT_TRUE(menu && options && options->langDrop);
    auto [shown, english] = LabelsIn(0);
    EXPECT_GE(shown, 8);
    EXPECT_EQ(english, shown);

    menu->Options();
    Frames(1);
    for (int row : {kJapanese, kArabic, kHindi, 0}) {
        options->langDrop->SetValue(row);
        Frames(1);
        auto [onScreen, inLanguage] = LabelsIn(row);
        EXPECT_GE(onScreen, 5) << row;  // the options panel's own labels
        EXPECT_EQ(inLanguage, onScreen) << row;
    }
    // Back on the menu, its labels had followed while hidden.
    options->langDrop->SetValue(kJapanese);
    menu->Back();
    Frames(1);
    auto [menuShown, japanese] = LabelsIn(kJapanese);
    EXPECT_EQ(japanese, menuShown);
}

TEST_F(InterfaceTextScenesTest, TheHintPanelShowsTheHintInTheLanguageAndFollowsAChange) {
    runtime->LoadSceneNow("GameScene2");
    Frames(2);
    auto* hints = Dusklore::GameHintManager::Instance();
    ASSERT_NE(hints, nullptr);
    ASSERT_GE(hints->m_CurrentHintList->size(), 2u);
    Engine::Settings::SetInt(Dusklore::SettingsKeys::Language, kJapanese);
    hints->SetHint(1);
    hints->ShowHintRewarded();
    Frames(1);
    EXPECT_EQ(hints->m_HintText->Text(), UiText::Get("hint.scene2.1", kJapanese));
    EXPECT_EQ(hints->m_HintText->Font(), "japanese");

    Engine::Settings::SetInt(Dusklore::SettingsKeys::Language, kArabic);
    Frames(1);
    EXPECT_EQ(hints->m_HintText->Text(), UiText::Get("hint.scene2.1", kArabic));
    // The analytics name of the hint stays the English text.
    EXPECT_EQ((*hints->m_CurrentHintList)[1].hint, UiText::Get("hint.scene2.1", 0));
}

}  // namespace
