// Chapter 2 as shipped: the house before dawn, the meal cutscene and the parents' closet,
// played through the scene's own interactables the way a player uses them, and by the
// autoplay from the moment he wakes to the step into the closet.

#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager2.h"
#include "game/framework/SettingsKeys.h"
#include "game/framework/SfxManager.h"
#include "game/menus/Options.h"
#include "game/player/GameControllerModeManager.h"
#include "game/world/InteractObject.h"
#include "game/world/Item.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Settings.h"
#include "platform/nav/NavIndicator.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PostProfileAsset.h"

using namespace Engine;
using namespace Dusklore;

namespace {

const Vec3 kRadioStand{-44.56f, 0, 30.4f};

float Flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A look by the path it was loaded from, so a wrong one reads as its name.
std::string Look(const std::shared_ptr<PostProfileAsset>& profile) {
    return profile ? profile->path : std::string("none");
}

class GameScene2Test : public GameTest::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        lineListener = DialogueSystem::lineShown.AddListener(
            [this](int id, const std::string&, const std::string&) {
                lines.push_back(id);
                GameManager2* c = GameManager2::Instance.Get();
                if (c && c->director && c->director->State() == PlayState::Playing)
                    ++linesWhileCutsceneRan;
            });
        LoadChapter("GameScene2");
        chapter = GameManager2::Instance.Get();
        ASSERT_NE(chapter, nullptr);
        // The chapter as the scene raises it, one use at a time. Events 8 to 10 come from the
        // meal cutscene itself, event 13 from his walk up to the doll at the parents' closet.
        steps = {
            [&] { Press(*chapter->box); },        // 0
            [&] { Press(*chapter->closet); },     // 1
            [&] { Press(*chapter->closet); },     // 2
            [&] { Press(*chapter->door); },       // his door opens
            [&] { Press(*chapter->chair); },      // 3
            [&] { ReadTheNote(); },               // Mom's letter
            [&] { Press(*chapter->food); },       // 4
            [&] { Press(*chapter->stove); },      // 5
            [&] { Press(*chapter->table); },      // 6
            [&] { Press(*chapter->foodTable); },  // 7, then 8 to 10
            [&] { ASSERT_TRUE(PlayUntil([&] { return chapter->eventIndex == 11; })); },
            [&] { Press(*chapter->doorP); },         // the parents' doors
            [&] { Press(*chapter->dollBed); },       // 11
            [&] { Press(*chapter->closet); },        // 12
            [&] { WalkToTheParentsCloset(); },       // 13
            [&] { Press(*chapter->closetParent); },  // 14
            [&] { Press(*chapter->radio1); },        // 15
            [&] { Press(*chapter->radioHolder); },   // 16
            [&] { Press(*chapter->radio2); },        // 17
            [&] { Press(*chapter->closetParent); },  // 18
            [&] { Press(*chapter->radio2); },        // 19
            [&] { Press(*chapter->closetParent); },  // 20
            [&] { Press(*chapter->radio2); },        // 21
            [&] { Press(*chapter->closetParent); },  // 22
            [&] { Press(*chapter->closetParent); },  // 23
        };
    }
    void TearDown() override {
        DialogueSystem::lineShown.RemoveListener(lineListener);
        StoryFixture::TearDown();
    }

    Vec3 Body() { return Player()->movement->GetTransform().Position(); }
    bool Talking() { return Dialogue() && Dialogue()->IsDialoging(); }

    // Uses `io` as the player would once it takes a press: plays on (dismissing lines)
    // until it is switched on and he may interact, then runs its own interaction.
    void Press(InteractObject& io) {
        ASSERT_TRUE(PlayUntil([&] {
            return io.interactable && io.IsActiveAndEnabled() &&
                   Player()->interact->IsInteractable() && !Talking();
        })) << "never usable: "
            << io.Owner().name;
        io.InvokeEvent();
        Frames(1);
    }

    // The next use of the chapter, and all of them up to the event `index` (the next one
    // to be raised).
    void Next() {
        ASSERT_LT(step, steps.size());
        steps[step++]();
    }
    void PlayTo(int index) {
        while (chapter->eventIndex < index && step < steps.size()) {
            Next();
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_EQ(chapter->eventIndex, index);
    }

    void ReadTheNote() {
        Press(*Object("Note")->GetComponent<InteractObject>());
        Frames(40);  // the letter ignores presses for half a second
        Script().Now().Tap(KeyCode::Space);
        Frames(2);
    }

    // His body carried into the volume before the parents' closet, once Pella waits there.
    void WalkToTheParentsCloset() {
        ASSERT_TRUE(PlayUntil([&] {
            return chapter->dollCloset2->ActiveInHierarchy() && !Talking() &&
                   !Player()->movement->MovementLocked();
        }));
        const Vec3 inside = Object("ClosetApproach")->GetTransform().Position();
        Player()->movement->GetTransform().SetPosition({inside.x, 0, inside.z});
        ASSERT_TRUE(PlayUntil([&] { return chapter->eventIndex == 14; }, 200));
    }

    // The bot's records: every event of the chapter once, in order, and each of its lines
    // once (the letter, 44, shown by the note), ending with chapter 3 starting to load.
    void ExpectTheWholeChapter() {
        std::vector<std::string> eventRecords;
        std::map<int, int> shown;
        for (const std::string& r : bot->Records()) {
            if (r.rfind("event ", 0) == 0) eventRecords.push_back(r);
            if (r.rfind("line ", 0) == 0) ++shown[std::stoi(r.substr(5))];
        }
        std::vector<std::string> expected;
        for (int e = 0; e <= 23; ++e) expected.push_back("event GameManager2 " + std::to_string(e));
        EXPECT_EQ(eventRecords, expected);
        for (int id = 21; id <= 86; ++id) EXPECT_EQ(shown[id], 1) << "line " << id;
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.begin()->first, 21);
        EXPECT_EQ(shown.rbegin()->first, 86);
        ASSERT_FALSE(scenesStarted.empty());
        EXPECT_EQ(scenesStarted.back(), "GameScene3");
    }

    GameManager2* chapter = nullptr;
    std::vector<std::function<void()>> steps;
    size_t step = 0;
    std::vector<int> lines;
    int linesWhileCutsceneRan = 0;
    int lineListener = 0;
};

