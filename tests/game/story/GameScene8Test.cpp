// Chapter 8 as shipped: Pella at the big door, the hall of closets, the long cutscene with its
// two gaps of free play and the last closet, played through the input layer.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager8.h"
#include "game/player/GameControlManager.h"
#include "game/player/WatchAdController.h"
#include "game/world/InteractObject.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavIndicator.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::StoryFixture;

namespace {

class GameScene8Test : public StoryFixture {
protected:
    GameManager8* Chapter() { return GameManager8::Instance.Get(); }
    TimelinePlayer* Director() { return Chapter()->director.Get(); }
    static std::string MainCamera() {
        Camera* c = Camera::Main();
        return c ? c->Owner().name : std::string("none");
    }
    Vec3 Body() { return Player()->movement->GetTransform().Position(); }

    // Pella's words, then the big door: the cutscene runs up to the first gap (event 8 run).
    void PlayToFirstGap() {
        LoadChapter("GameScene8");
        Chapter()->doll->InvokeEvent();
        ASSERT_TRUE(PlayUntil([this] { return Chapter()->door->interactable; }));
        Chapter()->door->InvokeEvent();
        ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 9; }, 4000));
    }

    // Puts the boy inside a trigger volume and steps until the volume has raised its event;
    // returns false if it never does.
    bool WalkInto(SceneObject& volume) {
        const int before = Chapter()->eventIndex;
        const Vec3 p = volume.GetTransform().Position();
        Player()->movement->UpdatePosAndAngle({p.x, 0, p.z}, {0, Player()->movement->Yaw(), 0});
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            if (Chapter()->eventIndex != before) return true;
        }
        return false;
    }

    // A gap of free play inside the paused cutscene: the boy is back, the cutscene stands.
    void ExpectGap(double pausedAt, SceneObject& volume, int hint) {
        EXPECT_EQ(Director()->State(), PlayState::Paused);
        EXPECT_DOUBLE_EQ(Director()->Time(), pausedAt);
        EXPECT_TRUE(Player()->Owner().ActiveInHierarchy()) << "the cutscene gives the boy back";
        EXPECT_FALSE(Locked());
        EXPECT_EQ(MainCamera(), "Camera") << "his own view draws";
        EXPECT_TRUE(volume.ActiveInHierarchy());
        EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), hint);
        EXPECT_FALSE(GameControlManager::Instance()->isTimelinePlaying) << "the controls are back";

        // He can walk about, and the cutscene waits for him however long he takes.
        const Vec3 from = Body();
        Script().Now().HoldAxis("Vertical", 1.0f, 40);
        Frames(60);
        EXPECT_GT(glm::distance(from, Body()), 0.5f);
        EXPECT_EQ(Director()->State(), PlayState::Paused);
        EXPECT_DOUBLE_EQ(Director()->Time(), pausedAt);
    }

    // Walking into the volume lets the cutscene go on from the very moment it stood at, and
    // takes the boy away again.
    void ExpectResumeFrom(double pausedAt, SceneObject& volume) {
        ASSERT_TRUE(WalkInto(volume));
        EXPECT_EQ(Director()->State(), PlayState::Playing);
        EXPECT_DOUBLE_EQ(Director()->Time(), pausedAt) << "resumed, not restarted or skipped";
        EXPECT_TRUE(Locked());
        Frames(2);
        EXPECT_NEAR(Director()->Time(), pausedAt + 2.0 / 60.0, 1e-3);
        EXPECT_FALSE(Player()->Owner().ActiveInHierarchy()) << "hidden again while it plays";
        EXPECT_EQ(MainCamera(), "CutsceneCamera");
    }
};

// Only the kind and the first word of each record: "line 170 SON: ..." -> "line 170".
std::vector<std::string> Story(const std::vector<std::string>& records) {
    std::vector<std::string> out;
    for (const std::string& r : records) {
        const size_t space = r.find(' ');
        const std::string kind = r.substr(0, space);
        if (kind == "event" || kind == "scene") out.push_back(r);
        if (kind == "line" || kind == "hint") out.push_back(r.substr(0, r.find(' ', space + 1)));
    }
    return out;
}

}  // namespace

