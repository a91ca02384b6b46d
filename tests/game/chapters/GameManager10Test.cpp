/*
 * Plays the ending scene, where timeline signals drive GameManager10: StopTimerAd at 0.2 seconds
 * and End at 1.5, in a cutscene of two. SetUp writes that timeline and scene and leaves saved
 * progress and a running ad countdown behind, so there is something to stop and something to
 * clear. The tests then either let the signals run or call the component's methods directly.
 */
#include "ChapterFixture.h"

#include "game/chapters/GameManager10.h"
#include "game/framework/SettingsKeys.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::ChapterFixture;

namespace {

class EndingTest : public ChapterFixture {
protected:
    void SetUp() override {
        ChapterFixture::SetUp();
        WriteTimeline("Ending", 2,
                      Json::array({Signal(0.2, "GameManager10", "StopTimerAd"),
                                   Signal(1.5, "GameManager10", "End")}));
        WriteScene(
            "GameScene10",
            Json::array(
                {{{"name", "GameManager"}, {"components", {{{"type", "GameManager10"}}}}},
                 {{"name", "Director"},
                  {"components",
                   {{{"type", "TimelinePlayer"},
                     {"fields", {{"timeline", "Timeline/Ending"}, {"playOnStart", true}}}}}}}}));
        // Reached from chapter 9, with the countdown running.
        Settings::SetString(SettingsKeys::GameProgress, "GameScene9");
        pacing->isActive = true;
        pacing->AdTimer = 30;
    }
};

}  // namespace

TEST_F(EndingTest, TheEndingStopsTheCountdownThenClearsProgressAndReturnsToTheMenu) {
    // Unlocked first, so the lock seen afterwards must come from loading the scene.
    Input::SetCursorLock(false);
    LoadScene("GameScene10");
    EXPECT_TRUE(Input::CursorLocked());

    // One second falls between the two signals, so the countdown is already stopped while End has
    // yet to clear the progress.
    runtime->Simulate(1);
    EXPECT_FALSE(pacing->isActive);
    EXPECT_FLOAT_EQ(pacing->AdTimer, pacing->ForceAdTime);
    EXPECT_EQ(Settings::GetString(SettingsKeys::GameProgress), "GameScene9")
        << "left before the end, the game would resume chapter 9";

    // End is due about half a second on, some 30 frames, so 120 leaves room for the load.
    ASSERT_TRUE(PlayUntil([] { return SceneManager::ActiveScene().Name() == "MainMenu"; }, 120));
    EXPECT_FALSE(Settings::HasKey(SettingsKeys::GameProgress));
    EXPECT_EQ(ads.Count("rewarded"), 1);
    EXPECT_EQ(ads.Count("inter"), 0);
    EXPECT_EQ(scenesStarted, (std::vector<std::string>{"GameScene10", "MainMenu"}));
}

TEST_F(EndingTest, EndLoadsTheMainMenuAtOnceNotInTheBackground) {
    LoadScene("GameScene10");
    runtime->FindObjectOfType<GameManager10>()->End();
    EXPECT_FALSE(Settings::HasKey(SettingsKeys::GameProgress));
    EXPECT_EQ(scenesStarted.back(), "MainMenu");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "MainMenu");
}

TEST_F(EndingTest, AStoppedCountdownStartsAgainFromItsFullPeriod) {
    pacing->AdTimer = 2;  // an interstitial was two seconds away
    // A bare object is enough here: StopTimerAd reaches the countdown without the ending scene.
    runtime->CreateObject("Ending").AddComponent<GameManager10>().StopTimerAd();
    runtime->Simulate(10);
    EXPECT_EQ(ads.Count("inter"), 0);
    EXPECT_FLOAT_EQ(pacing->AdTimer, pacing->ForceAdTime);

    pacing->Activate(true);
    runtime->Simulate(10);
    // The ten seconds come off the full period, not off the 2 the timer held when it was stopped.
    EXPECT_NEAR(pacing->AdTimer, pacing->ForceAdTime - 10, 0.1);
    EXPECT_FALSE(pacing->TimerPanel->ActiveSelf());
    EXPECT_EQ(ads.Count("inter"), 0);
}
