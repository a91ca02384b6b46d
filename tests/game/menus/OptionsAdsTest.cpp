// The options screens as shipped, with the shipped ads root running over the sandbox: the
// privacy options button brings the consent library's form up and a player answers it with
// the keys, the pad or the mouse while the game stands still (and stays still under the pause
// panel once it is answered); the debugging control is there only when asked for; the pause
// panel shows the second slot instead of the top banner; and neither panel, nor the front
// screens' titles and buttons, are under an ad at the window sizes players use.

#include <fstream>
#include <functional>

#include "../player/ShippedAssetsFixture.h"
#include "ads/GoogleAdsManager.h"
#include "ads/NativeAdsManager.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/AdClearance.h"
#include "game/menus/Options.h"
#include "platform/core/AppServices.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "services/Registry.h"

using namespace Engine;

namespace {

// Every network fills at once; the start needs no consent form; full-screen ads close on
// their own after half a second, and the consent form waits for the player.
constexpr const char* kQuickAds = R"({
  "networks": {"all": {"initDelay": 0.1, "formats": {"all": {"fillRate": 1, "loadDelay": 0.2}}}},
  "consent": {"region": "other", "updateDelay": 0.1, "headlessAnswerDelay": 600},
  "device": {"internet": true, "memoryMb": 4096},
  "screens": {"headlessShowSeconds": 0.5, "rewardCountdown": 1}
})";

constexpr const char* kMenuPanel = "MenuCanvas/OptionsMenu/Panel";
constexpr const char* kPausePanel = "PauseMenu/OptionsPanel/Panel";

class OptionsAdsTest : public GameTest::ShippedAssetsFixture {
protected:
    void TearDown() override {
        Dusklore::Options::debugControlsShown = false;
        if (services) services->Shutdown();
        ShippedAssetsFixture::TearDown();
    }

    HeadlessAppServices& Device() {
        return dynamic_cast<HeadlessAppServices&>(runtime->Services());
    }

    void BeforeHud() override {
        std::filesystem::create_directories(root);
        std::ofstream(root / "services.json") << kQuickAds;
        Services::SandboxOptions o;
        o.configFile = root / "services.json";
        o.stateDir = root / "state";
        services = &Services::Registry::Install(*runtime, o);
    }

    // The shipped ads root, past its start sequence (banner, app-open ad).
    void StartAds() {
        ASSERT_NE(runtime->Instantiate("TrevikAds"), nullptr);
        Run(14);
    }
    // Steps a tenth of a second at a time until `done`, for at most `seconds`.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (done()) return true;
            Run(0.1f);
        }
        return done();
    }
    bool NoFullScreenAd() {
        return services->Screens().Current().kind == Services::ScreenKind::None;
    }
    bool SecondSlotUp() {
        for (const auto& b : services->Screens().Banners())
            if (b.kind == Services::ScreenKind::MediumRectangle && b.rect.width > 0) return true;
        return false;
    }
    void Run(float seconds) {
        runtime->Simulate(seconds);
        services->Settle();
        Frames(2);
        services->Settle();
        Frames(2);
    }

    SceneObject& Object(const std::string& path) {
        SceneObject* found = SceneObject::Find(path);
        if (!found) throw std::runtime_error("missing object " + path);
        return *found;
    }
    void Click(Vec2 at) {
        Script().Now().Click(at);
        Frames(2);
    }
    void Click(const std::string& path) {
        Click(ScreenCenterOf(*Object(path).GetComponent<RectTransform>()));
    }
    void Key(KeyCode key) {
        Script().Now().Tap(key);
        Frames(2);
    }
    void Pad(GamepadButton button) {
        Script().Now().Tap(button);
        Frames(2);
    }

    // The screen that opens the options panel, with it open.
    void OpenPanel(const std::string& scene) {
        runtime->LoadSceneNow(scene);
        Frames(3);
        // A full-screen ad up now (one the last scene asked for) takes the keys first. The
        // pause asks for an interstitial, and one that finds none ready hides the banners,
        // the second slot among them: have one ready.
        ASSERT_TRUE(RunUntil([&] {
            return NoFullScreenAd() &&
                   TrevikAds::GoogleAdsManager::Instance()->isInterstitialLoaded();
        }));
        if (scene == "MainMenu")
            Click("MenuCanvas/MainMenu/OptionsButton");
        else
            Key(KeyCode::Escape);
        // Opening the pause asks for an interstitial; it closes on its own.
        Run(0.5f);
        EXPECT_TRUE(RunUntil([&] { return NoFullScreenAd() && SecondSlotUp(); }));
    }
    std::string PanelOf(const std::string& scene) const {
        return scene == "MainMenu" ? kMenuPanel : kPausePanel;
    }
    Services::ScreenInfo Form() { return services->Screens().Current(); }

    Services::Registry* services = nullptr;
};