TEST_F(GameScene8Test, TheHallLoadsCleanlyWithEveryHintPointingAtItsTarget) {
    LoadChapter("GameScene8");
    EXPECT_EQ(loadMessages, "");
    ASSERT_NE(Chapter(), nullptr);
    for (const auto* ref :
         {&Chapter()->trigger2, &Chapter()->trigger3, &Chapter()->doll2, &Chapter()->doll3}) {
        ASSERT_TRUE(*ref);
        EXPECT_FALSE((*ref)->ActiveSelf()) << (*ref)->name << " waits for its event";
    }
    ASSERT_TRUE(Chapter()->doll);
    EXPECT_TRUE(Chapter()->doll->interactable) << "Pella can be talked to from the start";
    EXPECT_FALSE(Chapter()->door->interactable);
    EXPECT_FALSE(Chapter()->closet->interactable);
    ASSERT_TRUE(Chapter()->doorAnim);
    EXPECT_EQ(Chapter()->doorAnim->CurrentState(), "Closed");
    EXPECT_EQ(Director()->State(), PlayState::Stopped);
    // Arranged at the start, he faces Pella with her in reach.
    Frames(3);
    EXPECT_EQ(Player()->interact->SelectingObject(), Chapter()->doll.Get());

    GameHintManager* hints = GameHintManager::Instance();
    EXPECT_EQ(hints->CurrentHintId(), 0);
    const HintList& list = *Chapter()->GetComponent<GameHints>()->m_Hints;
    ASSERT_EQ(list.size(), 5u);
    const std::pair<int, SceneObject*> targets[] = {{0, &Chapter()->doll->Owner()},
                                                    {1, &Chapter()->door->Owner()},
                                                    {2, Object("HallLamp")},
                                                    {3, Chapter()->trigger3.Get()},
                                                    {4, &Chapter()->closet->Owner()}};
    for (const auto& [id, target] : targets) {
        SCOPED_TRACE("hint " + std::to_string(id));
        const GameHintData& entry = list[id];
        EXPECT_EQ(entry.Index, id);
        EXPECT_FALSE(entry.hint.empty());
        ASSERT_TRUE(entry.m_Indicator);
        EXPECT_NE(entry.m_Indicator->GetComponent<NavIndicator>(), nullptr);
        const Vec3 a = entry.m_Indicator->GetTransform().Position();
        const Vec3 b = target->GetTransform().Position();
        EXPECT_LT(std::hypot(a.x - b.x, a.z - b.z), 0.5f);
    }
    // The lamp's hint leads into the volume in front of it.
    const Vec3 lamp = Object("HallLamp")->GetTransform().Position();
    const Vec3 volume = Chapter()->trigger2->GetTransform().Position();
    EXPECT_LT(std::hypot(lamp.x - volume.x, lamp.z - volume.z), 2.0f);

    PostProcessVolume* pp = Object("PP")->GetComponent<PostProcessVolume>();
    ASSERT_NE(pp->profile, nullptr);
    EXPECT_EQ(pp->profile->path, "PostProfiles/Hall");
}

TEST_F(GameScene8Test, TheAutoplayPlaysTheHallIntoChapter9WithTheTableInOrder) {
    LogCapture capture;
    ASSERT_EQ(Autoplay("GameScene8", "GameScene9", 3), 0) << bot->Failure() << "\n" << botOut.str();
    // Each event is followed by the lines it shows and the hint it sets.
    const std::vector<std::pair<std::pair<int, int>, int>> rows = {
        {{165, 169}, 1},  {{-1, -1}, -1},   {{170, 171}, -1}, {{172, 173}, -1},
        {{174, 175}, -1}, {{176, 179}, -1}, {{180, 183}, -1}, {{184, 184}, -1},
        {{-1, -1}, 2},    {{-1, -1}, -1},   {{185, 185}, -1}, {{-1, -1}, 3},
        {{-1, -1}, -1},   {{186, 188}, -1}, {{189, 189}, 4},  {{-1, -1}, -1}};
    std::vector<std::string> expected = {"scene GameScene8", "hint 0"};
    for (size_t e = 0; e < rows.size(); ++e) {
        expected.push_back("event GameManager8 " + std::to_string(e));
        for (int id = rows[e].first.first; id >= 0 && id <= rows[e].first.second; ++id)
            expected.push_back("line " + std::to_string(id));
        if (rows[e].second >= 0) expected.push_back("hint " + std::to_string(rows[e].second));
    }
    expected.push_back("scene GameScene9");
    EXPECT_EQ(Story(bot->Records()), expected) << botOut.str();
    EXPECT_EQ(capture.Count(LogLevel::Error) + capture.Count(LogLevel::Warning), 0)
        << "no target of the cutscene or of an action is missing";
}