TEST_F(GameScene2Test, TheHouseLoadsCleanlyAndEveryHintPointsAtWhatItIsAbout) {
    EXPECT_EQ(loadMessages, "");
    const std::vector<GameHintData>& hints = *GameHintManager::Instance()->m_CurrentHintList;
    // Each hint, whether the chapter or the scene sets it, with the thing its marker sits at
    // (the parents' room's marker stands just inside their doors).
    const struct {
        int id;
        const char* thing;
        float within;
    } targets[] = {
        {0, "PresentBox", 1.0f},   {1, "Closet", 1.0f},         {2, "Closet", 1.0f},
        {3, "BedroomDoor", 1.0f},  {4, "DollChair", 1.0f},      {5, "Note", 1.0f},
        {6, "Food", 1.0f},         {7, "Stove", 1.0f},          {8, "Stove", 1.0f},
        {9, "KitchenTable", 1.0f}, {10, "MealOnTable", 1.0f},   {11, "ParentsDoor", 1.5f},
        {12, "Closet", 1.0f},      {13, "ParentsCloset", 1.0f}, {14, "DadsRadio", 1.0f},
        {15, "RadioSpot", 1.0f},   {16, "PlacedRadio", 1.0f},   {17, "ParentsCloset", 1.0f}};
    ASSERT_EQ(hints.size(), std::size(targets));
    for (const auto& t : targets) {
        SCOPED_TRACE("hint " + std::to_string(t.id));
        const GameHintData& hint = hints[t.id];
        EXPECT_FALSE(hint.hint.empty());
        ASSERT_TRUE(hint.m_Indicator);
        EXPECT_NE(hint.m_Indicator->GetComponent<NavIndicator>(), nullptr);
        EXPECT_FALSE(hint.m_Indicator->ActiveSelf()) << "markers show only once a hint is revealed";
        const Vec3 at = hint.m_Indicator->GetTransform().Position();
        const Vec3 thing = Object(t.thing)->GetTransform().Position();
        EXPECT_LT(Flat(at, thing), t.within) << t.thing;
        EXPECT_LT(std::fabs(at.y - thing.y), 1.5f) << t.thing << " is on another floor";
    }
}

