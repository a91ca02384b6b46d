// Chapter 6 as shipped: the copy of his room, Pella on the bed and the closet that opens by
// itself, played headless through the autoplay with the real scene, cutscenes and lines.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager6.h"
#include "game/player/GameControllerModeManager.h"
#include "game/world/InteractObject.h"
#include "game/world/TriggerCol.h"
#include "platform/nav/NavIndicator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

using namespace Engine;
using namespace Dusklore;

namespace {

// What the story looked like as each event was about to run.
struct Moment {
    int index = 0;
    bool locked = false;
    // False both when there is no player and when he is hidden, for instance by a cutscene.
    bool playerShown = false;
    bool dollShown = false;
    Vec3 body{0, 0, 0};
    int armedVolumes = 0;  // trigger volumes that could still fire, the one firing now excluded
    double at = 0;         // game seconds
};

// Records a Moment beside each entry the fixture adds to events. Both lists start empty, so
// moments[i] belongs to event i as long as a test clears them together.
class GameScene6Test : public GameTest::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The listener runs before the event's own effects, so a Moment shows what led up to the
        // event. The id is kept because TearDown needs it to remove the listener.
        momentListener_ = GameManager::StoryEvent.AddListener([this](std::string, int index) {
            Moment m;
            m.index = index;
            m.locked = Locked();
            m.playerShown = Player() && Player()->Owner().ActiveInHierarchy();
            m.dollShown = Object("Pella")->ActiveInHierarchy();
            if (Player()) m.body = Player()->movement->GetTransform().Position();
            // Counts a volume only if it is active, enabled and not yet triggered. The one firing
            // now already reads as triggered, so it drops out.
            for (TriggerCol* t : runtime->FindObjectsOfType<TriggerCol>())
                if (t->Owner().ActiveInHierarchy() && t->IsActiveAndEnabled() && !t->Triggered())
                    ++m.armedVolumes;
            m.at = Time::GameTime();
            moments.push_back(m);
        });
    }
    void TearDown() override {
        // Removed before the fixture is torn down: StoryEvent is static, while the listener uses
        // this test's members and its runtime.
        GameManager::StoryEvent.RemoveListener(momentListener_);
        StoryFixture::TearDown();
    }

    GameManager6* Chapter() { return GameManager6::Instance.Get(); }
    int Events() const { return static_cast<int>(events.size()); }
    // Looked up afresh at each call, so it follows the scene now loaded rather than one from an
    // earlier case.
    Image* BlackImage() { return Object("Black")->GetComponent<Image>(); }

    void StartBot(uint64_t seed, const std::string& mode = "first") {
        // This overload hides the fixture's StartBot, so the base call has to be qualified. It
        // only sets the bot going on this chapter; BotUntil or bot->Run plays it.
        StoryFixture::StartBot("GameScene6", "GameScene7", seed, mode);
    }

    std::vector<Moment> moments;

private:
    int momentListener_ = 0;
};

std::vector<std::string> ExpectedStory() {
    const std::pair<int, std::pair<int, int>> table[] = {{0, {146, 147}}, {1, {0, -1}},
                                                         {2, {148, 153}}, {3, {154, 159}},
                                                         {4, {160, 163}}, {5, {0, -1}}};
    std::vector<std::string> out;
    for (const auto& [event, lines] : table) {
        out.push_back("event GameManager6 " + std::to_string(event));
        for (int id = lines.first; id <= lines.second; ++id)
            out.push_back("line " + std::to_string(id));
    }
    return out;
}

bool SameColor(const Color& a, const Color& b) {
    // The length covers alpha as well as the three colours, so black at alpha 0.4 is 0.6 away from
    // opaque black and does not count as the same.
    return glm::length(a - b) < 1e-5f;
}

}  // namespace

