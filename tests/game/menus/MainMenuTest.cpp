// The splash and the main menu: the start of each screen, the tape wait before the mode
// selection, clicks, the side panels, and the packaged links.

#include <functional>

#include "MenuFixture.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/ui/TextLabel.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::Json;

namespace {

// Builds a small main menu or splash scene as JSON, loads it into a running game and checks what
// the player's presses and the passing time lead to. Each test writes its scenes first, then loads
// one, because the load empties the list of started scenes and leaves in it just what the screen
// starts by itself. Presses go through scripted mouse, touch, key and pad events, and simulated
// seconds carry the waits. Results are read from shared records: saved settings, played effects,
// ad requests, log lines and opened addresses. Services such as ads and analytics are present in a
// test that calls UseServices before its load.
class MainMenuTest : public GameTest::MenuFixture {
protected:
    // The menu as authored: Continue, Play, Options, Gallery, the links and Exit, a black
    // cover and the options panel with its Back button. With `buttonsBesidePanel` the start
    // buttons stay on screen after the panel hides, so that they can be pressed again
    // during the tape wait.
    // With `dialogs` it also has the new-game question and the link notice, each in a canvas
    // of its own over the menu.
    void WriteMainMenu(bool buttonsBesidePanel = false, bool dialogs = false) {
        const char* M = "MainMenuManager";
        // The same array serves both layouts, as children of the panel or of the canvas. Continue
        // alone gets an id, because the menu component refers to it in a field.
        Json buttons = Json::array({
            ButtonObject("Continue", {0, 200}, Call("menu", M, "Continue"), "continue"),
            ButtonObject("Play", {0, 100}, Call("menu", M, "Play")),
            ButtonObject("OptionsButton", {0, 0}, Call("menu", M, "Options")),
            ButtonObject("GalleryButton", {0, -100}, Call("menu", M, "Gallery")),
            ButtonObject("Privacy", {-400, -250}, Call("menu", M, "Privacy")),
            ButtonObject("Community", {0, -250}, Call("menu", M, "DiscordOpen")),
            ButtonObject("Exit", {400, -250}, Call("menu", M, "Exit")),
        });
        // With the buttons beside it the panel is empty, so hiding it leaves them active and
        // pressable.
        Json panel = {{"id", "panel"},
                      {"name", "Panel"},
                      {"components", Json::array({Stretch()})},
                      {"children", buttonsBesidePanel ? Json::array() : buttons}};
        Json black = {
            {"id", "black"},
            {"name", "Black"},
            {"active", false},
            {"components",
             Json::array({Stretch(), {{"type", "Image"}, {"fields", {{"color", "#000000FF"}}}}})}};
        Json options = {
            {"id", "options"},
            {"name", "OptionsPanel"},
            {"active", false},
            {"components", Json::array({Stretch()})},
            {"children", Json::array({ButtonObject("Back", {0, -300}, Call("menu", M, "Back"))})}};
        Json canvasChildren = Json::array({black, panel, options});
        // Being the panel's siblings changes the buttons' paths: Play is then "Canvas/Play" and no
        // longer "Canvas/Panel/Play".
        if (buttonsBesidePanel)
            for (auto& b : buttons) canvasChildren.push_back(b);
        // Fields point to objects by id, so these must match the ids given above. The effects
        // manager is on the menu object itself, hence the reference to "menu".
        Json fields = {{"continueButton", Id("continue")},
                       {"mainMenu", Id("panel")},
                       {"optionsMenu", Id("options")},
                       {"black", Id("black")},
                       {"sfxManager", Id("menu")}};
        Json objects = Json::array({SfxObject("menu", "Menu", {{"type", M}, {"fields", fields}}),
                                    Canvas("Canvas", canvasChildren)});
        if (dialogs) {
            // Canvas() gives neither an id nor an active state, so both are added here. Index 0 is
            // the Canvas component, the single one that Canvas() creates, and its sorting order of
            // 20 places the dialog over the menu.
            auto dialog = [](const char* id, const char* name, Json children) {
                Json canvas = Canvas(name, children);
                canvas["id"] = id;
                canvas["active"] = false;
                canvas["components"][0]["fields"] = {{"sortingOrder", 20}};
                return canvas;
            };
            Json text = {{"id", "noticeText"},
                         {"name", "Text"},
                         {"components", Json::array({Stretch(), {{"type", "TextLabel"}}})}};
            objects.push_back(dialog(
                "question", "Question",
                Json::array({ButtonObject("Cancel", {-200, 0}, Call("menu", M, "CancelNewGame")),
                             ButtonObject("Start", {200, 0}, Call("menu", M, "ConfirmNewGame"))})));
            objects.push_back(dialog(
                "notice", "Notice",
                Json::array(
                    {text, ButtonObject("Close", {0, -200}, Call("menu", M, "CloseLinkNotice"))})));
            // Index 0 is the menu object and component 2 the menu manager, after the audio source
            // and the effects manager that SfxObject puts first. A change of order there must be
            // repeated here. The update adds to the fields already set; without dialogs these
            // three stay unset, and Play then starts without asking.
            objects[0]["components"][2]["fields"].update({{"confirmNewGame", Id("question")},
                                                          {"linkNotice", Id("notice")},
                                                          {"linkNoticeText", Id("noticeText")}});
        }
        WriteScene("MainMenu", objects);
        // The scenes that the menu leads to are empty files: WriteScene turns the null value from
        // {} into an empty object list.
        WriteScene("ModeSelection", {});
        WriteScene("Gallery", {});
    }
    // The flag must equal the one given to WriteMainMenu. With the wrong one the object is not
    // found, and CenterOf reports a failure and returns {-1, -1}.
    std::string ButtonPath(const char* name, bool besidePanel = false) {
        return std::string("Canvas/") + (besidePanel ? "" : "Panel/") + name;
    }
    MainMenuManager* Menu() { return runtime->FindObjectOfType<MainMenuManager>(); }
    // Compares the bare object name, not a path, and takes the first match. An object under a
    // hidden parent counts as not shown, and so does a name that no object has, so a false result
    // does not prove that the object exists.
    bool Shown(const char* path) {
        SceneObject* o = nullptr;
        runtime->ForEachObject([&](SceneObject& candidate) {
            if (!o && candidate.name == path) o = &candidate;
        });
        return o && o->ActiveInHierarchy();
    }
};

struct StartCase {
    const char* name;
    bool savedProgress;
};

// GoogleTest finds this overload through the namespace of the type and prints the case's name in a
// failure message instead of the raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class MainMenuStartTest : public MainMenuTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MainMenuStartTest, PutsTheHudAwayRunsTheGameAndShowsContinueOnlyWithProgress) {
    UseServices();
    if (GetParam().savedProgress) Settings::SetString(SettingsKeys::GameProgress, "GameScene3");
    // Arriving from a paused chapter through Home.
    Time::SetTimeScale(0);
    // Time scale, cursor lock and pacing all start opposite to what is expected below, so the
    // checks pass only if the menu's start changes them.
    Input::SetCursorLock(true);
    pacing->isActive = true;
    WriteMainMenu();
    LoadScene("MainMenu");

