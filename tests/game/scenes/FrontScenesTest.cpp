// The front-end scenes and the ending, loaded headless over the shipped assets: each loads
// cleanly, the objects its screen script drives are there and wired, and the timed hand-overs
// (splash to menu, ending to menu) happen when they should.

#include <functional>
#include <stdexcept>
#include <string>

#include "game/chapters/GameManager10.h"
#include "game/dialogue/LocalizedText.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/GameModeSelection.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/Options.h"
#include "game/player/GameControlManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/ShippedAssetsFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

using Dusklore::SettingsKeys::GameProgress;

// Base for the tests below, adding two lookups on top of the inherited runtime: the name of the
// scene now active, and an object by path.
class FrontScenesTest : public GameTest::ShippedAssetsFixture {
protected:
    std::string Active() { return runtime->ActiveScene().Name(); }
    // The function returns a reference, so it cannot use ASSERT_NE, which needs a void return. It
    // records the missing path as a failure and then throws, which ends the test before a null
    // pointer is dereferenced.
    Engine::SceneObject& Object(const char* path) {
        Engine::SceneObject* found = Engine::SceneObject::Find(path);
        EXPECT_NE(found, nullptr) << path;
        if (!found) throw std::runtime_error(std::string("missing object ") + path);
        return *found;
    }
};

// The parameter is the scene's name, so each scene in the list below runs and reports as a test of
// its own.
class SceneLoadsCleanly : public FrontScenesTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneLoadsCleanly, WithoutWarningsOrErrorsOverItsFirstSecond) {
    // Starts capturing before the load, so that messages logged while the scene is being built
    // count as well as those of the sixty frames after it.
    Engine::LogCapture log;
    runtime->LoadSceneNow(GetParam());
    Frames(60);
    // The scene must also still be the active one, so a load that fell back to another scene, or a
    // scene that left within its first second, fails here.
    EXPECT_EQ(Active(), GetParam());
    for (const auto& [level, line] : log.Lines()) EXPECT_EQ(level, Engine::LogLevel::Info) << line;
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, SceneLoadsCleanly,
                         ::testing::Values("Splash", "MainMenu", "ModeSelection", "Gallery",
                                           "GameScene10"));

TEST_F(FrontScenesTest, SplashHandsOverToTheMenuAfterElevenSeconds) {
    runtime->LoadSceneNow("Splash");
    // The two steps bracket the hand-over: still the splash at 10.5 s, the menu by 11.5 s. Moving
    // the splash's timing outside that second breaks the test.
    runtime->Simulate(10.5f);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_TRUE(Object("TitleCard/Tagline").ActiveInHierarchy());
    runtime->Simulate(1.0f);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(FrontScenesTest, SplashCoverOpensOverTheFirstSeconds) {
    runtime->LoadSceneNow("Splash");
    // The cover's overlays, hidden one by one as the card fades in.
    Engine::Transform& cover = Object("FadeCover").GetTransform();
    // The count is asserted because the checks below compare against the same 24. With another
    // number of overlays they would no longer mean "fully covered" and "partly covered".
    ASSERT_EQ(cover.ChildCount(), 24);
    auto covered = [&] {
        int n = 0;
        for (int i = 0; i < cover.ChildCount(); ++i)
            if (cover.GetChild(i)->Owner().ActiveInHierarchy()) ++n;
        return n;
    };
    Frames(2);
    EXPECT_EQ(covered(), 24);
    runtime->Simulate(3.0f);
    // Taken about 3.03 s in (two frames and three seconds), when some overlays must be gone and
    // some still up. The next step reaches about 8.03 s, within the stretch where the title is
    // whole.
    const int halfway = covered();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 24);
    runtime->Simulate(5.0f);
    EXPECT_EQ(covered(), 0);
}

