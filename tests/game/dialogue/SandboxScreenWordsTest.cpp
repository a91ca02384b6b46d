// The sandbox's own screens (test ads, the consent form) speak the player's language through
// the interface text table, and their built-in English is the table's English.

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "services/Registry.h"
#include "services/SandboxPreview.h"

namespace GameTest {
namespace {

using Dusklore::UiText;

// Nothing answers on its own while the test looks.
constexpr const char* kNobodyAnswers = R"({"device": {"internet": true},
    "consent": {"region": "EEA", "headlessAnswerDelay": 600},
    "networks": {"all": {"initDelay": 0.1, "formats": {"all": {"loadDelay": 0.2}}}},
    "screens": {"headlessShowSeconds": 600, "rewardCountdown": 30}})";

class SandboxScreenWordsTest : public GameFixture {
protected:
    Services::Registry& Services() {
        WriteFile("services.json", kNobodyAnswers);
        Services::SandboxOptions o;
        o.configFile = root / "services.json";
        o.stateDir = root / "state";
        return Services::Registry::Install(*runtime, o);
    }
    // Puts up a rewarded ad and a banner, then the consent form, and returns the texts on
    // the screens (each once: a banner stays up from one call to the next).
    std::set<std::string> TextsOfEveryScreen(Services::Registry& services) {
        std::vector<std::string> texts;
        auto collect = [&] {
            Engine::SceneObject* screens = runtime->Find("SandboxScreens");
            if (!screens) {
                ADD_FAILURE() << "no sandbox screens are up";
                return;
            }
            for (auto* label : screens->GetComponentsInChildren<Engine::TextLabel>())
                texts.push_back(label->Text());
        };
        for (const char* kind : {"rewarded", "banner"})
            EXPECT_EQ(Services::StartPreview(services, kind), "") << kind;
        runtime->Simulate(1.0f);
        collect();
        EXPECT_TRUE(services.Screens().Press("Close"));
        EXPECT_EQ(Services::StartPreview(services, "consent"), "");
        runtime->Simulate(1.0f);
        collect();
        EXPECT_TRUE(services.Screens().Press("Dismiss"));
        runtime->Simulate(0.2f);
        return {texts.begin(), texts.end()};
    }
};

TEST_F(SandboxScreenWordsTest, TheScreensShowTheirWordsInThePlayersLanguage) {
    Services::Registry& services = Services();
    services.Screens().SetWords(&Dusklore::LocalizedText::Show);
    for (int language : {5, 12, 28}) {  // Arabic, Japanese, Hindi
        Engine::Settings::SetInt(Dusklore::SettingsKeys::Language, language);
        const std::set<std::string> texts = TextsOfEveryScreen(services);
        for (const char* key : {"sandbox.ad_title", "sandbox.ad_note", "sandbox.consent",
                                "sandbox.decline", "sandbox.not_now", "sandbox.consent_body"}) {
            ASSERT_TRUE(UiText::Has(key, language)) << key << " in row " << language;
            EXPECT_THAT(texts, ::testing::Contains(UiText::Get(key, language)))
                << key << " in row " << language;
        }
        for (const std::string& text : texts)
            EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("sandbox.")))
                << "a key shown in place of its words, row " << language;
    }
}

TEST_F(SandboxScreenWordsTest, WithoutTheTableTheScreensSayWhatTheTableSaysInEnglish) {
    Services::Registry& services = Services();
    Engine::Settings::SetInt(Dusklore::SettingsKeys::Language, 0);
    const std::set<std::string> builtIn = TextsOfEveryScreen(services);
    services.Screens().SetWords(&Dusklore::LocalizedText::Show);
    EXPECT_EQ(TextsOfEveryScreen(services), builtIn);
}

// The form's two answers stand in reading order: the main one (consent) first, on the left in
// a language written left to right and on the right in Arabic and Persian, as our screens there
// start their lines on the right. The arrows follow the buttons as they stand on the screen.
TEST_F(SandboxScreenWordsTest, TheConsentFormsAnswersStandInTheReadingOrderOfTheLanguage) {
    Services::Registry& services = Services();
    services.Screens().SetWords(&Dusklore::LocalizedText::Show);
    const struct {
        int language;
        bool rightToLeft;
    } cases[] = {{0, false}, {5, true}, {21, true}, {12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.language));
        Engine::Settings::SetInt(Dusklore::SettingsKeys::Language, c.language);
        services.Consent().Reset();
        ASSERT_EQ(Services::StartPreview(services, "consent"), "");
        runtime->Simulate(0.5f);
        Engine::ScreenRect consent, decline;
        for (const auto& b : services.Screens().Current().buttons) {
            if (b.name == "Consent") consent = b.rect;
            if (b.name == "Decline") decline = b.rect;
        }
        ASSERT_GT(consent.width, 0);
        ASSERT_GT(decline.width, 0);
        if (c.rightToLeft)
            EXPECT_GT(consent.x, decline.Right()) << "consent on the right";
        else
            EXPECT_LT(consent.Right(), decline.x) << "consent on the left";

        // From the main answer, the arrow toward the other one, then Return: declined.
        const Engine::KeyCode toward =
            c.rightToLeft ? Engine::KeyCode::LeftArrow : Engine::KeyCode::RightArrow;
        runtime->PushEvent(Engine::KeyEvent{toward, true});
        runtime->PushEvent(Engine::KeyEvent{toward, false});
        runtime->PushEvent(Engine::KeyEvent{Engine::KeyCode::Return, true});
        runtime->PushEvent(Engine::KeyEvent{Engine::KeyCode::Return, false});
        runtime->Simulate(0.3f);
        EXPECT_EQ(services.Screens().Current().kind, Services::ScreenKind::None);
        EXPECT_EQ(services.Consent().Choice(), Services::ConsentChoice::Declined);
    }
}

}  // namespace
}  // namespace GameTest
