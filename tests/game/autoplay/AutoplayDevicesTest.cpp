// The bot playing chapters 1 and 2 with one kind of device only, as a player with just a keyboard
// and a mouse, or just a gamepad, would: everything the game is given comes from that
// device, the chapter is played through, and on the way the player is shown the controls
// in that device's glyphs and every objective at the top of the screen.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <gmock/gmock.h>

#include "game/autoplay/Autoplay.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/Options.h"
#include "game/player/ControlsCard.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/GameHints.h"
#include "game/player/HintBanner.h"
#include "game/player/ShippedAssetsFixture.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/ui/UiSystem.h"

using namespace Dusklore;
using GameTest::ShippedAssetsFixture;

namespace {

// Writes down the kind of every event the devices send, and, at the end of each frame,
// what the controls card and the hint banner show.
class PlayerView : public Engine::Subsystem {
public:
    void OnRawEvent(const Engine::RawEvent& e) override {
        static const char* const kKinds[] = {
            "key",      "pointer move", "pointer button", "touch", "pad button",
            "pad axis", "focus",        "resize",         "quit",  "text"};
        kinds.insert(kKinds[e.index()]);
    }
    void OnLateUpdate() override {
        GameControlManager* hud = GameControlManager::Instance();
        if (!hud) return;
        if (auto* card = hud->Owner().GetComponent<ControlsCard>(); card && card->Shown()) {
            std::string glyphs;
            for (auto& label : card->GlyphLabels()) glyphs += label->Text() + "|";
            cards.insert(glyphs);
        }
        if (auto* banner = hud->Owner().GetComponent<HintBanner>(); banner && banner->Showing())
            banners.insert(banner->text->Text());
        if (GameHintManager* hints = GameHintManager::Instance();
            hints && hints->HintContainer && hints->HintContainer->Owner().ActiveInHierarchy())
            panels.insert(hints->m_HintText->Text());
    }
    std::set<std::string> kinds;
    std::set<std::string> cards;
    std::set<std::string> banners;
    std::set<std::string> panels;  // what the hint panel showed when asked
};

class AutoplayDevicesTest : public ShippedAssetsFixture {
protected:
    void TearDown() override {
        bot.reset();
        ShippedAssetsFixture::TearDown();
    }
    std::ostringstream out;
    std::unique_ptr<Autoplay> bot;
};

}  // namespace

TEST_F(AutoplayDevicesTest,
       TheFirstChaptersArePlayedWithOneDeviceAndTheGameShowsTheWayInItsGlyphs) {
    struct Case {
        AutoplayDevices devices;
        std::set<std::string> kinds;  // all the device may send
        std::string card;
    };
    const Case cases[] = {
        {AutoplayDevices::Keyboard,
         {"key", "pointer move", "pointer button"},
         "W A S D|Mouse|E|Shift|H|V|Esc|"},
        {AutoplayDevices::Gamepad,
         {"pad button", "pad axis"},
         "Left stick|Right stick|A|Press left stick|X|Y|Start|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        TearDown();
        SetUp();
        PlayerView& view = runtime->AddSubsystem<PlayerView>();
        AutoplayOptions o;
        o.until = "GameScene3";
        o.seed = 11;
        o.devices = c.devices;
        bot = std::make_unique<Autoplay>(*runtime, o, &out);
        runtime->LoadSceneNow("GameScene1");
        Engine::HeadlessBackend backend;
        ASSERT_EQ(bot->Run(backend, 60 * 60 * 10), 0) << bot->Failure();

        for (const std::string& kind : view.kinds) EXPECT_TRUE(c.kinds.count(kind)) << kind;
        EXPECT_TRUE(view.kinds.count(*c.kinds.begin()));
        EXPECT_EQ(view.cards, std::set<std::string>{c.card}) << "the card, in the device's glyphs";
        // Every hint the chapter gave was at the top of the screen for a while, or in the
        // hint panel when the player asked for it before the banner could come.
        int hints = 0;
        for (const std::string& r : bot->Records()) {
            if (r.rfind("hint ", 0) != 0) continue;
            ++hints;
            const std::string text = r.substr(r.find(' ', 5) + 1);
            EXPECT_TRUE(view.banners.count(text) || view.panels.count(text)) << text;
        }
        EXPECT_GT(hints, 0);
    }
}

// Which menus were up, frame by frame, and whether their focus showed.
class MenuView : public Engine::Subsystem {
public:
    explicit MenuView(Engine::Runtime& runtime) : runtime_(runtime) {}
    void OnLateUpdate() override {
        auto* ui = runtime_.GetSubsystem<Engine::UiSystem>();
        const bool focus = ui && ui->FocusShown() && ui->Focused();
        for (MainMenuManager* menu : runtime_.FindObjectsOfType<MainMenuManager>())
            if (menu->optionsMenu && menu->optionsMenu->ActiveInHierarchy())
                seen.insert(focus ? "options, focus shown" : "options");
        for (Options* options : runtime_.FindObjectsOfType<Options>())
            if (options->active && options->optionsPanel &&
                options->optionsPanel->ActiveInHierarchy())
                seen.insert(focus ? "pause menu, focus shown" : "pause menu");
    }
    std::set<std::string> seen;

private:
    Engine::Runtime& runtime_;
};

TEST_F(AutoplayDevicesTest, APadAloneLeadsFromTheSplashThroughTheMenusIntoTheSecondChapter) {
    for (const char* mode : {"first", "third"}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        PlayerView& view = runtime->AddSubsystem<PlayerView>();
        MenuView& menus = runtime->AddSubsystem<MenuView>(*runtime);
        AutoplayOptions o;
        o.devices = AutoplayDevices::Gamepad;
        o.mode = mode;
        o.until = "GameScene2";
        o.seed = 5;
        bot = std::make_unique<Autoplay>(*runtime, o, &out);
        runtime->LoadSceneNow("Splash");
        Engine::HeadlessBackend backend;
        ASSERT_EQ(bot->Run(backend, 60 * 60 * 6), 0) << bot->Failure();

        std::vector<std::string> scenes;
        for (const std::string& r : bot->Records())
            if (r.rfind("scene ", 0) == 0) scenes.push_back(r.substr(6));
        EXPECT_THAT(scenes, ::testing::ElementsAre("Splash", "MainMenu", "ModeSelection",
                                                   "GameScene1", "GameScene2"));
        EXPECT_EQ(view.kinds, (std::set<std::string>{"pad button", "pad axis"}))
            << "nothing but the pad reached the game";
        EXPECT_EQ(menus.seen,
                  (std::set<std::string>{"options, focus shown", "pause menu, focus shown"}))
            << "the options and the pause menu were worked with a visible focus";
        auto* modes = GameControllerModeManager::Instance();
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(modes->IsThirdPerson(), std::string(mode) == "third")
            << "the mode chosen with the pad is the one played";
    }
}

TEST(AutoplayInputTest, TheDeviceNamesOfTheCommandLine) {
    EXPECT_EQ(ParseAutoplayDevices("any"), AutoplayDevices::Any);
    EXPECT_EQ(ParseAutoplayDevices("keyboard"), AutoplayDevices::Keyboard);
    EXPECT_EQ(ParseAutoplayDevices("gamepad"), AutoplayDevices::Gamepad);
    EXPECT_EQ(ParseAutoplayDevices("touch"), std::nullopt);
}
