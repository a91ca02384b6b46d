/*
 * Checks what the chapter scripts take from their common base, with chapter 1's scene as the
 * example: progress and event count on load, the hand-over of controls, the delayed scene load,
 * events past the last one and the closet routine. The tests call the chapter's methods directly
 * and read the effects from the HUD, the ad countdown, the player and the fixture's log of events
 * and started scenes. Frames are stepped by hand, so delays can be checked to within a frame or a
 * fraction of a second.
 */
#include "ChapterFixture.h"

#include "game/framework/SettingsKeys.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::ChapterFixture;

namespace {

class ChapterBaseTest : public ChapterFixture {
protected:
    // The bedroom with its opening cutscene left unplayed, so only the test raises events.
    void LoadQuietChapter() {
        WriteChapter1(/*playOpening=*/false);
        LoadScene("GameScene1");
    }
};

// Only the step-into-closet routine of the base, as the chapters that end in a closet run it.
class ClosetChapter : public GameManager {
public:
    using GameManager::StepIntoCloset;
};

}  // namespace

TEST_F(ChapterBaseTest, ADirectLoadRewritesProgressAndStartsAgainAtEventZero) {
    WriteChapter1(/*playOpening=*/false);
    Settings::SetString(SettingsKeys::GameProgress, "GameScene4");
    // Hidden by hand, so finding it active after the load shows that the scene's start turned it
    // on.
    hud->container->SetActive(false);
    LoadScene("GameScene1");
    EXPECT_EQ(Settings::GetString(SettingsKeys::GameProgress), "GameScene1");
    EXPECT_TRUE(hud->container->ActiveSelf()) << "the gameplay controls container is shown";
    GameManager1* first = Chapter();
    ASSERT_NE(first, nullptr);
    // Three events move the index to 3, so the 0 read after the second load cannot be a count that
    // was never raised.
    first->TriggerEvent();
    first->TriggerEvent();
    first->TriggerEvent();
    EXPECT_EQ(first->eventIndex, 3);

    // Continue from the menu, after some other chapter had written its name.
    Settings::SetString(SettingsKeys::GameProgress, "GameScene7");
    LoadScene("GameScene1");
    EXPECT_EQ(Settings::GetString(SettingsKeys::GameProgress), "GameScene1");
    ASSERT_NE(Chapter(), nullptr);
    EXPECT_NE(Chapter(), first) << "Instance is the new scene's script";
    EXPECT_EQ(Chapter()->eventIndex, 0);
    EXPECT_TRUE(PlayerLocked());
}

