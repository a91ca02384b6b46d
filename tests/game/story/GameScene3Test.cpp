// Chapter 3 as shipped: the fog forest, the cat's cutscene and the kid's, played through the
// input layer.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager3.h"
#include "game/player/GameControllerModeManager.h"
#include "game/world/InteractObject.h"
#include "platform/nav/NavIndicator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::StoryFixture;

namespace {

class GameScene3Test : public StoryFixture {
protected:
    GameManager3* Chapter() { return GameManager3::Instance.Get(); }
    TimelinePlayer* Director() { return Chapter()->director.Get(); }
    static std::string MainCamera() {
        Camera* c = Camera::Main();
        return c ? c->Owner().name : std::string("none");
    }
    static float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // The HUD's controls are shown and usable (a cutscene has called Controls(true)).
    static bool HudShown() {
        GameControlManager* hud = GameControlManager::Instance();
        return hud && !hud->isTimelinePlaying && hud->Controls->alpha == 1.0f &&
               hud->Controls->interactable;
    }
};

// The records of a run as (kind, rest): "event GameManager3 2" -> ("event", "GameManager3 2").
std::vector<std::pair<std::string, std::string>> Split(const std::vector<std::string>& records) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& r : records) {
        const size_t space = r.find(' ');
        out.emplace_back(r.substr(0, space), space == std::string::npos ? "" : r.substr(space + 1));
    }
    return out;
}

}  // namespace

TEST_F(GameScene3Test, TheForestLoadsCleanlyWithEveryHintPointingAtItsTarget) {
    LoadChapter("GameScene3");
    EXPECT_EQ(loadMessages, "");
    ASSERT_NE(Chapter(), nullptr);
    for (const auto* ref :
         {&Chapter()->closet, &Chapter()->trigger, &Chapter()->black, &Chapter()->music})
        EXPECT_TRUE(*ref);
    ASSERT_TRUE(Chapter()->cat);
    EXPECT_TRUE(Chapter()->cat->interactable) << "the cat can be talked to from the start";
    ASSERT_NE(Director()->timeline, nullptr);
    EXPECT_EQ(Director()->timeline->path, "Timeline/Scene4");
    EXPECT_EQ(Director()->State(), PlayState::Stopped)
        << "the cat starts the cutscene, not the scene";

    // What later events switch on is hidden until then.
    EXPECT_FALSE(Chapter()->closet->ActiveSelf());
    EXPECT_FALSE(Chapter()->trigger->ActiveSelf());
    EXPECT_FALSE(Object("ClosetEnter")->ActiveSelf());
    EXPECT_FALSE(Chapter()->black->ActiveSelf());

    // Arriving sets the hint to find the cat; the script's own hint (1) points into the closet.
    GameHintManager* hints = GameHintManager::Instance();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->CurrentHintId(), 0);
    const HintList& list = *Chapter()->GetComponent<GameHints>()->m_Hints;
    ASSERT_EQ(list.size(), 2u);
    const std::pair<int, SceneObject*> targets[] = {{0, &Chapter()->cat->Owner()},
                                                    {1, Chapter()->closet.Get()}};
    for (const auto& [id, target] : targets) {
        SCOPED_TRACE("hint " + std::to_string(id));
        const GameHintData& entry = list[id];
        EXPECT_FALSE(entry.hint.empty());
        ASSERT_TRUE(entry.m_Indicator);
        EXPECT_NE(entry.m_Indicator->GetComponent<NavIndicator>(), nullptr);
        EXPECT_EQ(entry.m_Indicator->GetTransform().Parent(), &target->GetTransform());
        EXPECT_LT(glm::distance(entry.m_Indicator->GetTransform().Position(),
                                target->GetTransform().Position()),
                  1.6f);
    }

    // The plain filter here is the forest's own fog look.
    PostProcessVolume* volume = Object("PP")->GetComponent<PostProcessVolume>();
    ASSERT_NE(volume->profile, nullptr);
    EXPECT_EQ(volume->profile->path, "PostProfiles/ForestFog");
}

TEST_F(GameScene3Test, TheAutoplayPlaysTheForestIntoChapter4WithTheTableInOrder) {
    ASSERT_EQ(Autoplay("GameScene3", "GameScene4", 3), 0) << bot->Failure() << "\n" << botOut.str();

    // Each run of lines follows the event that starts it, once, and in order.
    const std::vector<std::pair<int, int>> runs = {{-1, -1}, {87, 91},   {92, 95}, {96, 103},
                                                   {-1, -1}, {104, 110}, {-1, -1}};
    std::vector<std::string> expected = {"scene GameScene3"}, seen;
    for (int e = 0; e < 7; ++e) {
        expected.push_back("event GameManager3 " + std::to_string(e));
        for (int id = runs[e].first; id >= 0 && id <= runs[e].second; ++id)
            expected.push_back("line " + std::to_string(id));
    }
    expected.push_back("scene GameScene4");
    for (const auto& [kind, rest] : Split(bot->Records())) {
        if (kind == "event" || kind == "scene") seen.push_back(kind + " " + rest);
        if (kind == "line") seen.push_back("line " + rest.substr(0, rest.find(' ')));
    }
    EXPECT_EQ(seen, expected) << botOut.str();
}