TEST_F(GameScene6Test, TheRoomLoadsCleanlyWithTheOpeningRunningAndPellaNotYetThere) {
    LoadChapter("GameScene6");
    EXPECT_EQ(loadMessages, "");
    ASSERT_NE(Chapter(), nullptr);
    ASSERT_TRUE(Chapter()->black);
    ASSERT_TRUE(Chapter()->music);
    ASSERT_TRUE(Chapter()->doll);
    ASSERT_NE(Chapter()->director->timeline, nullptr);
    EXPECT_EQ(Chapter()->director->timeline->path, "Timeline/Scene9");
    EXPECT_EQ(Chapter()->director->State(), PlayState::Playing);
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(Object("Pella")->ActiveSelf()) << "she is on the bed only once he turns round";
    EXPECT_FALSE(Chapter()->black->ActiveSelf());
    ASSERT_NE(BlackImage(), nullptr);
    // If the scene already had opaque black here, the "as authored" case further down would prove
    // nothing.
    EXPECT_FALSE(SameColor(BlackImage()->color, Color{0, 0, 0, 1})) << "authored in another colour";
    Frames(10);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->Owner().name, "CutsceneCamera");
}

TEST_F(GameScene6Test, EveryHintPointsAtWhereItSendsHim) {
    LoadChapter("GameScene6");
    const HintList& list = *Object("GameManager")->GetComponent<GameHints>()->m_Hints;
    // 1 is the chapter's own (after Pella's last word); the opening sets 0 for the doll.
    const std::pair<int, const char*> targets[] = {{0, "Pella"}, {1, "TriggerCloset"}};
    for (const auto& [id, target] : targets) {
        SCOPED_TRACE("hint " + std::to_string(id));
        // Has to stop the test before the list is indexed, since an id past its end would read
        // outside it.
        ASSERT_LT(id, static_cast<int>(list.size()));
        EXPECT_EQ(list[id].Index, id);
        EXPECT_FALSE(list[id].hint.empty());
        ASSERT_TRUE(list[id].m_Indicator);
        EXPECT_NE(list[id].m_Indicator->GetComponent<NavIndicator>(), nullptr);
        const Vec3 at = list[id].m_Indicator->GetTransform().Position();
        const Vec3 goal = Object(target)->GetTransform().Position();
        EXPECT_LT(std::hypot(at.x - goal.x, at.z - goal.z), 0.5f) << "over " << target;
    }
}

TEST_F(GameScene6Test, TheAutoplayPlaysFromHisWakingToChapter7WithEveryEventAndLineInOrder) {
    const int status = Autoplay("GameScene6", "GameScene7", 3);
    ASSERT_EQ(status, 0) << bot->Failure() << "\n" << botOut.str();
    EXPECT_EQ(StoryRecords(), ExpectedStory());
    ASSERT_FALSE(scenesStarted.empty());
    EXPECT_EQ(scenesStarted.back(), "GameScene7");
}

TEST_F(GameScene6Test, TheAutoplayAlsoGetsThroughOverTheShoulder) {
    StartBot(2, "third");
    HeadlessBackend backend;
    ASSERT_EQ(bot->Run(backend, 200000), 0) << bot->Failure() << "\n" << botOut.str();
    EXPECT_EQ(StoryRecords(), ExpectedStory());
    // Checked after the whole run, so the chapter must not have put him back into first person on
    // the way.
    EXPECT_TRUE(GameControllerModeManager::Instance()->IsThirdPerson());
}