// How much of the picture the splash's cover hides, 0 to 1: its overlays stacked.
float SplashCoverOpacity() {
    Engine::SceneObject* cover = Engine::SceneObject::Find("FadeCover");
    if (!cover) return 0;
    // The share of the picture still seen through the stack. Each active overlay lets 1 - alpha of
    // it pass, so two at 0.5 leave 0.25 and the cover hides 0.75. With no overlay active the
    // product stays 1 and the result is exactly 0.
    float through = 1;
    for (auto* image : cover->GetComponentsInChildren<Engine::Image>())
        if (image->Owner().ActiveInHierarchy()) through *= 1 - image->color.w;
    return 1 - through;
}

// The title comes out of the dark at an even pace and goes back into it the same way, on the
// same clock: black at the start, half seen halfway through the fade-in, whole from 6.35 s
// until 9.2 s, black again at the hand-over. (Overlays that each hid the same share left the
// title nearly black until the last second of the fade.)
TEST_F(FrontScenesTest, SplashTitleFadesInAndOutAtAnEvenPaceOnItsClock) {
    runtime->LoadSceneNow("Splash");
    Frames(2);
    EXPECT_GT(SplashCoverOpacity(), 0.99f) << "black at first";
    // Each row gives a moment on the splash's clock and the band the opacity must lie in then.
    // Rows must stay in rising order of time, because the loop can only move the clock forward.
    const struct {
        float at;  // seconds since the start
        float low, high;
    } expected[] = {
        {1.9f, 0.70f, 0.90f},                                               // a fifth of the way in
        {3.5f, 0.40f, 0.60f},                                               // halfway
        {5.2f, 0.10f, 0.30f},                                               // four fifths
        {7.0f, 0.00f, 0.00f}, {9.0f, 0.00f, 0.00f}, {10.0f, 0.40f, 0.60f},  // halfway out
    };
    // The two frames run above are already on the clock. Simulate takes a duration, not a moment,
    // so each row advances by the difference: the first by 1.9 - 0.033, about 1.867 s, the second
    // by 1.6 s.
    float now = 2.0f / 60;
    for (const auto& e : expected) {
        runtime->Simulate(e.at - now);
        now = e.at;
        SCOPED_TRACE(e.at);
        EXPECT_GE(SplashCoverOpacity(), e.low - 0.005f);
        EXPECT_LE(SplashCoverOpacity(), e.high + 0.005f);
    }
    // The last row left the clock at 10.0 s, so this runs 0.9 s more and stops just short of the
    // hand-over, while the cover still belongs to the active scene.
    runtime->Simulate(10.9f - now);
    EXPECT_GT(SplashCoverOpacity(), 0.99f) << "black again at the hand-over";
    EXPECT_EQ(Active(), "Splash");
}

TEST_F(FrontScenesTest, MainMenuIsWiredAndOffersContinueOnlyWithProgress) {
    struct Case {
        bool progress;
        bool continueShown;
    } cases[] = {{false, false}, {true, true}};
    // The progress key is written or deleted before the menu is loaded, and the menu is loaded
    // anew for each case, so the button is judged on a menu that started with that setting.
    for (const Case& c : cases) {
        if (c.progress)
            Engine::Settings::SetString(GameProgress, "GameScene3");
        else
            Engine::Settings::DeleteKey(GameProgress);
        runtime->LoadSceneNow("MainMenu");
        Frames(3);
        auto* menu = runtime->FindObjectOfType<Dusklore::MainMenuManager>();
        ASSERT_NE(menu, nullptr);
        // These references are set by the scene's data. They are asserted together before the
        // checks below follow them, so a lost link ends the test here instead of crashing it.
        ASSERT_TRUE(menu->continueButton && menu->mainMenu && menu->optionsMenu && menu->black &&
                    menu->sfxManager);
        EXPECT_EQ(menu->continueButton->ActiveInHierarchy(), c.continueShown);
        EXPECT_TRUE(menu->mainMenu->ActiveInHierarchy());
        EXPECT_FALSE(menu->optionsMenu->ActiveInHierarchy());
        EXPECT_FALSE(menu->black->ActiveInHierarchy());
    }
}