TEST_F(GameScene2Test, TheAutoplayPlaysFromWakingUpToTheStepIntoTheParentsCloset) {
    ASSERT_EQ(Autoplay("GameScene2", "GameScene3", 3), 0) << botOut.str();
    ExpectTheWholeChapter();
}

// Over the shoulder the camera sits behind him and reaches further: the house must still
// lead him through, doorways and stairs included. The bot picks the view with the HUD's
// view button, as a player would.
TEST_F(GameScene2Test, TheAutoplayPlaysItOverTheShoulderToo) {
    Dusklore::AutoplayOptions options;
    options.until = "GameScene3";
    options.mode = "third";
    options.seed = 4;
    bot = std::make_unique<Dusklore::Autoplay>(*runtime, options, &botOut);
    runtime->LoadSceneNow("GameScene2");
    HeadlessBackend backend;
    ASSERT_EQ(bot->Run(backend, 200000), 0) << botOut.str();
    EXPECT_TRUE(GameControllerModeManager::Instance()->IsThirdPerson());
    ExpectTheWholeChapter();
}

TEST_F(GameScene2Test, TheMealCutsceneStopsThreeTimesForItsLinesAndHandsBackAtTheFootOfTheStairs) {
    PlayTo(7);
    SceneObject* stew = Object("TableStew");
    SceneObject* camera = Object("CutsceneCamera");
    const Vec3 cameraStart = camera->GetTransform().Position();
    EXPECT_TRUE(stew->ActiveInHierarchy()) << "the warm meal is on the table";
    events.clear();
    lines.clear();
    Next();
    ASSERT_EQ(events, std::vector<std::string>{"GameManager2 7"});
    ASSERT_NE(chapter->director->timeline, nullptr);
    EXPECT_EQ(chapter->director->timeline->path, "Timeline/Scene3");
    Frames(3);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::Main()->Owner().name, "CutsceneCamera");
    EXPECT_FALSE(Player()->Owner().ActiveInHierarchy()) << "his body is put away";

    bool stewGoneAtTen = false;
    const int listener = GameManager::StoryEvent.AddListener([&](std::string, int index) {
        if (index == 10) stewGoneAtTen = !stew->ActiveInHierarchy();
    });
    ASSERT_TRUE(PlayUntil([&] { return chapter->eventIndex == 11 && !Talking(); }));
    GameManager::StoryEvent.RemoveListener(listener);

    EXPECT_EQ(events, (std::vector<std::string>{"GameManager2 7", "GameManager2 8",
                                                "GameManager2 9", "GameManager2 10"}));
    std::vector<int> expectedLines;
    for (int id = 45; id <= 57; ++id) expectedLines.push_back(id);
    EXPECT_EQ(lines, expectedLines);
    EXPECT_EQ(linesWhileCutsceneRan, 0) << "every line is read with the cutscene held";
    EXPECT_TRUE(stewGoneAtTen) << "the plate is empty when he looks down at it";
    EXPECT_FALSE(chapter->foodTable->interactable);
    EXPECT_NE(camera->GetTransform().Position(), cameraStart)
        << "the camera rode through the kitchen";

    // Handed back: the cutscene is over and he stands at the foot of the stairs, free, with
    // the parents' doors to use.
    Frames(2);
    EXPECT_EQ(chapter->director->State(), PlayState::Stopped);
    EXPECT_TRUE(Player()->Owner().ActiveInHierarchy());
    EXPECT_EQ(Camera::Main()->Owner().name, "Camera");
    EXPECT_FALSE(Player()->movement->MovementLocked());
    const Vec3 foot = Object("Flight")->GetTransform().Position();
    EXPECT_LT(std::fabs(Body().x - foot.x), 0.4f) << "in line with the stairs";
    EXPECT_GT(foot.z - Body().z, 0.5f) << "in the kitchen, before the lowest step";
    EXPECT_LT(foot.z - Body().z, 2.5f) << "at the foot of the stairs";
    EXPECT_LT(std::fabs(Body().y - Object("KitchenTable")->GetTransform().Position().y), 0.1f)
        << "downstairs, on the kitchen floor";
    EXPECT_TRUE(chapter->doorP->interactable);
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 11);
}