// Pella turns up only as the opening ends, the closet is armed only after her last word, and
// the tail of "Scene10" leaves him free to walk to it.
TEST_F(GameScene6Test, PellaWaitsForHimAndTheClosetOnlyOpensTheWayAfterHerLastWord) {
    StartBot(1);
    bool dollDuringOpening = false;
    ASSERT_TRUE(BotUntil([&] {
        // The condition is evaluated again and again as the bot plays, which makes it a watch too:
        // once Pella is seen before the first event, the flag stays set.
        if (Events() == 0 && Object("Pella")->ActiveInHierarchy()) dollDuringOpening = true;
        return Events() == 5 && !Dialogue()->IsDialoging();
    })) << botOut.str();
    // Half a second after her last word he has his own view back while "Scene10" plays out.
    Frames(30);
    EXPECT_TRUE(Player()->Owner().ActiveInHierarchy());
    EXPECT_FALSE(Locked());
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->Owner().name, "Camera") << "his own view";
    EXPECT_EQ(Chapter()->director->timeline->path, "Timeline/Scene10");
    EXPECT_EQ(Chapter()->director->State(), PlayState::Playing);
    EXPECT_TRUE(Object("TriggerCloset")->ActiveInHierarchy()) << "the closet is armed";
    ASSERT_TRUE(BotUntil([&] { return Events() >= 6; })) << botOut.str();
    ASSERT_EQ(moments.size(), 6u);
    EXPECT_FALSE(dollDuringOpening) << "not there while he looks round";
    EXPECT_TRUE(moments[1].dollShown);
    // The two events he brings about by walking: 1 at the doll and 5 at the closet. He must be
    // visible and free at both.
    for (int i : {1, 5}) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_TRUE(moments[i].playerShown);
        EXPECT_FALSE(moments[i].locked) << "he walked up to it himself";
    }
    EXPECT_FALSE(Chapter()->doll->interactable) << "she starts her cutscene once";
    for (const Moment& m : moments) {
        // Checked at every event, so a closet trigger armed before its turn fails here even if he
        // never walked into it.
        EXPECT_EQ(m.armedVolumes, 0) << "a volume was armed early at event " << m.index;
    }
}

// Whatever colour the black screen had, the step into the closet shows it opaque black.
TEST_F(GameScene6Test, TheStepIntoTheClosetTurnsTheScreenOpaqueBlackWhateverItsColour) {
    struct Case {
        const char* name;
        bool authored;
        Color color;
    };
    // The colours differ from opaque black in different ways: clear white in every part, the last
    // one in alpha alone. A step that set only the colour or only the alpha would fail one of
    // them. The first case's colour is never used.
    const Case cases[] = {{"as authored", true, {}},
                          {"clear", false, {1, 1, 1, 0}},
                          {"half grey", false, {0.5f, 0.5f, 0.5f, 0.5f}},
                          {"black, half seen", false, {0, 0, 0, 0.4f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would still hold six events from the first, and its wait
        // for six would end at once.
        events.clear();
        moments.clear();
        StartBot(4);
        // Done after StartBot, so that the colour goes on this case's own scene and not on the one
        // before.
        if (!c.authored) BlackImage()->color = c.color;
        // Right after the step, while the load still waits; the next case's load ends it.
        ASSERT_TRUE(BotUntil([this] { return Events() >= 6; })) << botOut.str();
        EXPECT_TRUE(Chapter()->black->ActiveSelf());
        EXPECT_TRUE(SameColor(BlackImage()->color, Color{0, 0, 0, 1}));
        EXPECT_TRUE(Locked());
        bot.reset();
    }
}

TEST_F(GameScene6Test, TheNextChapterLoadsTwoSecondsAfterTheStepWithTheScreenStillBlack) {
    StartBot(4);
    // Drops anything recorded while the bot was started, so the wait ends only on the next scene
    // and the list below holds that one alone.
    scenesStarted.clear();
    ASSERT_TRUE(BotUntil([this] { return !scenesStarted.empty(); })) << botOut.str();
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene7"});
    ASSERT_EQ(moments.size(), 6u);
    // Counted from the moment event 5 was about to run. The small allowance covers rounding in the
    // summed frame times; only too early a load fails.
    EXPECT_GE(Time::GameTime() - moments[5].at, 2.0 - 1e-3);
    // Held in the closet for those two seconds: he neither slides back out nor drops away.
    EXPECT_LT(glm::distance(Player()->movement->GetTransform().Position(), moments[5].body), 0.05f);
    EXPECT_TRUE(Chapter()->black->ActiveSelf());
    EXPECT_TRUE(SameColor(BlackImage()->color, Color{0, 0, 0, 1}));
    bool musicLeft = false;
    // Goes through all the objects and stays true once the name is met, so the box must be gone,
    // not merely silent or hidden.
    runtime->ForEachObject([&](SceneObject& o) { musicLeft = musicLeft || o.name == "MusicBox"; });
    EXPECT_FALSE(musicLeft) << "the music box went with the step";
}