TEST_F(GameScene3Test, OverTheShoulderTheAutoplayWalksIntoTheClosetItOnceCircled) {
    // With these seeds the bot once walked round and round the closet two metres off: it
    // steered the body by what the camera, behind and beside it, had straight ahead.
    for (uint64_t seed : {8, 11, 22}) {
        TearDown();
        SetUp();
        StartBot("GameScene3", "GameScene4", seed, "third");
        bool overTheShoulder = false;
        BotUntil([&] { return bot->Finished(); },
                 [&] {
                     if (auto* modes = GameControllerModeManager::Instance())
                         overTheShoulder = overTheShoulder || modes->IsThirdPerson();
                 },
                 60000);
        EXPECT_TRUE(bot->Succeeded()) << "seed " << seed << ": " << bot->Failure();
        EXPECT_TRUE(overTheShoulder) << "seed " << seed;
        EXPECT_EQ(scenesStarted.back(), "GameScene4") << "seed " << seed;
    }
}

TEST_F(GameScene3Test, TheCatStartsTheCutsceneSetOnTheDirectorAndNotAnother) {
    LoadChapter("GameScene3");
    const std::shared_ptr<TimelineAsset> authored = Director()->timeline;
    ASSERT_NE(authored, nullptr);
    InteractObject* cat = Chapter()->cat.Get();
    const Vec3 catOnStump = cat->GetTransform().Position();

    cat->InvokeEvent();  // what the player's interaction does on E
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"GameManager3 0"});
    EXPECT_EQ(Director()->timeline, authored) << "the very asset set on the director in the scene";
    EXPECT_EQ(Director()->State(), PlayState::Playing);
    EXPECT_FALSE(cat->interactable);
    EXPECT_TRUE(Locked());

    // A second use of the cat is ignored.
    cat->InvokeEvent();
    Frames(2);
    EXPECT_EQ(events.size(), 1u);

    // The cutscene has the screen, and by its second stop the cat has left the stump.
    Frames(10);
    EXPECT_EQ(MainCamera(), "CutsceneCamera");
    EXPECT_FALSE(Player()->Owner().ActiveInHierarchy());
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 3; }));
    EXPECT_GT(Flat(cat->GetTransform().Position(), catOnStump), 0.8f);
    EXPECT_LT(cat->GetTransform().Position().y, 0.1f) << "down on the ground";
}

TEST_F(GameScene3Test, EachTriggerVolumeGoesLiveOnlyOnceTheEventBeforeItHasRun) {
    LoadChapter("GameScene3");
    SceneObject* kidTrigger = Chapter()->trigger.Get();
    SceneObject* closetEnter = Object("ClosetEnter");
    Chapter()->cat->InvokeEvent();

    // Through the cat's three stops, her last words included, neither volume can be walked into.
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 4; }));
    EXPECT_TRUE(Dialogue()->IsDialoging());
    EXPECT_FALSE(kidTrigger->ActiveInHierarchy());
    EXPECT_FALSE(closetEnter->ActiveInHierarchy());

    // Her last words hand the clearing back: the closet and the kid's trigger are there.
    ASSERT_TRUE(PlayUntil([this] { return !Dialogue()->IsDialoging(); }));
    Frames(2);
    EXPECT_EQ(Director()->State(), PlayState::Stopped);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(MainCamera(), "Camera");
    EXPECT_TRUE(HudShown()) << "the cutscene handed the controls back";
    EXPECT_TRUE(Chapter()->closet->ActiveInHierarchy());
    EXPECT_TRUE(kidTrigger->ActiveInHierarchy());
    EXPECT_FALSE(closetEnter->ActiveInHierarchy()) << "the closet cannot be entered before the kid";
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 1);

    // Walking into the kid's trigger (here: put where it is) plays his cutscene.
    Player()->movement->UpdatePosAndAngle(kidTrigger->GetTransform().Position() - Vec3(0, 1, 0),
                                          Vec3(0, 190, 0));
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 6; }, 3000));
    ASSERT_NE(Director()->timeline, nullptr);
    EXPECT_EQ(Director()->timeline->path, "Timeline/Scene5");

    // While the kid talks the closet stays shut to him; once he is done the player walks
    // again, with his own view, as the cutscene goes on and opens the closet.
    EXPECT_TRUE(Dialogue()->IsDialoging());
    EXPECT_FALSE(closetEnter->ActiveInHierarchy());
    EXPECT_EQ(MainCamera(), "CutsceneCamera");
    ASSERT_TRUE(PlayUntil([this] { return !Dialogue()->IsDialoging(); }));
    Frames(30);
    EXPECT_EQ(Director()->State(), PlayState::Playing);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(MainCamera(), "Camera");
    EXPECT_TRUE(HudShown());
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 1);
    ASSERT_TRUE(PlayUntil([&] { return closetEnter->ActiveInHierarchy(); }, 600));
    EXPECT_EQ(events.back(), "GameManager3 5") << "nothing ran meanwhile";

    // Stepping in goes dark, silences the music and loads chapter 4.
    Player()->movement->UpdatePosAndAngle(closetEnter->GetTransform().Position() - Vec3(0, 1, 0),
                                          Vec3(0, 190, 0));
    ASSERT_TRUE(PlayUntil([this] { return events.back() == "GameManager3 6"; }, 200));
    Frames(1);
    EXPECT_TRUE(Chapter()->black->ActiveInHierarchy());
    EXPECT_FALSE(Chapter()->music) << "the music is gone with its object";
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(scenesStarted.empty()) << "two seconds in the dark first";
    ASSERT_TRUE(PlayUntil([this] { return !scenesStarted.empty(); }, 200));
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene4"});
}