TEST_F(ChapterBaseTest, ControlsArmsTheCountdownOnlyWhenHandingBackWithTheFlagSet) {
    LoadQuietChapter();
    struct Case {
        const char* what;
        bool flag;
        bool status;
        bool armed;
    };
    const Case cases[] = {
        {"a cutscene hands back, flag set", true, true, true},
        {"a cutscene hands back, flag off", false, true, false},
        {"a cutscene takes over, flag set", true, false, false},
        {"a cutscene takes over, flag off", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No frame runs between here and the checks, so the timer still reads 77 unless Controls
        // itself rewrites it.
        pacing->AdTimer = 77;
        Chapter()->PlayForceTimerAdAtTimelineEnd = c.flag;
        Chapter()->Controls(c.status);
        EXPECT_FLOAT_EQ(pacing->AdTimer, c.armed ? 5.0f : 77.0f);
        // The alpha and the countdown's activity follow the status alone; the flag matters just
        // for the timer's value.
        EXPECT_FLOAT_EQ(hud->Controls->alpha, c.status ? 1.0f : 0.0f);
        EXPECT_EQ(pacing->isActive, c.status);
    }
}

TEST_F(ChapterBaseTest, SceneLoadWaitsItsDelayAndAtLeastOneFrame) {
    struct Case {
        float delay;
        int frames;  // at 60 frames a second
    };
    // With no delay the load starts on the next frame; half a second is 30 frames at 60 a second.
    for (const Case c : {Case{0, 1}, Case{0.5f, 30}}) {
        SCOPED_TRACE(c.delay);
        // Loaded anew for each case, because the case before ended with the chapter's scene
        // replaced. The list is cleared since this load adds GameScene1 to it.
        LoadQuietChapter();
        scenesStarted.clear();
        GameManager1* chapter = Chapter();
        // The name is passed without its prefix: "Scene2" starts the load of GameScene2.
        chapter->SceneLoad("Scene2", c.delay);
        EXPECT_TRUE(scenesStarted.empty()) << "nothing loads inside the call";
        EXPECT_EQ(chapter->Operation(), nullptr);
        int frames = 0;
        while (scenesStarted.empty() && frames < 100) {
            Frames(1);
            ++frames;
        }
        // A delay may end one frame early or late through rounding; without a delay the count must
        // be exactly 1.
        EXPECT_NEAR(frames, c.frames, c.delay > 0 ? 1 : 0);
        EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene2"});
        // Held by shared pointer, so the operation can still be read after the chapter that
        // started it is gone.
        std::shared_ptr<SceneLoadOperation> operation = chapter->Operation();
        ASSERT_NE(operation, nullptr);
        EXPECT_FALSE(operation->IsDone()) << "the load runs in the background";
        Frames(3);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_FALSE(operation->failed);
        EXPECT_EQ(SceneManager::ActiveScene().Name(), "GameScene2");
        EXPECT_EQ(Chapter(), nullptr) << "the old chapter went with its scene";
    }
}

TEST_F(ChapterBaseTest, CallsPastTheLastEventOnlyCountAndClearTheHint) {
    LoadQuietChapter();
    // Ten seconds with no signals keeps the director playing throughout the calls, so a stop or
    // pause caused by one of them would show.
    WriteTimeline("Quiet", 10, Json::array());
    Chapter()->PlayCutscene("Quiet");
    // The player is freed and a hint opened, so that a lock or a cleared hint can be seen as a
    // change.
    Player()->UnlockAll();
    Chapter()->SetHint(0);
    hints->ShowHintRewarded();
    ASSERT_TRUE(hints->HintContainer->Owner().ActiveSelf());
    Frames(2);
    log.clear();

    // Event 9 is the chapter's last, so this starts at the first number past it; five calls log 10
    // to 14 and leave the index at 15.
    Chapter()->eventIndex = 10;
    for (int i = 0; i < 5; ++i) {
        Chapter()->TriggerEvent();
        Frames(1);
    }
    EXPECT_EQ(Chapter()->eventIndex, 15);
    EXPECT_EQ(log, (std::vector<std::string>{"event GameManager1 10", "event GameManager1 11",
                                             "event GameManager1 12", "event GameManager1 13",
                                             "event GameManager1 14"}));
    EXPECT_FALSE(hints->HintContainer->Owner().ActiveSelf()) << "every call clears the hint";
    EXPECT_EQ(Director()->State(), PlayState::Playing);
    EXPECT_FALSE(Dialogue()->IsDialoging());
    EXPECT_TRUE(PlayerFree());
    // A load started with a short delay would not show at once, so a second is given for it to
    // appear.
    runtime->Simulate(1);
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene1"}) << "no scene load";
}

TEST_F(ChapterBaseTest, SteppingIntoAClosetBlacksOutSilencesFreezesAndLoadsTwoSecondsLater) {
    LoadQuietChapter();
    // A freshly loaded chapter has the player locked; without this the lock checked below would
    // prove nothing.
    Player()->UnlockAll();
    SceneObject& black = runtime->CreateObject("Black");
    black.SetActive(false);
    auto& closet = runtime->CreateObject("Closet").AddComponent<ClosetChapter>();
    int silenced = 0;
    bool blackWhenSilenced = false;
    // Starts as the opposite of what is expected, so the check also fails if the callback never
    // runs.
    bool lockedWhenSilenced = true;
    // The routine runs up to its first wait before StartRoutine returns, so the blackout, the
    // silence and the lock can be checked with no frame in between.
    closet.StartRoutine(closet.StepIntoCloset(
        &black,
        [&] {
            ++silenced;
            blackWhenSilenced = black.ActiveSelf();
            lockedWhenSilenced = PlayerLocked();
        },
        "Scene3"));
    EXPECT_TRUE(black.ActiveSelf());
    EXPECT_EQ(silenced, 1);
    EXPECT_TRUE(blackWhenSilenced) << "black first, then the music";
    EXPECT_FALSE(lockedWhenSilenced) << "the music, then the player";
    EXPECT_TRUE(PlayerLocked());

    // The two steps bracket the two-second wait: nothing new has started at 1.9 seconds, and by
    // 2.1 GameScene3 has.
    runtime->Simulate(1.9f);
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene1"});
    runtime->Simulate(0.2f);
    EXPECT_EQ(scenesStarted, (std::vector<std::string>{"GameScene1", "GameScene3"}));
    Frames(3);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "GameScene3");
    EXPECT_EQ(silenced, 1);
}