TEST_F(FrontScenesTest, MainMenuOptionsPanelOpensWithItsValuesAndCloses) {
    runtime->LoadSceneNow("MainMenu");
    Frames(3);
    auto* menu = runtime->FindObjectOfType<Dusklore::MainMenuManager>();
    auto* options = runtime->FindObjectOfType<Dusklore::Options>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->active);
    ASSERT_TRUE(options->langDrop && options->brightnessValue && options->sensitivityValue);
    // Calls the menu's own methods rather than clicking its buttons, so this covers the swap
    // between the two panels and not the buttons' wiring. One frame is allowed for each change to
    // show.
    menu->Options();
    Frames(1);
    EXPECT_TRUE(menu->optionsMenu->ActiveInHierarchy());
    EXPECT_FALSE(menu->mainMenu->ActiveInHierarchy());
    EXPECT_FALSE(options->brightnessValue->Text().empty());
    menu->Back();
    Frames(1);
    EXPECT_FALSE(menu->optionsMenu->ActiveInHierarchy());
    EXPECT_TRUE(menu->mainMenu->ActiveInHierarchy());
}

TEST_F(FrontScenesTest, PlayFromTheMenuReachesModeSelectionBehindTheBlackCover) {
    runtime->LoadSceneNow("MainMenu");
    Frames(3);
    auto* menu = runtime->FindObjectOfType<Dusklore::MainMenuManager>();
    ASSERT_NE(menu, nullptr);
    menu->Play();
    Frames(2);
    // The cover is checked while the menu is still the active scene. After the four seconds below
    // the menu has given way to the next scene, and its pointer must not be used again.
    EXPECT_TRUE(menu->black->ActiveInHierarchy());
    runtime->Simulate(4.0f);
    EXPECT_EQ(Active(), "ModeSelection");
}

TEST_F(FrontScenesTest, ModeSelectionShowsLoadingAndStartsTheSavedChapter) {
    // Saved before the scene loads; the chapter expected at the end is this very value.
    Engine::Settings::SetString(GameProgress, "GameScene3");
    runtime->LoadSceneNow("ModeSelection");
    Frames(3);
    auto* modes = runtime->FindObjectOfType<Dusklore::GameModeSelection>();
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(modes->loading && modes->sfxManager);
    EXPECT_FALSE(modes->loading->ActiveInHierarchy());
    modes->SelectMode(1);
    Frames(2);
    EXPECT_TRUE(modes->loading->ActiveInHierarchy());
    runtime->Simulate(2.0f);
    EXPECT_EQ(Active(), "GameScene3");
}

// Each view's button shows a picture the game drew of that view, not a painted stand-in.
TEST_F(FrontScenesTest, ModeSelectionShowsAPictureOfEachView) {
    runtime->LoadSceneNow("ModeSelection");
    Frames(2);
    // Kept outside the loop so that the two pictures can be compared once both have been found.
    std::shared_ptr<Engine::Sprite> pictures[2];
    const char* paths[] = {"ModeCanvas/FirstPerson/Picture/Inner/Shot",
                           "ModeCanvas/OverTheShoulder/Picture/Inner/Shot"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths[i]);
        auto* image = Object(paths[i]).GetComponent<Engine::Image>();
        ASSERT_NE(image, nullptr);
        pictures[i] = image->sprite;
        ASSERT_NE(pictures[i], nullptr);
        EXPECT_GT(pictures[i]->width, 400);
        // The cast avoids an integer division. 588 / 328 is about 1.793, so a ratio from about
        // 1.773 to 1.813 passes: 16:9 does, at 1.778, while 4:3, at 1.333, does not.
        EXPECT_NEAR(float(pictures[i]->width) / pictures[i]->height, 588.0f / 328, 0.02f)
            << "drawn at the frame's shape, not squeezed";
        // The parent's one child is the picture itself, so a sibling laid over it would raise the
        // count.
        EXPECT_EQ(Object(paths[i]).GetTransform().Parent()->ChildCount(), 1)
            << "nothing painted over it";
    }
    // The checks in the loop look at one picture at a time and would pass if both buttons showed
    // the same one; this comparison catches that.
    EXPECT_NE(pictures[0]->rgba, pictures[1]->rgba) << "two different views";
}