TEST_F(OptionsAdsTest, ThePrivacyButtonBringsTheFormUpAndEveryDeviceAnswersItWithTheGameStill) {
    StartAds();
    for (const std::string scene : {"MainMenu", "Gallery"}) {
        SCOPED_TRACE(scene);
        OpenPanel(scene);
        const std::string privacy = PanelOf(scene) + "/Privacy";
        ASSERT_TRUE(Object(privacy).ActiveInHierarchy());
        const float runningScale = scene == "MainMenu" ? 1.0f : 0.0f;

        // Escape answers the form (not now), and reaches nothing under it: the pause panel
        // stays; Return presses the focused button (consent); the pad's South does the same;
        // the mouse presses the one it is on.
        const struct {
            const char* device;
            std::function<void()> answer;
        } answers[] = {
            {"Escape", [&] { Key(KeyCode::Escape); }},
            {"Return", [&] { Key(KeyCode::Return); }},
            {"pad", [&] { Pad(GamepadButton::South); }},
            {"mouse",
             [&] {
                 for (const auto& b : Form().buttons)
                     if (b.name == "Decline") Click(b.rect.Center());
             }},
        };
        for (const auto& a : answers) {
            SCOPED_TRACE(a.device);
            Click(privacy);
            Run(0.2f);
            ASSERT_EQ(Form().kind, Services::ScreenKind::ConsentForm) << "the form is up";
            EXPECT_EQ(Time::TimeScale(), 0.0f) << "the game stands still under it";
            const double before = runtime->TimeData().gameTime;
            Run(1);
            EXPECT_EQ(runtime->TimeData().gameTime, before);
            a.answer();
            Run(0.3f);
            EXPECT_EQ(Form().kind, Services::ScreenKind::None) << "answered";
            EXPECT_TRUE(Object(PanelOf(scene)).ActiveInHierarchy()) << "the panel is still up";
            EXPECT_EQ(Time::TimeScale(), runningScale);
        }
        if (scene == "Gallery") {
            const double before = runtime->TimeData().gameTime;
            Run(1);
            EXPECT_EQ(runtime->TimeData().gameTime, before) << "still paused after the form";
        }
    }
}

TEST_F(OptionsAdsTest, TheConsentResetIsOnlyForARunStartedToDebugAndForgetsTheAnswer) {
    StartAds();
    OpenPanel("MainMenu");
    const std::string reset = std::string(kMenuPanel) + "/ResetConsent";
    EXPECT_EQ(SceneObject::Find(reset), nullptr) << "hidden in an ordinary run";

    Dusklore::Options::debugControlsShown = true;
    OpenPanel("MainMenu");
    ASSERT_TRUE(Object(reset).ActiveInHierarchy());
    // A stored answer (consent on the privacy form) is forgotten by the reset.
    Click(std::string(kMenuPanel) + "/Privacy");
    Run(0.2f);
    Key(KeyCode::Return);
    Run(0.3f);
    ASSERT_TRUE(std::filesystem::exists(root / "state" / "consent.json"));
    Click(reset);
    Run(0.3f);
    EXPECT_FALSE(std::filesystem::exists(root / "state" / "consent.json"));
}

