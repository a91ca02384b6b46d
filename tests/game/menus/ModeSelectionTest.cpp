// The mode selection screen and the gallery: the chosen mode, the chapter it loads, the
// click rule, and the gallery's start.

#include "MenuFixture.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/Log.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::Json;

namespace {

// Writes a small selection screen as JSON scenes, then drives it with simulated clicks and clock
// steps. Both buttons call SelectMode on the selector, with 0 or 1. A choice shows in several
// places: the mode held by the manager on the HUD object, the recorded sounds, ads and analytics,
// and the scene names collected in loads. Saved progress goes into Settings before the click,
// because the choice picks its chapter from it. Later scene changes need time and then a few
// frames before the new scene is active.
class ModeSelectionTest : public GameTest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // On the HUD object, as the game has it, so it outlasts the load.
        modes = &hud->Owner().AddComponent<GameControllerModeManager>();
        // Only these two chapters get a scene here, so a saved GameScene7 is a valid chapter name
        // whose load fails.
        for (const char* chapter : {"GameScene1", "GameScene4"}) WriteScene(chapter, {});
        // Starts inactive, so the object can be found only once a choice has switched it on.
        Json loading = {{"id", "loading"},
                        {"name", "Loading"},
                        {"active", false},
                        {"components", Json::array({Stretch()})}};
        // The selector's id is also its own sfxManager reference: one object carries both the
        // sounds and the selection script.
        WriteScene(
            "ModeSelection",
            Json::array(
                {SfxObject(
                     "selector", "Selector",
                     {{"type", "GameModeSelection"},
                      {"fields", {{"sfxManager", Id("selector")}, {"loading", Id("loading")}}}}),
                 Canvas("Canvas",
                        Json::array({
                            ButtonObject("FirstPerson", {-300, 0},
                                         Call("selector", "GameModeSelection", "SelectMode", 0)),
                            ButtonObject("ThirdPerson", {300, 0},
                                         Call("selector", "GameModeSelection", "SelectMode", 1)),
                            loading,
                        }))}));
    }
    // A lookup by name skips hidden objects, so finding the object at all means it is shown.
    bool LoadingShown() {
        SceneObject* o = runtime->Find("Canvas/Loading");
        return o != nullptr;
    }

    // Not owned here: the component belongs to the HUD object and lives as long as that does.
    GameControllerModeManager* modes = nullptr;
};

struct ModeCase {
    const char* name;
    const char* savedProgress;  // none: a new game
    const char* button;
    GameControllerMode mode;
    const char* chapter;
    // The event expected second, after "Mode Selection".
    const char* analytics;
};

// The test library finds this by the type's namespace and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeSelectionChoiceTest : public ModeSelectionTest,
                                public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSelectionChoiceTest, ChoosingSetsTheModeAndLoadsTheChapterToResumeAfterOneSecond) {
    const ModeCase& c = GetParam();
    UseServices();
    // A null leaves the key absent, which is the state of a new game.
    if (c.savedProgress) Settings::SetString(SettingsKeys::GameProgress, c.savedProgress);
    // The first-person case starts from the opposite mode, so the check after the click cannot
    // pass on a value that was already there.
    if (c.mode == GameControllerMode::FirstPerson)
        modes->GameControllerMode(GameControllerMode::ThirdPerson);
    LoadScene("ModeSelection");
    Click(std::string("Canvas/") + c.button);

    EXPECT_EQ(modes->GameControllerMode(), c.mode);
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(Plays("Tape"), 1);
    EXPECT_EQ(ads.calls, std::vector<std::string>{"inter"});
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"Mode Selection", c.analytics}));
    // The two waits bracket the one-second delay: nothing is requested at 0.9 s, and the chapter
    // is at 1.1 s.
    Seconds(0.9f);
    EXPECT_TRUE(loads.empty());
    Seconds(0.2f);
    EXPECT_EQ(loads, std::vector<std::string>{c.chapter});
    // loads records the request; the frames let the scene change itself take place before the
    // active scene is read.
    Frames(3);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), c.chapter);
    EXPECT_EQ(GameControllerModeManager::Instance(), modes) << "the mode outlasts the load";
    EXPECT_EQ(modes->GameControllerMode(), c.mode);
}

