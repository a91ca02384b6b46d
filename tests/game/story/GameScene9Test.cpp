// Chapter 9 as shipped: the last closet and the way home, one cutscene with twelve stops for
// the lines, played through the input layer with the real line table.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager9.h"
#include "game/framework/SfxManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::StoryFixture;

namespace {

// The lines of each stop, in event order.
const std::vector<std::pair<int, int>> kStops = {{190, 191}, {192, 192}, {193, 198}, {199, 199},
                                                 {200, 203}, {204, 204}, {205, 207}, {208, 208},
                                                 {209, 209}, {210, 210}, {211, 211}, {212, 213}};

// Makes the render step judge whether its object's renderer is in a camera's view (it only
// does so for objects with someone listening).
class SeenWatcher : public Component {
public:
    void OnBecameVisible() override {}
    void OnBecameInvisible() override {}
};

class GameScene9Test : public StoryFixture {
protected:
    // An object by its path from a root, shown or hidden.
    SceneObject* AtPath(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        SceneObject* found = nullptr;
        runtime->ForEachObject([&](SceneObject& o) {
            if (found || o.name != root || o.GetTransform().Parent()) return;
            if (slash == std::string::npos) {
                found = &o;
                return;
            }
            Transform* t = o.GetTransform().Find(path.substr(slash + 1));
            if (t) found = &t->Owner();
        });
        return found;
    }

    GameManager9* Chapter() { return GameManager9::Instance.Get(); }
    TimelinePlayer* Director() { return Chapter()->director.Get(); }

    // The speaker's label the box shows for line `id` in English.
    static std::string Label(int id) {
        const std::string cell = Lines::Cell(0, id);
        const size_t bar = cell.find('|');
        return bar == std::string::npos ? "SON" : DialogueSystem::GetRole(cell.substr(0, bar));
    }

    // Is Horror4 playing anywhere in the scene right now?
    bool MusicPlaying() {
        for (AudioSource* source : runtime->FindObjectsOfType<AudioSource>())
            if (source->IsPlaying() && source->clip && source->clip->path == "Sounds/SFX/Horror4")
                return true;
        return false;
    }
};

TEST_F(GameScene9Test, TheClosetLoadsCleanlyWithItsCutsceneHoldingTheScreenAndThePlayerLocked) {
    LoadChapter("GameScene9");
    EXPECT_EQ(loadMessages, "");
    ASSERT_NE(Chapter(), nullptr);
    ASSERT_TRUE(Chapter()->director);
    ASSERT_TRUE(Chapter()->dialogueSystem);
    ASSERT_TRUE(Chapter()->music);
    EXPECT_EQ(Chapter()->music->Owner().name, "Music");
    ASSERT_NE(Chapter()->music->Source(), nullptr)
        << "the music object carries its own audio source";
    EXPECT_NE(Chapter()->Owner().GetComponent<GameHints>(), nullptr)
        << "the chapter base fetches the hint list from the script's own object";
    ASSERT_NE(Director()->timeline, nullptr);
    EXPECT_EQ(Director()->timeline->path, "Timeline/Scene13");
    EXPECT_EQ(Director()->State(), PlayState::Playing);
    EXPECT_TRUE(Locked());

    Frames(10);
    Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Owner().name, "CutsceneCamera");
    EXPECT_FALSE(Player()->Owner().ActiveInHierarchy()) << "the boy's own body is put away";
    EXPECT_FALSE(MusicPlaying());
}

TEST_F(GameScene9Test, AutoplayPlaysTheChapterToTheEndingWithEveryStopInOrder) {
    std::vector<bool> lockedAtEvent;
    std::vector<bool> heldAtLine;
    const int storyId = GameManager::StoryEvent.AddListener(
        [&](const std::string&, int) { lockedAtEvent.push_back(Locked()); });
    const int lineId =
        DialogueSystem::lineShown.AddListener([&](int, const std::string&, const std::string&) {
            heldAtLine.push_back(Director()->State() == PlayState::Paused);
        });
    const int status = Autoplay("GameScene9", "GameScene10", 3);
    GameManager::StoryEvent.RemoveListener(storyId);
    DialogueSystem::lineShown.RemoveListener(lineId);
    ASSERT_EQ(status, 0) << botOut.str();

    std::vector<std::string> expected = {"scene GameScene9"};
    for (size_t e = 0; e < kStops.size(); ++e) {
        expected.push_back("event GameManager9 " + std::to_string(e));
        for (int id = kStops[e].first; id <= kStops[e].second; ++id)
            expected.push_back("line " + std::to_string(id) + " " + Label(id));
    }
    expected.push_back("event GameManager9 12");
    expected.push_back("scene GameScene10");

    // Lines are compared by id and label; hints, ads and analytics must not appear at all.
    std::vector<std::string> story;
    for (const std::string& r : bot->Records()) {
        if (r.rfind("done", 0) == 0) continue;
        if (r.rfind("line ", 0) == 0) {
            story.push_back(r.substr(0, r.find(':')));
            continue;
        }
        story.push_back(r);
    }
    EXPECT_EQ(story, expected) << botOut.str();
    EXPECT_EQ(lockedAtEvent, std::vector<bool>(13, true))
        << "locked from the first stop to the last";
    EXPECT_EQ(heldAtLine, std::vector<bool>(24, true))
        << "every line is read with the cutscene held";
}

