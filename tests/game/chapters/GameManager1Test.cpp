/*
 * Runs chapter 1 from its opening cutscene through free play to the load of the next scene.
 * Timeline signals raise events 0 to 7, the bedroom door raises 8 and the closing cutscene 9,
 * while PlayUntil dismisses the dialogue on the way. The fixture's log keeps events and lines in
 * one sequence, so their order can be compared whole. The door test needs PlayOpening first,
 * because the door's trigger must land on event 8.
 */
#include "ChapterFixture.h"

#include <utility>

using namespace Engine;
using namespace Dusklore;
using GameTest::ChapterFixture;

namespace {

class Chapter1Test : public ChapterFixture {
protected:
    void SetUp() override {
        ChapterFixture::SetUp();
        // Authored off, so only event 8 can make the closing cutscene arm the countdown.
        WriteChapter1(/*playOpening=*/true, /*forceAdAtEnd=*/false);
        // Sampled before the event does its work, so an entry shows what the earlier steps left:
        // event 7 still reads locked although it frees the player.
        onEvent = [this](int) {
            lockedAtEvent.push_back(PlayerLocked());
            adTimerAtEvent.push_back(pacing->AdTimer);
        };
    }

    // The opening cutscene from the scene's start to the hand-back of event 7.
    void PlayOpening() {
        LoadScene("GameScene1");
        // eventIndex is the number of the next event, so 8 means event 7 has been raised.
        ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 8; }));
    }

    std::vector<bool> lockedAtEvent;
    std::vector<float> adTimerAtEvent;
};

}  // namespace

TEST_F(Chapter1Test, TheOpeningStopsSevenTimesForItsLinesThenHandsTheRoomBack) {
    PlayOpening();

    const std::pair<int, int> runs[] = {{0, 2},   {3, 5},   {6, 12}, {13, 14},
                                        {15, 15}, {16, 17}, {18, 20}};
    std::vector<std::string> expected;
    for (int e = 0; e < 7; ++e) {
        expected.push_back("event GameManager1 " + std::to_string(e));
        for (int id = runs[e].first; id <= runs[e].second; ++id)
            expected.push_back("line " + Shown(id));
    }
    expected.push_back("event GameManager1 7");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(linesWhileCutsceneRan, 0) << "every line is read with the cutscene paused";
    EXPECT_EQ(lockedAtEvent, std::vector<bool>(8, true)) << "locked from the start to event 7";

    EXPECT_EQ(Director()->State(), PlayState::Stopped);
    EXPECT_TRUE(PlayerFree());
    Vec3 at = Player()->GetTransform().Position();
    EXPECT_NEAR(at.x, 3, 1e-4);
    EXPECT_NEAR(at.z, 4, 1e-4);
    EXPECT_NEAR(Player()->movement->Yaw(), 90, 0.01) << "turned the way the scene arranges";
    EXPECT_EQ(hints->CurrentHintId(), 0);
    EXPECT_TRUE(hints->m_HintButton->Owner().ActiveSelf());
    EXPECT_EQ(analytics.events, std::vector<std::string>{GameTest::kFreePlayHint});

    // The cutscene's Controls(true), authored against the base, reached chapter 1.
    EXPECT_FLOAT_EQ(hud->Controls->alpha, 1);
    EXPECT_TRUE(pacing->isActive);
    // Arming would have set the timer to 5, so a value above 100 means the long period is still
    // counting.
    EXPECT_GT(pacing->AdTimer, 100) << "the flag was off: no short countdown after the opening";
}

TEST_F(Chapter1Test, TheDoorEndsFreePlayAndTheClosingCutsceneLoadsChapter2) {
    PlayOpening();
    hints->ShowHintRewarded();
    ASSERT_TRUE(hints->HintContainer->Owner().ActiveSelf());
    log.clear();

    // The door's action runs TriggerEvent inside this call, so the effects of event 8 are checked
    // before a frame passes.
    runtime->Find("BedroomDoor")->GetComponent<InteractObject>()->InvokeEvent();
    EXPECT_EQ(log, std::vector<std::string>{"event GameManager1 8"});
    EXPECT_TRUE(PlayerLocked());
    EXPECT_FALSE(hints->HintContainer->Owner().ActiveSelf()) << "the event cleared the hint";
    EXPECT_TRUE(Chapter()->PlayForceTimerAdAtTimelineEnd);
    EXPECT_EQ(Director()->State(), PlayState::Playing);
    ASSERT_NE(Director()->timeline, nullptr);
    EXPECT_EQ(Director()->timeline->path, "Timeline/Scene2");
    Frames(2);
    EXPECT_FLOAT_EQ(hud->Controls->alpha, 0) << "the closing cutscene took the screen";
    EXPECT_FALSE(pacing->isActive);

    ASSERT_TRUE(PlayUntil([] { return SceneManager::ActiveScene().Name() == "GameScene2"; }, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"event GameManager1 8", "event GameManager1 9"}));
    ASSERT_EQ(adTimerAtEvent.size(), 10u);
    // Both closing signals sit at 0.5 seconds with Controls(true) listed before TriggerEvent, so
    // the timer already holds 5 when event 9 is sampled.
    EXPECT_FLOAT_EQ(adTimerAtEvent[9], 5) << "the closing hand-back armed the countdown";
    EXPECT_EQ(scenesStarted, (std::vector<std::string>{"GameScene1", "GameScene2"}));
    EXPECT_EQ(Chapter(), nullptr);
    EXPECT_EQ(analytics.events.size(), 1u) << "no other hint was set";
}