TEST_F(OptionsAdsTest, ThePausePanelShowsTheSecondSlotInsteadOfTheTopBanner) {
    StartAds();
    runtime->LoadSceneNow("Gallery");
    Run(6);
    auto kinds = [&] {
        std::vector<Services::ScreenKind> up;
        for (const auto& b : services->Screens().Banners()) up.push_back(b.kind);
        return up;
    };
    ASSERT_EQ(kinds(), std::vector{Services::ScreenKind::Banner});
    Key(KeyCode::Escape);
    EXPECT_TRUE(RunUntil([&] {
        return NoFullScreenAd() && kinds() == std::vector{Services::ScreenKind::MediumRectangle};
    })) << "the slot replaces the banner";
    Click(std::string(kPausePanel) + "/Resume");
    EXPECT_TRUE(RunUntil([&] { return kinds() == std::vector{Services::ScreenKind::Banner}; }))
        << "the banner comes back";
}

// The gallery's caption sits at the top left, where a long line runs under the top banner:
// it steps below the banner while one is up, in a left-to-right, a right-to-left and a CJK
// language, at narrow and wide windows.
TEST_F(OptionsAdsTest, TheGalleryCaptionIsNeverUnderTheTopBanner) {
    StartAds();
    const struct {
        int language, width, height;
    } cases[] = {{0, 1280, 720}, {5, 1280, 720}, {12, 1024, 768}, {0, 1920, 1080}};
    for (const auto& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + " at " + std::to_string(c.width));
        Settings::SetInt(Dusklore::SettingsKeys::Language, c.language);
        Device().screenWidth = c.width;
        Device().screenHeight = c.height;
        runtime->LoadSceneNow("Gallery");
        ScreenRect banner;
        ASSERT_TRUE(RunUntil([&] {
            for (const auto& b : services->Screens().Banners())
                if (b.kind == Services::ScreenKind::Banner && b.rect.width > 0) banner = b.rect;
            return NoFullScreenAd() && banner.width > 0;
        }));
        Frames(2);
        auto& caption = *Object("GalleryCanvas/Caption").GetComponent<RectTransform>();
        const ScreenRect r = caption.Rect();
        const ScreenRect under = r.Intersect(banner);
        EXPECT_FALSE(under.width > 0 && under.height > 0)
            << "caption " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_GE(r.y, 0) << "still on the screen";
    }
}

// What a player reaches or reads on a panel: its buttons, its list and every text on it.
std::vector<RectTransform*> Controls(SceneObject& panel) {
    std::vector<RectTransform*> out;
    for (auto* b : panel.GetComponentsInChildren<Button>())
        out.push_back(b->Owner().GetComponent<RectTransform>());
    for (auto* d : panel.GetComponentsInChildren<Dropdown>())
        out.push_back(d->Owner().GetComponent<RectTransform>());
    for (auto* t : panel.GetComponentsInChildren<TextLabel>())
        if (!t->Text().empty()) out.push_back(t->Owner().GetComponent<RectTransform>());
    return out;
}

// The window sizes players use.
const struct WindowSize {
    int width, height;
} kWindowSizes[] = {{1280, 720}, {1920, 1080}, {1366, 768}, {1600, 900}, {2560, 1440},
                    {1024, 768}, {1280, 1024}, {800, 600},  {1280, 800}};

