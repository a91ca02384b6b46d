// Chapter 1 as shipped: the real scene, its cutscenes and the real line table, played through
// the input layer the way a player would.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../player/ShippedAssetsFixture.h"
#include "game/chapters/GameManager1.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/dialogue/Lines.h"
#include "game/menus/CameraFilterManager.h"
#include "game/player/GameHints.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/InteractObject.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavIndicator.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::ShippedAssetsFixture;

namespace {

class GameScene1Test : public ShippedAssetsFixture {
protected:
    void SetUp() override {
        ShippedAssetsFixture::SetUp();
        storyListener = GameManager::StoryEvent.AddListener([this](std::string script, int index) {
            log.push_back("event " + script + " " + std::to_string(index));
            lockedAtEvent.push_back(Locked());
        });
        runtime->sceneLoadStarted.push_back(
            [this](const std::string& name) { scenesStarted.push_back(name); });
        LogCapture capture;
        runtime->LoadSceneNow("GameScene1");
        Frames(2);
        scenesStarted.clear();
        loadProblems = capture.Count(LogLevel::Error) + capture.Count(LogLevel::Warning);
        for (const auto& line : capture.Lines())
            if (line.first != LogLevel::Info) loadMessages += line.second + "\n";
    }
    void TearDown() override {
        GameManager::StoryEvent.RemoveListener(storyListener);
        ShippedAssetsFixture::TearDown();
    }

    GameManager1* Chapter() { return GameManager1::Instance.Get(); }
    TimelinePlayer* Director() { return Chapter()->director.Get(); }
    PlayerManager* Player() { return PlayerManager::Instance(); }
    // The scene's object of that name, shown or hidden (a failed lookup fails the test there).
    SceneObject* Object(const std::string& name) {
        SceneObject* found = nullptr;
        runtime->ForEachObject([&](SceneObject& o) {
            if (!found && o.name == name) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + name + " in the scene");
        return found;
    }
    static std::string MainCamera() {
        Camera* c = Camera::Main();
        return c ? c->Owner().name : std::string("none");
    }
    bool Locked() {
        PlayerManager* p = Player();
        return p && p->movement->LookLocked() && p->movement->MovementLocked() &&
               !p->interact->IsInteractable();
    }

    // Line `id` as the box shows it once typed out: the speaker's label, then the English text.
    static std::string Shown(int id) {
        std::string cell = Lines::Cell(0, id);
        size_t bar = cell.find('|');
        if (bar == std::string::npos) return "SON\n" + cell;
        return DialogueSystem::GetRole(cell.substr(0, bar)) + "\n" + cell.substr(bar + 1);
    }

    // Plays on, pressing Space once each line is shown whole (alternately also while it is
    // still typing, which completes it first), until `done` holds.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        int typed = 0;
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            DialogueSystem* d = Chapter()->dialogueSystem.Get();
            if (d->IsDialoging() && d->State() == 1 && ++typed % 7 == 3)
                Script().Now().Tap(KeyCode::Space);
            if (d->IsDialoging() && d->State() == 2) {
                std::string text = d->_text->Text();
                const std::string tail = "<color=#00000000>";
                if (text.size() >= tail.size() &&
                    text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
                    text.resize(text.size() - tail.size());
                log.push_back("line " + text);
                if (Director()->State() != PlayState::Paused) ++linesWhileCutsceneRan;
                Script().Now().Tap(KeyCode::Space);
            }
            Frames(1);
        }
        return done();
    }

    void PlayOpening() {
        ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 8; }));
    }

    int storyListener = 0;
    int loadProblems = 0;
    std::string loadMessages;
    std::vector<std::string> log;
    std::vector<bool> lockedAtEvent;
    std::vector<std::string> scenesStarted;
    int linesWhileCutsceneRan = 0;
};

}  // namespace

TEST_F(GameScene1Test, TheBedroomLoadsCleanlyWithTheOpeningRunningAndThePlayerLocked) {
    EXPECT_EQ(loadProblems, 0) << loadMessages;
    ASSERT_NE(Chapter(), nullptr);
    ASSERT_TRUE(Chapter()->director);
    ASSERT_TRUE(Chapter()->dialogueSystem);
    EXPECT_EQ(Chapter()->dialogueSystem->Owner().name, "Dialogue");
    ASSERT_NE(Director()->timeline, nullptr);
    EXPECT_EQ(Director()->timeline->path, "Timeline/Scene1");
    EXPECT_EQ(Director()->State(), PlayState::Playing);
    EXPECT_TRUE(Locked());

    SceneObject* ambience = Object("HouseNight");
    ASSERT_NE(ambience, nullptr);
    AudioSource* source = ambience->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->path, "Sounds/Ambience/HouseNight");
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_NE(Object("PP"), nullptr);
    EXPECT_NE(Object("PP")->GetComponent<PostProcessVolume>(), nullptr);

    // The cutscene has the screen: its own camera draws, the boy's body is put away.
    Frames(10);
    EXPECT_EQ(MainCamera(), "CutsceneCamera");
    EXPECT_FALSE(Player()->Owner().ActiveInHierarchy());
}

