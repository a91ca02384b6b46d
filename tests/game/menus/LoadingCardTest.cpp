// The loading card: up from the moment a scene starts loading, through the load, then a
// moment over the new scene and faded out; the chapter's number in the player's language.

#include <filesystem>

#include "game/GameFixture.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/LoadingCard.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/ui/TextLabel.h"

using namespace Engine;
using namespace Dusklore;

namespace {

const std::filesystem::path kSource = DUSK_SOURCE_DIR;

// Sets up the card with its real layout and three tiny scenes, and starts in the main menu. The
// tests then request loads and follow the card by its visibility, alpha and chapter line.
class LoadingCardTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const std::filesystem::path tmpl = "assets/resources/UI/LoadingCard.json";
        std::filesystem::create_directories((root / tmpl).parent_path());
        std::filesystem::copy_file(kSource / tmpl, root / tmpl);
        for (const char* scene : {"MainMenu", "GameScene2", "GameScene10"})
            WriteFile("assets/scenes/" + std::string(scene) + ".json",
                      R"({"objects": [{"name": "Room"}]})");
        // The card is created before the first scene loads and looked up after it, so it has to
        // survive that load.
        LoadingCard::OnRuntimeInitialized(*runtime);
        runtime->LoadSceneNow("MainMenu");
        card = runtime->Find("LoadingCard")->GetComponent<LoadingCard>();
        ASSERT_NE(card, nullptr);
    }
    // A missing line and a hidden one both give an empty string, so the tests can treat them alike
    // as no chapter shown.
    std::string ChapterLine() {
        SceneObject* line = runtime->Find("LoadingCard/Card/Chapter");
        if (!line || !line->ActiveInHierarchy()) return "";
        return line->GetComponent<TextLabel>()->Text();
    }

    LoadingCard* card = nullptr;
};

TEST_F(LoadingCardTest, TheFirstSceneIsBuiltBeforeAnyFrameSoNoCardIsLeftOverIt) {
    EXPECT_FALSE(card->Showing());
    Frames(1);
    EXPECT_FALSE(card->Showing());
}

// From the request, before the frame that builds the scene, through a pause at a time scale
// of 0 (Home from the pause menu): up the whole load, then a moment, then faded away.
TEST_F(LoadingCardTest, ItIsUpBeforeTheLoadStaysAMomentOverTheNewSceneAndFadesInRealTime) {
    // Both kinds of load must give the same card, though the scene may take a different number of
    // frames to arrive.
    for (bool background : {true, false}) {
        SCOPED_TRACE(background ? "background load" : "load at the end of the frame");
        Frames(5);
        Time::SetTimeScale(0);
        // Taken before the request, because the card's shortest time counts from there and not
        // from the new scene. Real time still runs at a time scale of 0.
        const double start = Time::RealTime();
        if (background)
            SceneManager::LoadSceneAsync("GameScene2");
        else
            SceneManager::LoadScene("GameScene2");
        EXPECT_TRUE(card->Showing()) << "up before the frame that builds the scene";
        EXPECT_EQ(card->Alpha(), 1.0f);
        EXPECT_EQ(SceneManager::ActiveScene().Name(), "MainMenu");
        // Runs frame by frame until the scene arrives, but for at most a second, so a stuck load
        // fails the check below and does not hang the test.
        while (SceneManager::ActiveScene().Name() != "GameScene2" && Time::RealTime() - start < 1)
            Frames(1);
        ASSERT_EQ(SceneManager::ActiveScene().Name(), "GameScene2");
        EXPECT_TRUE(card->Showing()) << "still up over the new scene's first frame";

        // Takes off the time the load has used and stops 0.05 seconds early. With a shortest time
        // of 1 second and 0.1 spent loading, this would run 0.85 seconds.
        runtime->Simulate(card->shownAtLeast - static_cast<float>(Time::RealTime() - start) -
                          0.05f);
        EXPECT_EQ(card->Alpha(), 1.0f) << "whole until its shortest time is up";
        // Passes the end of the shortest time and goes halfway into the fade, where alpha is near
        // 0.5. The wide limits allow for rounding to whole frames.
        runtime->Simulate(0.05f + card->fadeSeconds / 2);
        EXPECT_GT(card->Alpha(), 0.2f);
        EXPECT_LT(card->Alpha(), 0.8f) << "fading";
        runtime->Simulate(card->fadeSeconds / 2 + 0.05f);
        EXPECT_FALSE(card->Showing());

        // Back to normal time and the main menu, with the card gone, so the second pass starts
        // like the first.
        Time::SetTimeScale(1);
        SceneManager::LoadScene("MainMenu");
        runtime->Simulate(card->shownAtLeast + card->fadeSeconds + 0.1f);
        ASSERT_EQ(SceneManager::ActiveScene().Name(), "MainMenu");
    }
}

TEST_F(LoadingCardTest, AChapterIsNamedInThePlayersLanguageAndOtherScenesOnlyByTheGame) {
    const struct {
        const char* scene;
        int language;
        bool chapter;
    } cases[] = {{"GameScene2", 0, true},
                 {"GameScene2", 5, true},
                 {"GameScene2", 12, true},
                 {"GameScene10", 0, false},
                 {"MainMenu", 12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " in language " + std::to_string(c.language));
        Settings::SetInt(SettingsKeys::Language, c.language);
        SceneManager::LoadSceneAsync(c.scene);
        Frames(1);
        const std::string expected =
            c.chapter ? UiText::Format(LoadingCard::ChapterKey, c.language, {{"number", "2"}}) : "";
        EXPECT_EQ(ChapterLine(), expected);
        if (c.chapter) {
            // The expected text comes from the same formatting call that the card is measured
            // against, so these two checks make sure it really holds the number and has no
            // placeholder left.
            EXPECT_NE(expected.find('2'), std::string::npos);
            EXPECT_EQ(expected.find('{'), std::string::npos);
        }
        // Lets the card finish, so the next row starts without one.
        runtime->Simulate(card->shownAtLeast + card->fadeSeconds + 0.1f);
        EXPECT_FALSE(card->Showing());
    }
}

TEST_F(LoadingCardTest, OnlyTheNineChapterScenesHaveAChapterNumber) {
    // A chapter is exactly "GameScene" and one digit from 1 to 9, with case counted. A second
    // digit, a trailing letter or a missing digit gives 0.
    const struct {
        const char* scene;
        int chapter;
    } cases[] = {{"GameScene1", 1},
                 {"GameScene9", 9},
                 {"GameScene10", 0},
                 {"GameScene0", 0},
                 {"GameScene", 0},
                 {"MainMenu", 0},
                 {"Gallery", 0},
                 {"ModeSelection", 0},
                 {"gameScene2", 0},
                 {"GameScene2x", 0},
                 {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(LoadingCard::ChapterOf(c.scene), c.chapter) << c.scene;
}

TEST_F(LoadingCardTest, AFailedLoadTakesTheCardAwayAtOnceForTheNotice) {
    // The number in place of a text name makes this scene fail to load.
    WriteFile("assets/scenes/GameScene2.json", R"({"objects": [{"name": 7}]})");
    SceneManager::LoadSceneAsync("GameScene2");
    EXPECT_TRUE(card->Showing());
    // Three frames are about 0.05 seconds: the card must go without waiting out its shortest time
    // or its fade.
    Frames(3);
    EXPECT_FALSE(card->Showing());
}

}  // namespace