TEST_F(FrontScenesTest, GalleryPutsThePlayerAtItsStart) {
    runtime->LoadSceneNow("Gallery");
    Frames(5);
    auto* player = runtime->FindObjectOfType<Dusklore::PlayerManager>();
    ASSERT_NE(player, nullptr);
    // The start is read from the scene's marker, so moving the marker moves the expectation with
    // it. Height is left out of the comparison; x and z must agree within 5 cm.
    const Engine::Vec3 start = Object("ArrangePoint").GetTransform().Position();
    const Engine::Vec3 at = player->Owner().GetTransform().Position();
    EXPECT_NEAR(at.x, start.x, 0.05f);
    EXPECT_NEAR(at.z, start.z, 0.05f);
}

TEST_F(FrontScenesTest, TheGalleryIsLeftThroughItsPausePanelHome) {
    runtime->LoadSceneNow("Gallery");
    Frames(5);
    Engine::SceneObject* hidden = nullptr;
    // The panel starts switched off, so it is found by walking the objects and matching its name.
    // The lookup by path below comes once the panel is open.
    runtime->ForEachObject([&](Engine::SceneObject& o) {
        if (o.name == "OptionsPanel") hidden = &o;
    });
    ASSERT_NE(hidden, nullptr) << "the gallery has the pause panel";
    Engine::SceneObject& panel = *hidden;
    ASSERT_FALSE(panel.ActiveSelf());
    Script().Now().Tap(Engine::KeyCode::Escape);
    Frames(2);
    ASSERT_TRUE(panel.ActiveInHierarchy());
    // The click goes where the button really lies on the screen, so the panel must be open before
    // its centre is taken.
    Script().Now().Click(Engine::ScreenCenterOf(
        *Object("PauseMenu/OptionsPanel/Panel/Home").GetComponent<Engine::RectTransform>()));
    Frames(3);
    runtime->Simulate(3.0f);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f) << "the menu is not left paused";
}