TEST_F(GameScene1Test, TheOpeningStopsForEachRunOfLinesInTheTableOrderThenFreesTheRoom) {
    LogCapture capture;
    const Vec3 camStart = Object("CutsceneCamera")->GetTransform().Position();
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
    EXPECT_EQ(linesWhileCutsceneRan, 0) << "every line is read with the cutscene held";
    EXPECT_EQ(lockedAtEvent, std::vector<bool>(8, true)) << "locked through the whole opening";
    EXPECT_EQ(capture.Count(LogLevel::Error) + capture.Count(LogLevel::Warning), 0)
        << "no target of the cutscene is missing";

    // Free play: the room is his, the closet hint is set, and his own view draws again.
    Frames(2);
    EXPECT_EQ(Director()->State(), PlayState::Stopped);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(Player()->Owner().ActiveInHierarchy());
    EXPECT_FALSE(Object("CutsceneCamera")->ActiveSelf());
    EXPECT_EQ(MainCamera(), "Camera") << "the player's own view";
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 0);
    EXPECT_TRUE(GameHintManager::Instance()->m_HintButton->Owner().ActiveSelf());

    // The cutscene really moved things: the mother and father have gone, the lamp was lit.
    EXPECT_FALSE(Object("Mother")->ActiveSelf());
    EXPECT_FALSE(Object("Father")->ActiveSelf());
    EXPECT_TRUE(Object("LampOn")->ActiveSelf());
    EXPECT_FALSE(Object("HallLight")->ActiveSelf());
    EXPECT_NE(Object("CutsceneCamera")->GetTransform().Position(), camStart);
}

TEST_F(GameScene1Test, TheParentsWalkAndTheLightsChangeDuringTheOpening) {
    SceneObject* mother = Object("Mother");
    SceneObject* lamp = Object("LampOn");
    SceneObject* hall = Object("HallLight");
    EXPECT_FALSE(lamp->ActiveSelf());
    EXPECT_FALSE(hall->ActiveSelf());
    // Up to the first stop, in the doorway: the hall light is on and she has walked in.
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 1; }));
    EXPECT_TRUE(hall->ActiveSelf());
    EXPECT_TRUE(mother->ActiveSelf());
    EXPECT_LT(mother->GetTransform().Position().x, 2.0f) << "inside the bedroom";
    EXPECT_FALSE(lamp->ActiveSelf());
    const Vec3 doorway = mother->GetTransform().Position();
    // By the second stop she has crossed to the bed and switched the lamp on.
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 2; }));
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_GT(glm::distance(mother->GetTransform().Position(), doorway), 1.5f);
    // The father comes in at the fourth stop.
    EXPECT_FALSE(Object("Father")->ActiveSelf());
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 4; }));
    EXPECT_TRUE(Object("Father")->ActiveSelf());
    EXPECT_LT(Object("Father")->GetTransform().Position().x, 2.0f);
}

TEST_F(GameScene1Test, PushingTheClosetShutEndsFreePlayAndTheClosingCutsceneLoadsChapter2) {
    PlayOpening();
    Frames(5);
    // Where the hand-back puts him he already faces the closet: E is all it takes.
    GameControlManager* hud = GameControlManager::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->Actionbtn->ActiveSelf()) << "the closet door is in reach and in view";
    SceneObject* handle = Object("ClosetHandle");
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->GetComponent<InteractObject>()->interactable);

    // Its hint points at the closet once revealed.
    GameHintManager::Instance()->ShowHintRewarded();
    SceneObject* indicator = Object("ClosetHintTarget");
    EXPECT_TRUE(indicator->ActiveSelf());
    EXPECT_TRUE(indicator->GetComponent<NavIndicator>()->IsShown());

    log.clear();
    Script().Now().Tap(KeyCode::E);
    Frames(2);
    EXPECT_EQ(log, std::vector<std::string>{"event GameManager1 8"});
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(indicator->ActiveSelf()) << "the event cleared the hint";
    EXPECT_FALSE(handle->ActiveSelf()) << "used once";
    ASSERT_NE(Director()->timeline, nullptr);
    EXPECT_EQ(Director()->timeline->path, "Timeline/Scene2");
    EXPECT_EQ(MainCamera(), "CutsceneCamera");

    // A second press does nothing more.
    Script().Now().Tap(KeyCode::E);
    Frames(2);
    EXPECT_EQ(log.size(), 1u);

    // The closing cutscene puts the lamp out, and its end runs event 9, which loads chapter 2.
    ASSERT_TRUE(PlayUntil([this] { return !scenesStarted.empty(); }, 2000));
    EXPECT_EQ(log, (std::vector<std::string>{"event GameManager1 8", "event GameManager1 9"}));
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene2"});
}

TEST_F(GameScene1Test, EscapePausesTheRoomAndOpensTheFilterPickerFromThePausePanel) {
    PlayOpening();
    Frames(5);
    ASSERT_FALSE(Locked()) << "the opening handed control back";
    SceneObject* panel = Object("OptionsPanel");
    SceneObject* picker = Object("FilterPanel");
    ASSERT_FALSE(panel->ActiveSelf()) << "the pause panel starts hidden";
    ASSERT_FALSE(picker->ActiveSelf());
    ASSERT_EQ(Time::TimeScale(), 1.0f);
    ASSERT_EQ(CameraFilterManager::Instance()->m_Buttons.size(), 4u) << "one per listed filter";

    Script().Now().Tap(KeyCode::Escape);
    Frames(2);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(Time::TimeScale(), 0.0f);

    // The panel's buttons are clicked where a player sees them.
    auto click = [&](const char* name) {
        Script().Now().Click(ScreenCenterOf(*Object(name)->GetComponent<RectTransform>()));
        Frames(2);
    };
    click("Filters");
    EXPECT_TRUE(picker->ActiveInHierarchy()) << "the Filters button is wired to this chapter's picker";
    click("Close");
    EXPECT_FALSE(picker->ActiveSelf());
    EXPECT_TRUE(panel->ActiveSelf()) << "closing the picker leaves the game paused";
    EXPECT_EQ(Time::TimeScale(), 0.0f);

    Script().Now().Tap(KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // Paused again, Resume at its laid-out place closes the panel.
    Script().Now().Tap(KeyCode::Escape);
    Frames(2);
    ASSERT_TRUE(panel->ActiveSelf());
    click("Resume");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}