TEST_F(OptionsAdsTest, NoControlOfEitherPanelIsUnderTheSecondSlotAtCommonWindowSizes) {
    StartAds();
    for (const std::string scene : {"MainMenu", "Gallery"}) {
        for (const auto& size : kWindowSizes) {
            SCOPED_TRACE(scene + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            Device().screenWidth = size.width;
            Device().screenHeight = size.height;
            OpenPanel(scene);
            Run(0.5f);
            ScreenRect ad;
            for (const auto& b : services->Screens().Banners())
                if (b.kind == Services::ScreenKind::MediumRectangle) ad = b.rect;
            ASSERT_GT(ad.width, 0) << "the second slot is up";
            const ScreenRect screen{0, 0, float(size.width), float(size.height)};
            for (RectTransform* control : Controls(Object(PanelOf(scene)))) {
                if (!control->Owner().ActiveInHierarchy()) continue;
                const ScreenRect r = control->Rect();
                const ScreenRect under = r.Intersect(ad);
                EXPECT_FALSE(under.width > 0 && under.height > 0) << control->Owner().name;
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.Right() <= screen.width + 0.5f &&
                            r.Top() <= screen.height + 0.5f)
                    << control->Owner().name << " is on the screen";
            }
        }
    }
}

// The front screens under the top banner: the main menu's title and the mode selection's
// heading sit clear of it, and so does every button.
TEST_F(OptionsAdsTest, NoTextOrButtonOfTheFrontScreensIsUnderTheTopBanner) {
    StartAds();
    const struct {
        const char* scene;
        const char* canvas;
    } screens[] = {{"MainMenu", "MenuCanvas"}, {"ModeSelection", "ModeCanvas"}};
    for (const auto& s : screens) {
        for (const auto& size : kWindowSizes) {
            SCOPED_TRACE(std::string(s.scene) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            Device().screenWidth = size.width;
            Device().screenHeight = size.height;
            runtime->LoadSceneNow(s.scene);
            Frames(3);
            ScreenRect banner;
            ASSERT_TRUE(RunUntil([&] {
                for (const auto& b : services->Screens().Banners())
                    if (b.kind == Services::ScreenKind::Banner && b.rect.width > 0) banner = b.rect;
                return NoFullScreenAd() && banner.width > 0;
            })) << "the top banner is up";
            for (RectTransform* control : Controls(Object(s.canvas))) {
                if (!control->Owner().ActiveInHierarchy()) continue;
                const ScreenRect r = control->Rect();
                const ScreenRect under = r.Intersect(banner);
                EXPECT_FALSE(under.width > 0 && under.height > 0)
                    << control->Owner().name << " at " << r.x << "," << r.y << " " << r.width << "x"
                    << r.height << ", the banner at " << banner.x << "," << banner.y << " "
                    << banner.width << "x" << banner.height;
            }
        }
    }
}

// The placement itself, for panels and ads of every arrangement.
TEST(ClearOfAdsTest, APanelMovesToTheNearestFreeSideAndShrinksOnlyWhenNoSideHoldsIt) {
    const ScreenRect screen{0, 0, 1280, 720};
    const ScreenRect panel{340, 60, 600, 600};  // centred
    const struct {
        const char* what;
        ScreenRect rect;
        std::vector<ScreenRect> ads;
        Vec2 shift;
        float scale;
    } cases[] = {
        {"no ad", panel, {}, {0, 0}, 1},
        {"an ad elsewhere", panel, {{0, 0, 300, 250}}, {0, 0}, 1},
        {"the tablet's slot at the bottom left", panel, {{0, 0, 400, 400}}, {72, 0}, 1},
        {"a top banner over its top edge", {340, 60, 600, 600}, {{406, 630, 468, 90}}, {0, -42}, 1},
        {"a slot on a small window",
         {200, 60, 400, 480},
         {{0, 0, 400, 400}},
         {206, 0},
         388.0f / 400},
        {"the whole screen covered", panel, {{0, 0, 1280, 720}}, {0, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect on =
            c.what == std::string("a slot on a small window") ? ScreenRect{0, 0, 800, 600} : screen;
        const Dusklore::Clearance got = Dusklore::ClearOfAds(c.rect, {0.5f, 0.5f}, on, c.ads, 12);
        EXPECT_NEAR(got.shift.x, c.shift.x, 0.5f);
        EXPECT_NEAR(got.shift.y, c.shift.y, 0.5f);
        EXPECT_NEAR(got.scale, c.scale, 1e-3f);
    }
}

}  // namespace
