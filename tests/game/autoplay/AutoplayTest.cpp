#include <gtest/gtest.h>

#include <sstream>

#include "ads/AdReport.h"
#include "analytics/TrevikAnalytics.h"
#include "game/autoplay/Autoplay.h"
#include "game/dialogue/Lines.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameHints.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ShippedAssetsFixture.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/AppServices.h"

using namespace Dusklore;
using GameTest::ShippedAssetsFixture;

namespace {

// ---- the record forms ----

TEST(AutoplayRecordsTest, EachRecordIsOneLineInItsExactForm) {
    struct Case {
        std::string record;
        std::string expected;
    };
    const Case cases[] = {
        {AutoplayRecords::Scene("GameScene1"), "scene GameScene1"},
        {AutoplayRecords::Line(3, "MOM", "Happy birthday,\nsweetheart."),
         "line 3 MOM: Happy birthday,\\nsweetheart."},
        {AutoplayRecords::Line(0, "SON", "a\r\nb\n\n"), "line 0 SON: a\\r\\nb\\n\\n"},
        {AutoplayRecords::Line(7, "DOLL", ""), "line 7 DOLL: "},
        {AutoplayRecords::Event("GameManager1", 9), "event GameManager1 9"},
        {AutoplayRecords::Hint(0, "Find the doll"), "hint 0 Find the doll"},
        {AutoplayRecords::Hint(4, ""), "hint 4 "},
        {AutoplayRecords::Ad("rewarded", "IS", "shown"), "ad rewarded IS shown"},
        {AutoplayRecords::Analytics("Chapter1 Start"), "analytics Chapter1 Start"},
        {AutoplayRecords::Done(1234, 20.566), "done frames=1234 game_seconds=20.57"},
        {AutoplayRecords::Done(0, 0), "done frames=0 game_seconds=0.00"},
        {AutoplayRecords::Failed("stalled in\nGameScene3"), "failed stalled in\\nGameScene3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record, c.expected);
        EXPECT_EQ(c.record.find('\n'), std::string::npos) << c.record;
    }
}

// ---- the stall detector ----

TEST(StallDetectorTest, StallsOnlyOnceTheLimitPassesWithNoProgress) {
    struct Case {
        double progressAt, now;
        bool stalled;
    };
    const Case cases[] = {
        {0, 0, false},      {0, 119.98, false}, {0, 120, true},
        {10, 129.9, false}, {10, 130, true},    {500, 250, false},
    };
    for (const Case& c : cases) {
        StallDetector d(120);
        d.Progress(c.progressAt);
        EXPECT_EQ(d.Stalled(c.now), c.stalled) << c.progressAt << " " << c.now;
    }
    // Progress moves the clock on; it never counts from the first start.
    StallDetector d(5);
    d.Progress(0);
    d.Progress(4);
    EXPECT_FALSE(d.Stalled(8.5));
    EXPECT_TRUE(d.Stalled(9));
    EXPECT_DOUBLE_EQ(d.SinceProgress(9), 5);
}

// ---- the bot on real scenes ----

class AutoplayRunTest : public ShippedAssetsFixture {
protected:
    // Plays `scene` with a frame budget; the bot is made before the scene loads, as the
    // program makes it.
    int Play(const std::string& scene, AutoplayOptions options, int budget) {
        bot = std::make_unique<Autoplay>(*runtime, std::move(options), &out);
        runtime->LoadSceneNow(scene);
        Engine::HeadlessBackend backend;
        return bot->Run(backend, budget);
    }
    bool Shown(const char* name) {
        Engine::SceneObject* o = runtime->Find(name);
        return o && o->ActiveInHierarchy();
    }
    void TearDown() override {
        bot.reset();
        ShippedAssetsFixture::TearDown();
    }
    std::ostringstream out;
    std::unique_ptr<Autoplay> bot;
};

TEST_F(AutoplayRunTest, PlaysTheTestRoomThroughAndPrintsItsRecordsInOrder) {
    ASSERT_EQ(Play("TestRoom", {}, 3600), 0) << bot->Failure();

    // What a player sees: the letter (the only text in the room), then the room played out.
    const std::vector<std::string>& records = bot->Records();
    ASSERT_EQ(records.size(), 3u) << out.str();
    EXPECT_EQ(records[0], "scene TestRoom");
    EXPECT_EQ(records[1], AutoplayRecords::Line(44, "NOTE", Lines::Cell(0, 44)));
    EXPECT_EQ(records[2].rfind("done frames=", 0), 0u);
    EXPECT_EQ(out.str(), records[0] + "\n" + records[1] + "\n" + records[2] + "\n");

    // Everything in the room was used, in an order the room allows: the bed with empty
    // hands, the letter before the fridge, the meal carried to the table, the closet
    // entered through its door.
    EXPECT_TRUE(Shown("Nightstand/NightLight"));
    EXPECT_TRUE(Shown("DinnerTable/ServedMeal"));
    EXPECT_TRUE(Shown("ClosetLight"));
    EXPECT_EQ(PlayerManager::Instance()->GetItem(), nullptr);
    EXPECT_GT(PlayerManager::Instance()->movement->GetTransform().Position().z, 4.1f);
}

TEST_F(AutoplayRunTest, TheSameSeedPlaysTheSameRunAndAnotherSeedPressesDifferently) {
    auto run = [this](uint64_t seed) {
        TearDown();
        SetUp();
        out.str("");
        AutoplayOptions o;
        o.seed = seed;
        EXPECT_EQ(Play("TestRoom", o, 3600), 0) << bot->Failure();
        const Engine::Vec3 p = PlayerManager::Instance()->movement->GetTransform().Position();
        return out.str() + std::to_string(p.x) + " " + std::to_string(p.z);
    };
    const std::string first = run(7);
    EXPECT_EQ(run(7), first);
    // The bot waits a seeded while before it closes the letter, so the run's length differs.
    EXPECT_NE(run(8), first);
}

TEST_F(AutoplayRunTest, UntilEndsTheRunAsThatSceneStartsLoading) {
    AutoplayOptions o;
    o.until = "TestRoom";
    ASSERT_EQ(Play("TestRoom", o, 100), 0) << bot->Failure();
    EXPECT_EQ(out.str(), "scene TestRoom\ndone frames=0 game_seconds=0.00\n");
}

TEST_F(AutoplayRunTest, EveryWayARunFailsSaysWhyLastAndNeverClaimsDone) {
    // A still room with no player and no story (its silence is a stall), a budget too small
    // for the test room, and a game that quits by itself.
    struct Case {
        const char* name;
        const char* scene;
        double stallSeconds;
        int budget;
        bool quit;
        double endsBy;  // game seconds: a failure is caught as it happens
        const char* reason;
    };
    const Case cases[] = {
        {"stall", "RenderCheck", 3, 100000, false, 3.1,
         "the story stopped advancing: no new record for 3 game seconds in scene RenderCheck"},
        {"budget", "TestRoom", 120, 30, false, 0.51,
         "the budget of 30 frames ran out in scene TestRoom"},
        {"quit", "TestRoom", 120, 100000, true, 0.01,
         "the game quit in scene TestRoom before the run was over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        out.str("");
        AutoplayOptions o;
        o.until = "NoSuchScene";
        o.stallSeconds = c.stallSeconds;
        if (c.quit) {
            bot = std::make_unique<Autoplay>(*runtime, o, &out);
            runtime->LoadSceneNow(c.scene);
            Engine::Application::Quit();
            Engine::HeadlessBackend backend;
            EXPECT_EQ(bot->Run(backend, c.budget), 1);
        } else {
            EXPECT_EQ(Play(c.scene, o, c.budget), 1);
        }
        EXPECT_EQ(bot->Failure(), c.reason);
        EXPECT_LE(Engine::Time::GameTime(), c.endsBy);
        ASSERT_FALSE(bot->Records().empty());
        EXPECT_EQ(bot->Records().back(), std::string("failed ") + c.reason);
        EXPECT_EQ(out.str().find("done"), std::string::npos) << out.str();
        const std::string printed = out.str();
        EXPECT_EQ(printed.substr(printed.rfind('\n', printed.size() - 2) + 1),
                  std::string("failed ") + c.reason + "\n");
    }
}

TEST_F(AutoplayRunTest, RecordsAdOutcomesAnalyticsAndHintsAsTheyHappen) {
    bot = std::make_unique<Autoplay>(*runtime, AutoplayOptions{}, &out);
    TrevikAds::ReportAd("inter", "ADMOB", "shown");
    TrevikAds::ReportAd("inter", "-", "skipped:50_percent");
    TrevikAnalytics::eventLogged.Invoke("Chapter1_Start");
    GameHintManager* hints = GameHintManager::Instance();
    ASSERT_NE(hints, nullptr);
    hints->m_CurrentHintList->push_back({0, "Look under the bed", {}});
    hints->SetHint(0);
    hints->SetHint(3);  // outside the list: the record still comes, with no text
    const std::vector<std::string> expected = {
        "ad inter ADMOB shown", "ad inter - skipped:50_percent", "analytics Chapter1_Start",
        "hint 0 Look under the bed", "hint 3 "};
    EXPECT_EQ(bot->Records(), expected);
    // A bot that is gone hears nothing more.
    bot.reset();
    TrevikAds::ReportAd("inter", "ADMOB", "closed");
}

}  // namespace