// Closet routines 5 and 7 lock nothing: while the closet shows the forest or the nowhere and
// Pella speaks, the view is his and he can still use things. (He stays where event 16 set
// him down, before the radio, as he has since then.)
TEST_F(GameScene2Test,
       TheForestAndTheNowhereLeaveHisViewAndHandsFreeWhileTheClosetShowsAndPellaSpeaks) {
    const struct {
        int event;
        const char* shows;
        std::vector<int> lines;
    } cases[] = {{18, "Forest", {84}}, {22, "Void", {85, 86}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        PlayTo(c.event);
        lines.clear();
        Next();
        EXPECT_EQ(chapter->closetAnim2->CurrentState(), c.shows);

        // In the pause before Pella speaks, and again while she speaks, he looks around.
        for (bool speaking : {false, true}) {
            if (speaking) {
                ASSERT_TRUE(PlayUntil([&] { return Talking(); }, 400));
            }
            EXPECT_EQ(Talking(), speaking);
            EXPECT_FALSE(Player()->movement->LookLocked());
            EXPECT_TRUE(Player()->interact->IsInteractable());
            const float before = Player()->movement->Yaw();
            for (int i = 0; i < 20; ++i) {
                Script().Now().HoldAxis("Mouse X", 0.5f, 1);
                Frames(1);
            }
            EXPECT_GT(std::fabs(Player()->movement->Yaw() - before), 10.0f)
                << (speaking ? "while she speaks" : "before she speaks");
            for (int i = 0; i < 20; ++i) {
                Script().Now().HoldAxis("Mouse X", -0.5f, 1);
                Frames(1);
            }
        }
        ASSERT_TRUE(PlayUntil([&] { return !Talking() && lines.size() == c.lines.size(); }));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(GameScene2Test, TheSeaSilencesTheRadioAndTheDialTurnsAgainOnlyAfterSixSeconds) {
    PlayTo(20);
    ASSERT_TRUE(PlayUntil([&] { return chapter->closetParent->interactable; }));
    AudioSource* radio = chapter->radioSource->Source();
    ASSERT_NE(radio, nullptr);
    ASSERT_NE(radio->clip, nullptr);
    EXPECT_EQ(radio->clip->path, "Sounds/SFX/Wave");
    EXPECT_TRUE(radio->IsPlaying());

    Next();
    EXPECT_EQ(chapter->closetAnim2->CurrentState(), "Wave");
    EXPECT_FALSE(radio->IsPlaying());
    EXPECT_FALSE(chapter->radio2->interactable);
    runtime->Simulate(5.8f, 1.0f / 60);
    EXPECT_FALSE(radio->IsPlaying());
    EXPECT_FALSE(chapter->radio2->interactable) << "not before six seconds";
    EXPECT_FALSE(Talking()) << "the sea has no lines";
    runtime->Simulate(0.4f, 1.0f / 60);
    EXPECT_TRUE(chapter->radio2->interactable);
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 16);
}

TEST_F(GameScene2Test, SetDownBeforeTheClosetHeStandsAtTheRadioAndReachesFifteenMetresToTheEnd) {
    PlayTo(16);
    Next();
    // A nudge while Pella speaks (the door, a step that had not quite ended): the body that
    // is set down at the stand must not carry it along, or the frictionless capsule slides
    // away from the radio while movement is locked, and the dial is out of reach.
    Frames(5);
    Player()->movement->rb->SetVelocity({0.05f, 0, 0.09f});
    ASSERT_TRUE(PlayUntil([&] { return chapter->radio2->interactable; }));
    EXPECT_LT(Flat(Body(), kRadioStand), 0.05f);
    EXPECT_LT(std::fabs(Body().y - kRadioStand.y), 0.1f);
    runtime->Simulate(60, 1.0f / 60);
    EXPECT_LT(Flat(Body(), kRadioStand), 0.05f) << "a minute later, still at the stand";
    EXPECT_EQ(Player()->interact->distance, 15);
    EXPECT_TRUE(chapter->radio2->Owner().ActiveInHierarchy());
    EXPECT_FALSE(chapter->radioHolder) << "the spot is gone, the radio stands there";

    std::vector<float> reach;
    const int listener = GameManager::StoryEvent.AddListener(
        [&](std::string, int) { reach.push_back(Player()->interact->distance); });
    PlayTo(24);
    ASSERT_TRUE(PlayUntil([&] { return !scenesStarted.empty(); }, 400));
    GameManager::StoryEvent.RemoveListener(listener);
    EXPECT_EQ(reach, std::vector<float>(7, 15.0f)) << "events 17 to 23";
    EXPECT_EQ(Player()->interact->distance, 15);
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene3"});
}

// Pella rides in his arms for most of the chapter. In first person she is held low at the
// side: the middle of the picture, where the crosshair and the things he uses are, stays
// clear, and she takes only a corner of it.
TEST_F(GameScene2Test, InFirstPersonTheHeldDollKeepsOutOfTheMiddleOfTheView) {
    PlayTo(1);
    ASSERT_TRUE(PlayUntil([&] { return Player()->CheckItem("Doll"); }));
    Frames(2);
    ASSERT_NE(Camera::Main(), nullptr);
    const glm::mat4 toClip = Camera::Main()->Describe(16.0f / 9.0f).ViewProjection();
    glm::vec2 low{1, 1}, high{-1, -1};
    int parts = 0;
    for (MeshRenderer* part :
         Player()->GetItem()->Owner().GetComponentsInChildren<MeshRenderer>()) {
        const Aabb box = part->WorldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec4 at = toClip * glm::vec4(corner & 1 ? box.max.x : box.min.x,
                                                    corner & 2 ? box.max.y : box.min.y,
                                                    corner & 4 ? box.max.z : box.min.z, 1);
            ASSERT_GT(at.w, 0) << "a part of her is behind the eye";
            const glm::vec2 ndc = glm::clamp(glm::vec2(at) / at.w, -1.0f, 1.0f);
            low = glm::min(low, ndc);
            high = glm::max(high, ndc);
        }
        ++parts;
    }
    ASSERT_GT(parts, 0);
    const bool overMiddle = low.x < 0.3f && high.x > -0.3f && low.y < 0.3f && high.y > -0.3f;
    EXPECT_FALSE(overMiddle) << "she spans x " << low.x << ".." << high.x << ", y " << low.y << ".."
                             << high.y;
    EXPECT_LT((high.x - low.x) * (high.y - low.y) / 4, 0.1f) << "share of the picture";
}

TEST_F(GameScene2Test, ChangePpTogglesBetweenTheClosetsLookAndWhicheverFilterThePlayerChose) {
    PostProcessVolume& volume = *chapter->volume;
    for (int filter : {0, 2}) {
        SCOPED_TRACE("filter " + std::to_string(filter));
        Settings::SetInt(SettingsKeys::Filter, filter);
        chapter->options->UpdateFilter();
        const std::string chosen = Look(chapter->options->filters[filter]);
        ASSERT_EQ(Look(volume.Profile()), chosen);
        for (int call = 0; call < 4; ++call) {
            chapter->ChangePp();
            EXPECT_EQ(Look(volume.Profile()), call % 2 == 0 ? "PostProfiles/ParentsCloset" : chosen)
                << "call " << call;
        }
    }

    // In the story the look changes when he sees what the closet shows: the forest pulls the
    // picture away, the sea gives his filter back, the nowhere pulls it away again.
    Settings::SetInt(SettingsKeys::Filter, 1);
    chapter->options->UpdateFilter();
    const std::string chosen = Look(chapter->options->filters[1]);
    const struct {
        int event;
        bool special;
    } looks[] = {{18, true}, {20, false}, {22, true}};
    for (const auto& s : looks) {
        SCOPED_TRACE("event " + std::to_string(s.event));
        PlayTo(s.event);
        Next();
        Frames(5);
        EXPECT_EQ(Look(volume.Profile()), s.special ? "PostProfiles/ParentsCloset" : chosen);
    }
}

}  // namespace
