// The pause menu's Controls entry: the same card as at the first free play, on demand.

#include <functional>
#include <string>
#include <vector>

#include "game/dialogue/Languages.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/ControlsCard.h"
#include "game/player/GameControlManager.h"
#include "game/player/ShippedAssetsFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

using namespace Engine;
using namespace Dusklore;

namespace {

class PauseControlsTest : public GameTest::ShippedAssetsFixture {
protected:
    void SetUp() override {
        ShippedAssetsFixture::SetUp();
        runtime->LoadSceneNow("Gallery");
        Frames(5);
        Script().Now().Tap(KeyCode::Escape);
        Frames(2);
        panel = runtime->Find("PauseMenu/OptionsPanel");
        ASSERT_TRUE(panel && panel->ActiveInHierarchy());
        card = panel->GetComponent<ControlsCard>();
        ASSERT_NE(card, nullptr);
    }
    void ClickOn(const char* path) {
        SceneObject* o = runtime->Find(path);
        ASSERT_NE(o, nullptr) << path;
        Script().Now().Click(ScreenCenterOf(*o->GetComponent<RectTransform>()));
        Frames(2);
    }
    std::vector<std::string> Glyphs() {
        std::vector<std::string> out;
        for (auto& label : card->GlyphLabels()) out.push_back(label->Text());
        return out;
    }
    SceneObject* panel = nullptr;
    ControlsCard* card = nullptr;
};

}  // namespace

TEST_F(PauseControlsTest, TheControlsEntryShowsTheCardInTheGlyphsOfTheDeviceInUse) {
    EXPECT_FALSE(card->Shown());
    ClickOn("PauseMenu/OptionsPanel/Panel/Controls");
    ASSERT_TRUE(card->Shown());
    EXPECT_EQ(Glyphs(),
              (std::vector<std::string>{"W A S D", "Mouse", "E", "Shift", "H", "V", "Esc"}));
    EXPECT_EQ(card->NameLabels()[6]->Text(), "Pause");
    // Paused, a pad's button still turns the glyphs to the pad's.
    Script().Now().Tap(GamepadButton::LeftShoulder);
    Frames(2);
    EXPECT_EQ(Glyphs()[0], "Left stick");

    // A click on the card closes it; the entry opens it again.
    ClickOn("PauseMenu/OptionsPanel/Panel/ControlsCard");
    EXPECT_FALSE(card->Shown());
    ClickOn("PauseMenu/OptionsPanel/Panel/Controls");
    EXPECT_TRUE(card->Shown());
    ClickOn("PauseMenu/OptionsPanel/Panel/Controls");
    EXPECT_FALSE(card->Shown());
}

TEST_F(PauseControlsTest, TheMenuOpensAgainWithoutTheCard) {
    ClickOn("PauseMenu/OptionsPanel/Panel/Controls");
    ASSERT_TRUE(card->Shown());
    Script().Now().Tap(KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(panel->ActiveInHierarchy());
    Script().Now().Tap(KeyCode::Escape);
    Frames(2);
    ASSERT_TRUE(panel->ActiveInHierarchy());
    EXPECT_FALSE(card->Shown());
}

// Both cards (the pause menu's and the HUD's first-play one), in every language and with the
// glyphs of either device: no glyph or name runs out of its column. The pad's run row is the
// longest glyph in many languages.
TEST_F(PauseControlsTest, EveryRowOfBothCardsFitsItsColumnInEveryLanguageOnEitherDevice) {
    ControlsCard* hudCard = GameControlManager::Instance()->Owner().GetComponent<ControlsCard>();
    ASSERT_NE(hudCard, nullptr);
    ClickOn("PauseMenu/OptionsPanel/Panel/Controls");
    ASSERT_TRUE(card->Shown());
    hudCard->Show();
    const struct {
        const char* device;
        std::function<void()> use;
    } devices[] = {
        {"keyboard", [&] { Script().Now().Tap(KeyCode::Q); }},
        {"pad", [&] { Script().Now().Tap(GamepadButton::LeftShoulder); }},
    };
    for (const LanguageInfo& language : Languages()) {
        Settings::SetInt(SettingsKeys::Language, language.row);
        for (const auto& d : devices) {
            SCOPED_TRACE(std::string(language.code) + " " + d.device);
            d.use();
            Frames(2);
            for (ControlsCard* c : {card, hudCard}) {
                for (const auto* labels : {&c->GlyphLabels(), &c->NameLabels()})
                    for (const auto& label : *labels)
                        EXPECT_TRUE(ControlsCard::FitsOneLine(*label))
                            << label->Text() << " at " << label->FontSize();
            }
        }
    }
}