    EXPECT_FALSE(hud->container->ActiveSelf());
    EXPECT_FALSE(pacing->isActive);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_FALSE(Input::CursorLocked());
    EXPECT_EQ(Shown("Continue"), GetParam().savedProgress);
    // The whole list is compared, so a second event at the start would fail as well.
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Main Menu"});
}

INSTANTIATE_TEST_SUITE_P(Progress, MainMenuStartTest,
                         ::testing::Values(StartCase{"FirstLaunch", false},
                                           StartCase{"SavedChapter", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, PlayDeletesTheProgressThenLoadsModeSelectionAfterTheTapeAndOneSecond) {
    Settings::SetString(SettingsKeys::GameProgress, "GameScene5");
    // Written without dialogs, so Play goes ahead at once although progress is saved.
    WriteMainMenu();
    LoadScene("MainMenu");
    Click(ButtonPath("Play"));

    EXPECT_FALSE(Settings::HasKey(SettingsKeys::GameProgress))
        << "removed at once, before any load";
    EXPECT_EQ(Plays("Tape"), 1);
    EXPECT_TRUE(Shown("Black"));
    EXPECT_FALSE(Shown("Panel"));
    // The load is due at 2.5 + 1 = 3.5 s. The check at 3.4 s falls just before it and the one at
    // 3.6 s just after.
    Seconds(3.4f);
    EXPECT_TRUE(loads.empty()) << "2.5 s of tape and 1 s more before the load";
    EXPECT_TRUE(Shown("Black"));
    Seconds(0.2f);
    EXPECT_EQ(loads, std::vector<std::string>{"ModeSelection"});
}

struct DoublePressCase {
    const char* name;
    std::vector<const char*> presses;  // Continue or Play, in order, each a frame apart
    bool progressKept;
};

void PrintTo(const DoublePressCase& c, std::ostream* out) {
    *out << c.name;
}

class MainMenuDoublePressTest : public MainMenuTest,
                                public ::testing::WithParamInterface<DoublePressCase> {};

// The first press decides the outcome. When it is Continue, a later Play must not delete the
// progress; when it is Play, a later Continue must not start a second load.
TEST_P(MainMenuDoublePressTest, PressesDuringTheTapeWaitDoNothing) {
    Settings::SetString(SettingsKeys::GameProgress, "GameScene4");
    WriteMainMenu(/*buttonsBesidePanel=*/true);
    LoadScene("MainMenu");
    for (const char* button : GetParam().presses) {
        Click(ButtonPath(button, true));
        // Half a second between presses puts them at about 0, 0.5 and 1 s, all within the 3.5 s
        // wait. The 4 s that follow run past its end.
        Seconds(0.5f);
    }
    Seconds(4);

    EXPECT_EQ(Plays("Tape"), 1);
    EXPECT_EQ(loads, std::vector<std::string>{"ModeSelection"});
    EXPECT_EQ(Settings::HasKey(SettingsKeys::GameProgress), GetParam().progressKept);
    if (GetParam().progressKept) {
        EXPECT_EQ(Settings::GetString(SettingsKeys::GameProgress), "GameScene4");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MainMenuDoublePressTest,
    ::testing::Values(DoublePressCase{"ContinueTwice", {"Continue", "Continue"}, true},
                      DoublePressCase{"ContinueThenPlay", {"Continue", "Play", "Play"}, true},
                      DoublePressCase{"PlayThenContinue", {"Play", "Continue", "Play"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, PointerPressesClickUntilAStartHasBegun) {
    Settings::SetString(SettingsKeys::GameProgress, "GameScene2");
    WriteMainMenu(true);
    LoadScene("MainMenu");
    // Aimed at a bare screen position and not at a named button: the pointer press itself is what
    // should make the sound.
    Script().Now().Click({20, 20});
    Frames(1);
    EXPECT_EQ(Plays("Click"), 1);
    Script().Now().TouchBegin(1, {30, 30});
    Frames(1);
    // The count is read after the finger has lifted, so touching and releasing together add one
    // click, not two.
    Script().Now().TouchEnd(1, {30, 30});
    Frames(1);
    EXPECT_EQ(Plays("Click"), 2) << "a finger touching down counts as the pointer";
    Click(ButtonPath("Play", true));
    EXPECT_EQ(Plays("Click"), 3) << "the press on Play itself still clicks";

    // Once the start has begun, a mouse press, a touch and a press on Continue must all leave the
    // count at 3. The second that follows ends well before the load at 3.5 s, so the silence is
    // not due to the menu being gone.
    Script().Now().Click({20, 20});
    Frames(1);
    Script().Now().TouchBegin(2, {40, 40});
    Frames(1);
    Click(ButtonPath("Continue", true));
    Seconds(1);
    EXPECT_EQ(Plays("Click"), 3);
}

TEST_F(MainMenuTest, OptionsSwapsThePanelsAndEveryBackAsksForAnInterstitial) {
    UseServices();
    WriteMainMenu();
    LoadScene("MainMenu");
    // Two rounds show that the request comes with every Back and not just the first: the count is
    // 0 then 1 in round one, and 1 then 2 in round two.
    for (int round = 1; round <= 2; ++round) {
        Click(ButtonPath("OptionsButton"));
        EXPECT_FALSE(Shown("Panel"));
        EXPECT_TRUE(Shown("OptionsPanel"));
        EXPECT_EQ(ads.Count("inter"), round - 1) << "opening asks for nothing";
        Click("Canvas/OptionsPanel/Back");
        EXPECT_TRUE(Shown("Panel"));
        EXPECT_FALSE(Shown("OptionsPanel"));
        EXPECT_EQ(ads.Count("inter"), round);
    }
    EXPECT_TRUE(loads.empty());
}

struct GalleryCase {
    const char* name;
    bool services;
};

void PrintTo(const GalleryCase& c, std::ostream* out) {
    *out << c.name;
}

class MainMenuGalleryTest : public MainMenuTest,
                            public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(MainMenuGalleryTest, GalleryCoversAtOnceAsksForARewardedAdAndLoadsAfterOneSecond) {
    // Without this call the game has no ad service; the press must then write one log line and
    // still load the gallery at the same time.
    if (GetParam().services) UseServices();
    LogCapture log;
    WriteMainMenu();
    LoadScene("MainMenu");
    Click(ButtonPath("GalleryButton"));
    EXPECT_TRUE(Shown("Black"));
    EXPECT_EQ(ads.Count("rewarded"), GetParam().services ? 1 : 0);
    EXPECT_EQ(log.CountContaining("No RwAd"), GetParam().services ? 0 : 1);
    // Checks at 0.9 s and 1.1 s enclose the one-second delay.
    Seconds(0.9f);
    EXPECT_TRUE(loads.empty());
    Seconds(0.2f);
    EXPECT_EQ(loads, std::vector<std::string>{"Gallery"}) << "the load never waits for the ad";
}

INSTANTIATE_TEST_SUITE_P(Services, MainMenuGalleryTest,
                         ::testing::Values(GalleryCase{"WithAds", true},
                                           GalleryCase{"WithoutAds", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, TheLinksComeFromThePackagedConfiguration) {
    WriteJson("assets/resources/Config/Links.json",
              {{"asset", "GameLinks"},
               {"fields",
                {{"community", "https://chat.test/invite/abc"},
                 {"store", "https://store.test/dusklore"},
                 {"privacyPolicy", "https://site.test/privacy"}}}});
    WriteMainMenu();
    LoadScene("MainMenu");
    Click(ButtonPath("Community"));
    Click(ButtonPath("Privacy"));
    // Compares the full list in order, so each press must open its own address once, and the store
    // address in the same file must stay unopened.
    EXPECT_EQ(App().openedUrls, (std::vector<std::string>{"https://chat.test/invite/abc",
                                                          "https://site.test/privacy"}));
    EXPECT_FALSE(App().quitRequested);
    Click(ButtonPath("Exit"));
    EXPECT_TRUE(App().quitRequested);
}

// No links file is written and the menu has no notice dialog, so the log is where the reason must
// appear.
TEST_F(MainMenuTest, WithoutTheConfigurationALinkOpensNothingAndSaysWhy) {
    LogCapture log;
    WriteMainMenu();
    LoadScene("MainMenu");
    Click(ButtonPath("Community"));
    EXPECT_TRUE(App().openedUrls.empty());
    EXPECT_TRUE(log.Contains("no community address in Config/Links"));
}

TEST_F(MainMenuTest, NewGameOverSavedProgressAsksOnceAndCancelKeepsTheStory) {
    struct Case {
        const char* name;
        bool progress;
        const char* answer;  // null: no question is asked
        bool starts;
    };
    const Case cases[] = {
        {"no progress: starts at once", false, nullptr, true},
        {"progress, Cancel: nothing lost", true, "Cancel", false},
        {"progress, Start: as a new game always was", true, "Start", true},
    };
    // All cases run in one game, so the progress is set or deleted anew each time and the menu is
    // loaded again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.progress)
            Settings::SetString(SettingsKeys::GameProgress, "GameScene5");
        else
            Settings::DeleteKey(SettingsKeys::GameProgress);
        WriteMainMenu(false, true);
        LoadScene("MainMenu");
        // A baseline is needed because earlier cases have already played the tape: once in the
        // first, and once through Continue in the second.
        const int tapes = Plays("Tape");
        Click(ButtonPath("Play"));
        EXPECT_EQ(Shown("Question"), c.answer != nullptr);
        if (c.answer) {
            EXPECT_TRUE(Settings::HasKey(SettingsKeys::GameProgress)) << "nothing deleted yet";
            EXPECT_EQ(Plays("Tape"), tapes);
            Click(std::string("Question/") + c.answer);
            EXPECT_FALSE(Shown("Question"));
        }
        // True for the Cancel case alone: the first case has no progress to keep and the third
        // deletes it on Start.
        EXPECT_EQ(Settings::HasKey(SettingsKeys::GameProgress), c.progress && !c.starts);
        EXPECT_EQ(Plays("Tape"), tapes + (c.starts ? 1 : 0));
        // Longer than the 3.5 s wait, so after Cancel it also shows that no load was left pending.
        Seconds(3.6f);
        EXPECT_EQ(loads, c.starts ? std::vector<std::string>{"ModeSelection"}
                                  : std::vector<std::string>{});
        if (!c.starts) {
            // The menu is as it was: the player can still continue.
            Click(ButtonPath("Continue"));
            // Continue must work after Cancel, which shows that asking the question did not count
            // as a start and block later presses.
            Seconds(3.6f);
            EXPECT_EQ(loads, std::vector<std::string>{"ModeSelection"});
            EXPECT_EQ(Settings::GetString(SettingsKeys::GameProgress), "GameScene5");
        }
    }
}

TEST_F(MainMenuTest, ALinkNoBrowserWouldOpenIsShownOnScreen) {
    WriteJson("assets/resources/Config/Links.json",
              {{"asset", "GameLinks"},
               {"fields",
                {{"community", "https://chat.test/invite/abc"},
                 {"store", "https://store.test/dusklore"},
                 {"privacyPolicy", "https://site.test/privacy"}}}});
    WriteMainMenu(false, true);
    LoadScene("MainMenu");
    Click(ButtonPath("Privacy"));
    EXPECT_FALSE(Shown("Notice")) << "a browser took it";

    // From here the application services refuse to open addresses. Going through both links in
    // turn shows that the notice can be closed and opened again, and that its text follows the
    // link pressed.
    App().browserWorks = false;
    for (const char* link : {"Privacy", "Community"}) {
        Click(ButtonPath(link));
        // An assertion that ends the test, since the next line uses the notice's text object
        // without a null check.
        ASSERT_TRUE(Shown("Notice")) << link;
        const std::string text = runtime->Find("Notice/Text")->GetComponent<TextLabel>()->Text();
        // The link is made a std::string because comparing two char pointers would compare
        // addresses, not letters. Searching for the address leaves the wording around it free.
        EXPECT_NE(text.find(std::string(link) == "Privacy" ? "https://site.test/privacy"
                                                           : "https://chat.test/invite/abc"),
                  std::string::npos)
            << text;
        Click("Notice/Close");
        EXPECT_FALSE(Shown("Notice"));
    }
}

TEST_F(MainMenuTest, AbsentAdsAndAnalyticsOnlyWriteTheirLines) {
    LogCapture log;
    WriteMainMenu();
    LoadScene("MainMenu");
    Click(ButtonPath("OptionsButton"));
    Click("Canvas/OptionsPanel/Back");
    EXPECT_EQ(log.CountContaining("No Analytic"), 1) << "the menu's start";
    // "No Ad" is not part of "No Analytic" or "No RwAd", so this counts the interstitial's line
    // alone.
    EXPECT_EQ(log.CountContaining("No Ad"), 1) << "Back";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Play must still reach the mode selection with neither service present.
    Click(ButtonPath("Play"));
    Seconds(4);
    EXPECT_EQ(loads, std::vector<std::string>{"ModeSelection"});
}

// ---- the splash ----

class SplashTest : public GameTest::MenuFixture {
protected:
    void WriteSplash() {
        WriteScene(
            "Splash",
            Json::array({{{"name", "Splash"},
                          {"components", Json::array({{{"type", "SplashScreenManager"}}})}}}));
        // An empty main menu is enough, as the splash tests check that its load starts and nothing
        // that it does.
        WriteScene("MainMenu", {});
    }
};

TEST_F(SplashTest, HidesTheHudAndLoadsTheMainMenuAfterElevenSecondsWhateverThePlayerDoes) {
    pacing->isActive = true;
    WriteSplash();
    LoadScene("Splash");
    EXPECT_FALSE(hud->container->ActiveSelf());
    EXPECT_FALSE(pacing->isActive);
    // Ten rounds of one second, each with two keys and a click, stay short of the 11 s. The
    // further 1.05 s brings the total to about 11.05 s, just past it.
    for (int i = 0; i < 10; ++i) {
        Script().Now().Tap(KeyCode::Space).Tap(KeyCode::Escape).Click({640, 360});
        Seconds(1);
    }
    EXPECT_TRUE(loads.empty());
    Seconds(1.05f);
    EXPECT_EQ(loads, std::vector<std::string>{"MainMenu"});
}

TEST_F(SplashTest, AfterTheFirstLaunchAnyPressEndsTheWaitAsItsEndWould) {
    struct Case {
        const char* name;
        // std::function lets one table hold a different kind of press per row.
        std::function<void(ScriptedInput::Frame&)> press;
    };
    const Case cases[] = {
        {"a key", [](ScriptedInput::Frame& f) { f.Tap(KeyCode::A); }},
        {"a click",
         [](ScriptedInput::Frame& f) {
             f.Click({100, 100});
         }},
        {"a touch",
         [](ScriptedInput::Frame& f) {
             f.TouchBegin(3, {200, 200}).TouchEnd(3, {200, 200});
         }},
        {"a pad button", [](ScriptedInput::Frame& f) { f.Tap(GamepadButton::North); }},
    };
    WriteSplash();
    LoadScene("Splash");  // the first launch: it cannot be skipped
    // This first load has to come before the loop: it uses up the launch that cannot be skipped,
    // and the cases below depend on that.
    Script().Now().Tap(KeyCode::A);
    Seconds(1);
    EXPECT_TRUE(loads.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadScene("Splash");
        // Half a second without input shows that the splash does not skip itself on later
        // launches.
        Seconds(0.5f);
        EXPECT_TRUE(loads.empty()) << "waiting until pressed";
        // A named variable is needed because the press takes a non-const reference, which cannot
        // bind to the temporary that Now() returns.
        ScriptedInput::Frame frame = Script().Now();
        c.press(frame);
        // Two frames are far less than the 11 s wait, so the load can come only from the press.
        Frames(2);
        EXPECT_EQ(loads, std::vector<std::string>{"MainMenu"});
        EXPECT_FALSE(hud->container->ActiveSelf()) << "the splash's own start still ran";
    }
}

TEST_F(SplashTest, WithoutTheHudTheSplashStopsAndSaysSo) {
    runtime->Destroy(&hud->Owner());
    // This frame runs before the log capture begins, so lines written while the HUD is removed
    // stay out of the check below.
    Frames(1);
    LogCapture log;
    WriteSplash();
    LoadScene("Splash");
    // One second more than the splash's full wait, so a load that was merely waiting would have
    // started by now.
    Seconds(12);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(log.Contains("GameControlManager"));
}

}  // namespace
