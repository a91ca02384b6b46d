// Chapter 5 as shipped: the hollow, the fall, the passage that bends, and the threads that take
// his mother, played headless through the autoplay with the real scene, cutscenes and lines.

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager5.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/GameControllerModeManager.h"
#include "game/world/TriggerCol.h"
#include "platform/nav/NavIndicator.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PostProfileAsset.h"

using namespace Engine;
using namespace Dusklore;

namespace {

// What the story looked like as each event was about to run.
struct Moment {
    int index = 0;
    bool locked = false;
    bool playerShown = false;
    Vec3 body{0, 0, 0};
    std::string cutscene;  // the director's timeline, "" when it has none
    PlayState cutsceneState = PlayState::Stopped;
    int armedVolumes = 0;  // trigger volumes that could still fire, the one firing now excluded
};

class GameScene5Test : public GameTest::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        momentListener_ = GameManager::StoryEvent.AddListener([this](std::string, int index) {
            Moment m;
            m.index = index;
            m.locked = Locked();
            m.playerShown = Player() && Player()->Owner().ActiveInHierarchy();
            if (Player()) m.body = Player()->movement->GetTransform().Position();
            if (GameManager5* c = Chapter()) {
                if (c->director->timeline) m.cutscene = c->director->timeline->path;
                m.cutsceneState = c->director->State();
            }
            for (TriggerCol* t : runtime->FindObjectsOfType<TriggerCol>())
                if (t->Owner().ActiveInHierarchy() && t->IsActiveAndEnabled() && !t->Triggered())
                    ++m.armedVolumes;
            moments.push_back(m);
        });
    }
    void TearDown() override {
        GameManager::StoryEvent.RemoveListener(momentListener_);
        StoryFixture::TearDown();
    }

    GameManager5* Chapter() { return GameManager5::Instance.Get(); }
    int Events() const { return static_cast<int>(events.size()); }

    // Starts the autoplay on the chapter without running it; BotUntil plays it on.
    void StartBot(uint64_t seed, const std::string& mode = "first") {
        StoryFixture::StartBot("GameScene5", "GameScene6", seed, mode);
    }

    std::vector<Moment> moments;

private:
    int momentListener_ = 0;
};

// The chapter's table: each event and the run of lines it shows.
const std::vector<std::pair<int, std::pair<int, int>>> kTable = {
    {0, {119, 121}}, {1, {122, 127}}, {2, {128, 134}},  {3, {0, -1}},
    {4, {0, -1}},    {5, {0, -1}},    {6, {0, -1}},     {7, {0, -1}},
    {8, {0, -1}},    {9, {135, 136}}, {10, {137, 145}}, {11, {0, -1}}};

std::vector<std::string> ExpectedStory() {
    std::vector<std::string> out;
    for (const auto& [event, lines] : kTable) {
        out.push_back("event GameManager5 " + std::to_string(event));
        for (int id = lines.first; id <= lines.second; ++id)
            out.push_back("line " + std::to_string(id));
    }
    return out;
}

}  // namespace

TEST_F(GameScene5Test, TheHollowLoadsCleanlyWithTheOpeningHoldingTheScreen) {
    LoadChapter("GameScene5");
    EXPECT_EQ(loadMessages, "");
    ASSERT_NE(Chapter(), nullptr);
    ASSERT_TRUE(Chapter()->volume);
    ASSERT_TRUE(Chapter()->pro2);
    ASSERT_TRUE(Chapter()->options);
    ASSERT_TRUE(Chapter()->sfxManager);
    ASSERT_NE(Chapter()->director->timeline, nullptr);
    EXPECT_EQ(Chapter()->director->timeline->path, "Timeline/Scene6");
    EXPECT_EQ(Chapter()->director->State(), PlayState::Playing);
    EXPECT_TRUE(Locked());
    Frames(10);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->Owner().name, "CutsceneCamera");
    EXPECT_FALSE(Player()->Owner().ActiveInHierarchy());
}

TEST_F(GameScene5Test, EveryHintPointsAtWhereItSendsHim) {
    LoadChapter("GameScene5");
    auto* hints = Object("GameManager")->GetComponent<GameHints>();
    ASSERT_NE(hints, nullptr);
    const HintList& list = *hints->m_Hints;
    // 1 is the chapter's own (after the fall); the scene sets 0 as the opening hands him
    // the walk, 2 and 3 along the passage.
    const std::pair<int, const char*> targets[] = {
        {0, "TriggerFall"}, {1, "TriggerBend"}, {2, "TriggerEase"}, {3, "TriggerHold"}};
    for (const auto& [id, target] : targets) {
        SCOPED_TRACE("hint " + std::to_string(id));
        ASSERT_LT(id, static_cast<int>(list.size()));
        EXPECT_EQ(list[id].Index, id);
        EXPECT_FALSE(list[id].hint.empty());
        ASSERT_TRUE(list[id].m_Indicator);
        EXPECT_NE(list[id].m_Indicator->GetComponent<NavIndicator>(), nullptr);
        const Vec3 at = list[id].m_Indicator->GetTransform().Position();
        const Vec3 goal = Object(target)->GetTransform().Position();
        EXPECT_LT(std::hypot(at.x - goal.x, at.z - goal.z), 0.5f) << "over " << target;
        EXPECT_LT(std::fabs(at.y - goal.y), 1.5f) << "on the level of " << target;
    }
}