// The caption, "The End", then the credits rolling up from below the screen until the thanks
// stand in its middle; only then is the progress cleared and the menu back.
TEST_F(FrontScenesTest, EndingRollsTheCreditsAfterTheEndThenClearsProgressAndReturnsToTheMenu) {
    // There must be progress to lose, or the check at the end that the key is gone would prove
    // nothing.
    Engine::Settings::SetString(GameProgress, "GameScene9");
    runtime->LoadSceneNow("GameScene10");
    runtime->Simulate(15.0f);
    EXPECT_EQ(Active(), "GameScene10");
    EXPECT_FALSE(Dusklore::GameControlManager::Instance()->container->ActiveSelf())
        << "no play controls over the ending";
    EXPECT_TRUE(Object("EndCanvas/Caption").ActiveInHierarchy());
    runtime->Simulate(3.0f);
    EXPECT_TRUE(Object("EndCanvas/TheEnd").ActiveInHierarchy());
    EXPECT_EQ(Engine::SceneObject::Find("EndCanvas/Credits"), nullptr) << "not rolling yet";

    runtime->Simulate(4.0f);  // 22 s
    ASSERT_TRUE(Object("EndCanvas/Credits").ActiveInHierarchy());
    EXPECT_EQ(Engine::SceneObject::Find("EndCanvas/TheEnd"), nullptr);
    // Reads the rectangle afresh on each call, because the credits' content moves between the
    // measurements.
    auto rectOf = [&](const char* path) {
        return Object(path).GetComponent<Engine::RectTransform>()->Rect();
    };
    const Engine::ScreenRect screen = rectOf("EndCanvas/Credits");
    Engine::SceneObject* thanks = nullptr;
    // The thanks are found by their text key and not by a line number, so adding or removing
    // credit lines does not break the search.
    for (auto* label :
         Object("EndCanvas/Credits/Content").GetComponentsInChildren<Dusklore::LocalizedText>())
        if (label->key == "credits.thanks") thanks = &label->Owner();
    ASSERT_NE(thanks, nullptr);
    auto thanksRect = [&] { return thanks->GetComponent<Engine::RectTransform>()->Rect(); };
    const float titleStart = rectOf("EndCanvas/Credits/Content/Line00").Top();
    // Heights grow upwards here. On a screen 720 high, the first line's top may start at most 72
    // above the lower edge, and ten seconds later must have risen by more than 216.
    EXPECT_LE(titleStart, screen.y + screen.height * 0.1f) << "the roll starts at the bottom";

    runtime->Simulate(10.0f);  // 32 s
    const float titleLater = rectOf("EndCanvas/Credits/Content/Line00").Top();
    EXPECT_GT(titleLater, titleStart + screen.height * 0.3f) << "and rolls up";
    EXPECT_LT(thanksRect().Top(), screen.y) << "the thanks still below the screen";

    runtime->Simulate(17.5f);  // 49.5 s
    EXPECT_EQ(Active(), "GameScene10");
    EXPECT_TRUE(Engine::Settings::HasKey(GameProgress));
    // The middle of the thanks may miss the middle of the screen by 5% of its height, 36 on a
    // screen 720 high. Progress must still be saved at this point; the next two seconds bring both
    // the clearing and the menu.
    EXPECT_NEAR(thanksRect().Center().y, screen.Center().y, screen.height * 0.05f)
        << "the roll ends with the thanks in the middle";
    runtime->Simulate(2.0f);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_FALSE(Engine::Settings::HasKey(GameProgress));
}

// The roll can be cut short with the splash's skip (any key, click, touch or pad button), and
// the player lands where its end would have taken them; a press before it rolls skips nothing.
TEST_F(FrontScenesTest, APressDuringTheCreditsEndsThemAsTheirEndWould) {
    // One entry for each kind of device. Each press is used twice in a pass: first over "The End",
    // where it must do nothing, then over the rolling credits.
    const struct {
        const char* device;
        std::function<void(Engine::ScriptedInput&)> press;
    } presses[] = {
        {"key", [](Engine::ScriptedInput& s) { s.Now().Tap(Engine::KeyCode::Space); }},
        {"click",
         [](Engine::ScriptedInput& s) {
             s.Now().Click({640, 360});
         }},
        {"touch",
         [](Engine::ScriptedInput& s) {
             // Begin and end are scripted together, making a complete tap with no finger left down
             // for the later frames.
             s.Now().TouchBegin(1, {640, 360}).TouchEnd(1, {640, 360});
         }},
        {"pad", [](Engine::ScriptedInput& s) { s.Now().Tap(Engine::GamepadButton::South); }},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.device);
        // Set again on every pass, since the skip in the pass before has cleared it.
        Engine::Settings::SetString(GameProgress, "GameScene9");
        runtime->LoadSceneNow("GameScene10");
        runtime->Simulate(17.0f);
        ASSERT_TRUE(Object("EndCanvas/TheEnd").ActiveInHierarchy());
        p.press(Script());
        Frames(3);
        EXPECT_EQ(Active(), "GameScene10") << "\"The End\" is not skipped";

        runtime->Simulate(6.0f);  // 23 s: rolling
        ASSERT_TRUE(Object("EndCanvas/Credits").ActiveInHierarchy());
        p.press(Script());
        Frames(3);
        // Three frames after the press the menu must be there. Left alone, the roll would still be
        // running at this time, so it is the press that ended it.
        EXPECT_EQ(Active(), "MainMenu");
        EXPECT_FALSE(Engine::Settings::HasKey(GameProgress)) << "as at the roll's end";
        EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    }
}

}  // namespace
