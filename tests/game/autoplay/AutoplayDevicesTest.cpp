// The bot playing chapters 1 and 2 with one kind of device only, as a player with just a keyboard
// and a mouse, or just a gamepad, would: everything the game is given comes from that
// device, the chapter is played through, and on the way the player is shown the controls
// in that device's glyphs and every objective at the top of the screen.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "game/autoplay/Autoplay.h"
#include "game/player/ControlsCard.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameHints.h"
#include "game/player/HintBanner.h"
#include "game/player/ShippedAssetsFixture.h"
#include "platform/backend/headless/HeadlessBackend.h"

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
    }
    std::set<std::string> kinds;
    std::set<std::string> cards;
    std::set<std::string> banners;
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
         "Left stick|Right stick|A|LB|X|Y|Start|"},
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
        // Every hint the chapter gave was at the top of the screen for a while.
        std::set<std::string> hints;
        for (const std::string& r : bot->Records())
            if (r.rfind("hint ", 0) == 0) hints.insert(r);
        ASSERT_FALSE(hints.empty());
        EXPECT_EQ(view.banners.size(), hints.size());
    }
}

TEST_F(AutoplayDevicesTest, AGamepadRunThatMeetsAMenuSaysItHasNoWayThrough) {
    AutoplayOptions o;
    o.devices = AutoplayDevices::Gamepad;
    bot = std::make_unique<Autoplay>(*runtime, o, &out);
    runtime->LoadSceneNow("ModeSelection");
    Engine::HeadlessBackend backend;
    EXPECT_EQ(bot->Run(backend, 600), 1);
    EXPECT_NE(bot->Failure().find("no gamepad path"), std::string::npos) << bot->Failure();
}

TEST(AutoplayInputTest, TheDeviceNamesOfTheCommandLine) {
    EXPECT_EQ(ParseAutoplayDevices("any"), AutoplayDevices::Any);
    EXPECT_EQ(ParseAutoplayDevices("keyboard"), AutoplayDevices::Keyboard);
    EXPECT_EQ(ParseAutoplayDevices("gamepad"), AutoplayDevices::Gamepad);
    EXPECT_EQ(ParseAutoplayDevices("touch"), std::nullopt);
}