// The two cases pair each mode with a different progress state, so both buttons and both chapter
// sources are covered without all four combinations.
INSTANTIATE_TEST_SUITE_P(Choices, ModeSelectionChoiceTest,
                         ::testing::Values(ModeCase{"NewGameFirstPerson", nullptr, "FirstPerson",
                                                    GameControllerMode::FirstPerson, "GameScene1",
                                                    "ModeSelectedFirstPerson"},
                                           ModeCase{"SavedChapterThirdPerson", "GameScene4",
                                                    "ThirdPerson", GameControllerMode::ThirdPerson,
                                                    "GameScene4", "ModeSelectedThirdPerson"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved progress that names no chapter: a front-end scene (Continue would go round the menus
// for ever), the ending, a name that is no scene, an empty text, paths and a value of another
// type. Each starts the first chapter, with a warning naming what was stored.
struct BadProgress {
    // Kept apart from the value, since test names allow only letters, digits and underscores while
    // the values hold dots, slashes and spaces.
    const char* name;
    const char* saved;  // none: an integer is stored instead of a text
};

class BadProgressTest : public ModeSelectionTest,
                        public ::testing::WithParamInterface<BadProgress> {};

TEST_P(BadProgressTest, StartsTheFirstChapterWithAWarning) {
    const BadProgress& c = GetParam();
    if (c.saved)
        Settings::SetString(SettingsKeys::GameProgress, c.saved);
    else
        Settings::SetInt(SettingsKeys::GameProgress, 4);
    LoadScene("ModeSelection");
    // Created after the load, so the count of exactly one warning covers only the click and the
    // wait.
    LogCapture log;
    Click("Canvas/FirstPerson");
    Seconds(1.1f);
    EXPECT_EQ(loads, std::vector<std::string>{"GameScene1"});
    Frames(3);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "GameScene1");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("GameProgress"));
    if (c.saved) {
        // dump() gives the quoted and escaped JSON form, so a trailing space is visible inside the
        // quotes and a line break appears as a backslash and an n.
        EXPECT_TRUE(log.Contains(Json(c.saved).dump())) << "names what was stored";
    }
}

// Several values are close to GameScene4, whose scene exists: other case, a trailing space, a
// path, a second line, the integer 4. A match that trimmed, ignored case or took a prefix would
// load that chapter and fail the test.
INSTANTIATE_TEST_SUITE_P(
    Values, BadProgressTest,
    ::testing::Values(
        BadProgress{"MainMenu", "MainMenu"}, BadProgress{"Splash", "Splash"},
        BadProgress{"ModeSelection", "ModeSelection"}, BadProgress{"Gallery", "Gallery"},
        BadProgress{"Ending", "GameScene10"}, BadProgress{"NoChapterZero", "GameScene0"},
        BadProgress{"NotAScene", "GameScene42"}, BadProgress{"Empty", ""},
        BadProgress{"OtherCase", "gamescene4"}, BadProgress{"TrailingSpace", "GameScene4 "},
        BadProgress{"RelativePath", "../scenes/GameScene4"},
        BadProgress{"FolderPath", "scenes/GameScene4"},
        BadProgress{"NewLine", "GameScene4\nGameScene1"}, BadProgress{"NotAText", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeSelectionTest, AChoiceSilencesClicksButAnotherChoiceStillRunsInFull) {
    UseServices();
    LoadScene("ModeSelection");
    // A spot near the corner, away from both buttons, to hear the plain click sound before any
    // choice.
    Script().Now().Click({20, 20});
    Frames(1);
    EXPECT_EQ(Plays("Click"), 1);
    Click("Canvas/FirstPerson");
    EXPECT_EQ(Plays("Click"), 2);
    Seconds(0.3f);
    Click("Canvas/ThirdPerson");
    Script().Now().Click({20, 20});
    Frames(1);
    // Still 2: neither the second button nor the empty spot adds a click, while the tape sound and
    // the ad request below do count the second choice.
    EXPECT_EQ(Plays("Click"), 2);
    EXPECT_EQ(Plays("Tape"), 2);
    EXPECT_EQ(ads.Count("inter"), 2);
    EXPECT_EQ(modes->GameControllerMode(), GameControllerMode::ThirdPerson);
    // Long enough for both delays: the first choice is due 1 s after its click, the second at
    // about 1.3 s. Only one load appears because the screen is gone by then.
    Seconds(1.5f);
    EXPECT_EQ(loads, std::vector<std::string>{"GameScene1"})
        << "the first load replaces the screen";
}

TEST_F(ModeSelectionTest, ASavedChapterWhoseSceneCannotBeLoadedGoesBackToTheMainMenu) {
    WriteScene("MainMenu", {});
    Settings::SetString(SettingsKeys::GameProgress, "GameScene7");  // no such file here
    LogCapture log;
    LoadScene("ModeSelection");
    Click("Canvas/FirstPerson");
    Seconds(1.5f);
    // Both requests are recorded: the chapter that failed, then the fallback.
    EXPECT_EQ(loads, (std::vector<std::string>{"GameScene7", "MainMenu"}));
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "MainMenu");
    EXPECT_TRUE(log.Contains("GameScene7"));
    EXPECT_EQ(Settings::GetString(SettingsKeys::GameProgress, ""), "GameScene7") << "progress kept";
}

// ---- the gallery ----

TEST_F(ModeSelectionTest, TheGalleryBringsTheHudBackAndPutsThePlayerAtItsStart) {
    UseServices();
    // The HUD and the ad countdown are switched off first, so the checks after the load show that
    // the gallery's start turned them on.
    hud->GameControlsStatus(false);
    pacing->isActive = false;
    WriteScene(
        "Gallery",
        Json::array({
            {{"id", "view"}, {"name", "View"}},
            {{"id", "start"}, {"name", "Start"}, {"position", {3, 0, -2}}},
            {{"id", "eye"}, {"name", "Eye"}, {"position", {3, 1.2, -2}}},
            {{"id", "look"}, {"name", "Look"}, {"position", {4, 1.2, -2}}},
            {{"id", "body"},
             {"name", "Body"},
             {"components",
              Json::array({{{"type", "PlayerMovement"}, {"fields", {{"cam", Id("view")}}}},
                           {{"type", "PlayerInteract"}, {"fields", {{"cam", Id("view")}}}},
                           {{"type", "PlayerManager"},
                            {"fields",
                             {{"movement", Id("body")},
                              {"interact", Id("body")},
                              {"cam", Id("view")},
                              {"arrPos", Id("start")},
                              {"arrEye", Id("eye")},
                              {"arrLookDir", Id("look")}}}}})}},
            {{"name", "Gallery"},
             {"components",
              Json::array({{{"type", "Gallery"}, {"fields", {{"playerManager", Id("body")}}}}})}},
        }));
    LoadScene("Gallery");

    EXPECT_TRUE(hud->container->ActiveSelf());
    EXPECT_TRUE(pacing->isActive);
    Transform& body = runtime->Find("Body")->GetTransform();
    EXPECT_NEAR(glm::distance(body.Position(), Vec3(3, 0, -2)), 0, 1e-4);
    // From the eye (3, 1.2, -2) to the look point (4, 1.2, -2) the direction is (1, 0, 0), a yaw
    // of 90 degrees when 0 looks along +Z.
    EXPECT_NEAR(runtime->Find("View")->GetTransform().EulerAngles().y, 90, 1e-3)
        << "looking along +X";
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Gallery"});
}

}  // namespace