TEST_F(GameScene8Test, EachGapLetsTheBoyWalkAndTheCutsceneGoesOnFromWhereItStood) {
    PlayToFirstGap();
    EXPECT_FALSE(Chapter()->doll) << "Pella stayed behind at the door and is gone";
    const double firstGap = Director()->Time();
    EXPECT_GT(firstGap, 5.0);
    ExpectGap(firstGap, *Chapter()->trigger2, 2);
    ExpectResumeFrom(firstGap, *Chapter()->trigger2);

    // The lamp is lit and the threads are gone by the villain's line; then the second gap,
    // with the big door held open.
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 12; }, 4000));
    EXPECT_TRUE(Object("HallLamp")->GetTransform().Find("Lit")->Owner().ActiveSelf());
    EXPECT_FALSE(Object("Threads")->ActiveSelf());
    const double secondGap = Director()->Time();
    EXPECT_GT(secondGap, firstGap);
    ExpectGap(secondGap, *Chapter()->trigger3, 3);
    EXPECT_EQ(Chapter()->doorAnim->CurrentState(), "StayOpen");
    ExpectResumeFrom(secondGap, *Chapter()->trigger3);

    // Two more stops and the hand-back beside Pella and the last closet.
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->closet->interactable; }, 4000));
    Frames(2);
    EXPECT_EQ(Director()->State(), PlayState::Stopped);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(Player()->Owner().ActiveInHierarchy());
    EXPECT_FALSE(Chapter()->doll2) << "the Pella of the doorway is destroyed";
    EXPECT_TRUE(Chapter()->doll3->ActiveSelf());
    EXPECT_TRUE(Chapter()->closet->interactable);
    Frames(5);
    EXPECT_EQ(Player()->interact->SelectingObject(), Chapter()->closet.Get())
        << "handed back facing the last closet, in reach";
    Script().Now().Tap(KeyCode::E);
    Frames(3);
    EXPECT_EQ(events.back(), "GameManager8 15");
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene9"});
}

TEST_F(GameScene8Test, TheCountdownIsLeftAloneByTheHandBackBetweenTheLampAndTheDoor) {
    PlayToFirstGap();
    WatchAdController* pacing = WatchAdController::Instance();
    ASSERT_NE(pacing, nullptr);
    // The first gap came before the flag went off: its hand-back armed the countdown.
    EXPECT_TRUE(Chapter()->PlayForceTimerAdAtTimelineEnd);
    EXPECT_FLOAT_EQ(pacing->AdTimer, 5.0f);

    ASSERT_TRUE(WalkInto(*Chapter()->trigger2));
    EXPECT_FALSE(Chapter()->PlayForceTimerAdAtTimelineEnd);
    pacing->AdTimer = 77;
    // The second gap hands the controls back with the flag off: no countdown from it.
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 12; }, 4000));
    EXPECT_FALSE(GameControlManager::Instance()->isTimelinePlaying);
    EXPECT_FLOAT_EQ(pacing->AdTimer, 77.0f);

    // From the door on the flag is back, and the last hand-back arms the countdown again.
    ASSERT_TRUE(WalkInto(*Chapter()->trigger3));
    EXPECT_TRUE(Chapter()->PlayForceTimerAdAtTimelineEnd);
    EXPECT_FLOAT_EQ(pacing->AdTimer, 77.0f);
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->closet->interactable; }, 4000));
    EXPECT_FLOAT_EQ(pacing->AdTimer, 5.0f);
}