// What a stop's lines talk about is in the cutscene camera's view while they are read, and the
// thing behind her stays out of sight until the stop where he sees it.
TEST_F(GameScene9Test, WhatEachStopTalksAboutIsInViewWhenItsLinesAreRead) {
    struct Case {
        int event;
        const char* renderer;  // a path under a root, as the timeline names objects
        bool shown;
        const char* why;
    };
    // The figures are one skinned model each, faces painted on: the model is what is seen.
    const char* vexmoor = "Vexmoor";
    const char* pella = "Pella";
    const char* mother = "Mother";
    const Case cases[] = {
        {0, vexmoor, false, "nothing to see yet in the dark"},
        {1, pella, true, "she answers out of the dark"},
        {2, pella, true, "her confession"},
        {3, "Boy", true, "his hurt question"},
        {4, vexmoor, false, "he comes only after she has told it all"},
        {5, vexmoor, true, "the tall thing smiling behind her"},
        {6, pella, true, "she says she will stay"},
        {7, mother, true, "his mother finds him"},
        {8, "Officer", true, "the officer at the door"},
        {9, "Home/Closet/WinterCoatA/Body", true, "nothing in the closet but winter coats"},
        {10, mother, true, "asked about her husband"},
        {11, mother, true, "she hears the radio"},
    };
    LoadChapter("GameScene9");
    for (const Case& c : cases) {
        SceneObject* target = AtPath(c.renderer);
        ASSERT_NE(target, nullptr) << c.renderer;
        ASSERT_NE(target->GetComponent<MeshRenderer>(), nullptr) << c.renderer;
        if (!target->GetComponent<SeenWatcher>()) target->AddComponent<SeenWatcher>();
    }
    for (int e = 0; e < 12; ++e) {
        ASSERT_TRUE(PlayUntil([&] { return Chapter()->eventIndex > e; })) << "stop " << e;
        Frames(2);  // the frame's render step judges what the camera sees
        for (const Case& c : cases) {
            if (c.event != e) continue;
            SceneObject* target = AtPath(c.renderer);
            const bool inView =
                target->ActiveInHierarchy() && target->GetComponent<MeshRenderer>()->IsVisible();
            EXPECT_EQ(inView, c.shown) << "stop " << e << ": " << c.why;
        }
    }
}

TEST_F(GameScene9Test, ALoopedHorror4PlaysUnderLine204AloneAndStopsWhenItIsDismissed) {
    LoadChapter("GameScene9");
    std::map<int, std::vector<bool>> whileShown;  // line id -> was it playing, each frame it stood
    std::vector<int> playingAfter;                // lines dismissed with the music still playing
    int standing = -1;
    const int lineId = DialogueSystem::lineShown.AddListener(
        [&](int id, const std::string&, const std::string&) { standing = id; });
    bool pressed = false;
    for (int frame = 0; frame < 30000 && scenesStarted.empty(); ++frame) {
        DialogueSystem* d = Dialogue();
        if (pressed) {
            // the frame after a press: the line is gone and its callback has run
            if (MusicPlaying()) playingAfter.push_back(standing);
            pressed = false;
        }
        if (d->IsDialoging() && d->State() == 2) {
            whileShown[standing].push_back(MusicPlaying());
            if (standing == 204) {
                AudioSource* music = Chapter()->music->Source();
                EXPECT_TRUE(music->IsPlaying() && music->loop) << "the chapter's music, looped";
            }
            if (whileShown[standing].size() == 30) {  // read for half a second, then dismissed
                Script().Now().Tap(KeyCode::Space);
                pressed = true;
            }
        }
        Frames(1);
    }
    DialogueSystem::lineShown.RemoveListener(lineId);
    ASSERT_EQ(scenesStarted, std::vector<std::string>{"GameScene10"});

    for (int id = 190; id <= 213; ++id) {
        const std::vector<bool>& frames = whileShown[id];
        ASSERT_FALSE(frames.empty()) << "line " << id << " was shown";
        const bool wanted = id == 204;
        EXPECT_EQ(frames, std::vector<bool>(frames.size(), wanted)) << "line " << id;
    }
    EXPECT_EQ(playingAfter, std::vector<int>{}) << "the music stops as 204 is dismissed";
}

TEST_F(GameScene9Test, AHintSetBeforeTheChapterStaysThroughItsWholeCutscene) {
    LoadChapter("GameScene9");
    GameHintManager* hints = GameHintManager::Instance();
    ASSERT_NE(hints, nullptr);
    // A hint with its indicator, as an earlier chapter might have left it, revealed.
    SceneObject& indicator = runtime->CreateObject("LeftoverIndicator");
    indicator.SetActive(false);
    hints->m_CurrentHintList->push_back(
        {0, "Left over from before.", Ref<SceneObject>(&indicator)});
    const int hint = static_cast<int>(hints->m_CurrentHintList->size()) - 1;
    hints->SetHint(hint);
    hints->ShowHintRewarded();
    ASSERT_TRUE(indicator.ActiveSelf());
    ASSERT_TRUE(hints->HintContainer->Owner().ActiveSelf());

    std::vector<int> hintsSet;
    const int hintId = GameHintManager::hintSet.AddListener(
        [&](int id, const std::string&) { hintsSet.push_back(id); });
    ASSERT_TRUE(PlayUntil([this] { return !scenesStarted.empty(); }, 30000));
    GameHintManager::hintSet.RemoveListener(hintId);

    EXPECT_EQ(Chapter()->eventIndex, 13);
    EXPECT_EQ(hintsSet, std::vector<int>{}) << "no event sets a hint";
    EXPECT_EQ(hints->CurrentHintId(), hint);
    EXPECT_TRUE(indicator.ActiveSelf()) << "no event clears the hint";
    EXPECT_TRUE(hints->HintContainer->Owner().ActiveSelf());
}

}  // namespace