TEST_F(GameScene5Test, TheAutoplayPlaysFromTheDropToChapter6WithEveryEventAndLineInOrder) {
    const int status = Autoplay("GameScene5", "GameScene6", 3);
    ASSERT_EQ(status, 0) << bot->Failure() << "\n" << botOut.str();
    EXPECT_EQ(StoryRecords(), ExpectedStory());
    // Every hint set on the way is one of the scene's, so it has a text to show.
    for (const std::string& r : bot->Records()) {
        if (r.rfind("hint ", 0) != 0) continue;
        const size_t text = r.find(' ', 5);
        EXPECT_TRUE(text != std::string::npos && text + 1 < r.size()) << r;
    }
    ASSERT_FALSE(scenesStarted.empty());
    EXPECT_EQ(scenesStarted.back(), "GameScene6");
}

TEST_F(GameScene5Test, TheAutoplayAlsoGetsThroughOverTheShoulder) {
    StartBot(4, "third");
    HeadlessBackend backend;
    ASSERT_EQ(bot->Run(backend, 200000), 0) << bot->Failure() << "\n" << botOut.str();
    EXPECT_EQ(StoryRecords(), ExpectedStory());
    EXPECT_TRUE(GameControllerModeManager::Instance()->IsThirdPerson());
}

// The opening and "Scene7" run on while he walks, so neither may hide or hold him; once the
// passage holds him (event 6) the rest must come without his moving at all.
TEST_F(GameScene5Test, HeWalksFreeThroughTheFallAndTheBendUntilThePassageHoldsHim) {
    StartBot(2);
    // Half a second after the last stop of the opening he has his own view back, while the
    // opening plays on around him.
    ASSERT_TRUE(BotUntil([this] { return Events() == 3 && !Dialogue()->IsDialoging(); }))
        << botOut.str();
    // He was put at the arranged place while the opening still hid him.
    Frames(4);
    const Vec3 arranged = Object("ArrangePoint")->GetTransform().Position();
    EXPECT_LT(glm::distance(Player()->movement->GetTransform().Position(), arranged), 0.3f);
    Frames(26);
    EXPECT_TRUE(Player()->Owner().ActiveInHierarchy());
    EXPECT_FALSE(Locked());
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->Owner().name, "Camera") << "his own view";
    EXPECT_EQ(Chapter()->director->timeline->path, "Timeline/Scene6");
    EXPECT_EQ(Chapter()->director->State(), PlayState::Playing);
    ASSERT_TRUE(BotUntil([this] { return Events() >= 10; })) << botOut.str();
    ASSERT_GE(moments.size(), 10u);
    for (int i : {3, 4, 5, 6}) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_TRUE(moments[i].playerShown);
        EXPECT_FALSE(moments[i].locked);
    }
    EXPECT_GT(moments[3].body.y, -0.5f) << "the boards give way under him on the walk";
    EXPECT_LT(moments[4].body.y, -5.5f) << "he reaches the passage from the pit floor";
    for (int i : {7, 8}) {
        EXPECT_TRUE(moments[i].locked);
        EXPECT_LT(glm::distance(moments[i].body, moments[6].body), 0.05f)
            << "held still at event " << i;
    }
    EXPECT_EQ(moments[7].cutscene, "Timeline/Scene7");
    EXPECT_EQ(moments[7].cutsceneState, PlayState::Playing) << "the hold lets the bend go on";
    EXPECT_EQ(moments[9].cutscene, "Timeline/Scene8");
    for (const Moment& m : moments) {
        EXPECT_EQ(m.armedVolumes, 0) << "a volume was armed early at event " << m.index;
    }
}

// Events 5 and 7 put back the filter he picked in the options, read when they run: the one he
// started with, or one he switched to with the options key during the stretch; the plain
// one (0) is a choice like the others.
TEST_F(GameScene5Test, EventsFiveAndSevenGiveBackTheFilterHeChose) {
    struct Case {
        int start;
        int pressesAfterFive;
        int atSeven;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {3, 1, 0}, {1, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("filter " + std::to_string(c.start) + ", " +
                     std::to_string(c.pressesAfterFive) + " presses of 5");
        events.clear();
        moments.clear();
        Settings::SetInt(SettingsKeys::Filter, c.start);
        StartBot(5);
        std::map<int, std::shared_ptr<PostProfileAsset>> after;
        int pressed = 0;
        auto watch = [&] {
            const int done = Events();
            if (done > 0 && !after.count(done - 1)) after[done - 1] = Chapter()->volume->Profile();
            if (done == 6 && pressed < c.pressesAfterFive && Time::FrameCount() % 2 == 0) {
                Script().Now().Tap(KeyCode::Alpha5);
                ++pressed;
            }
        };
        ASSERT_TRUE(BotUntil([this] { return Events() >= 8; }, watch)) << botOut.str();
        watch();
        auto filter = [](int n) {
            return Resources::Load<PostProfileAsset>("PostProfiles/Filter" + std::to_string(n));
        };
        const auto distorted = Chapter()->pro2;
        ASSERT_NE(distorted, filter(c.start));
        EXPECT_EQ(after[4], distorted);
        EXPECT_EQ(after[5], filter(c.start));
        EXPECT_EQ(after[6], distorted);
        EXPECT_EQ(after[7], filter(c.atSeven));
        EXPECT_EQ(Settings::GetInt(SettingsKeys::Filter, -1), c.atSeven);
        bot.reset();
    }
}
