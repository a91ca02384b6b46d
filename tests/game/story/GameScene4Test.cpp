// Chapter 4 as shipped: the dim room, the father, the spell sheet and the hand, played through
// the input layer.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager4.h"
#include "game/framework/SfxManager.h"
#include "game/world/InteractObject.h"
#include "game/world/Spell.h"
#include "game/world/TriggerOnLook.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/nav/NavIndicator.h"
#include "platform/render/Camera.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::StoryFixture;

namespace {

// Steps shared by the chapter's tests, kept in playing order: TalkToDad has to come before
// OpenSpell, because the sheet cannot be used until the father's lines are over.
class GameScene4Test : public StoryFixture {
protected:
    GameManager4* Chapter() { return ChapterScript<GameManager4>::Instance.Get(); }
    // Like Object(), but none once the object has gone.
    SceneObject* Find(const std::string& name) {
        // ForEachObject goes on visiting after a match, so the !found test is what keeps the first
        // object of that name. Null means no such object is left, which is how the tests tell a
        // destroyed reader from a hidden one.
        SceneObject* found = nullptr;
        runtime->ForEachObject([&](SceneObject& o) {
            if (!found && o.name == name) found = &o;
        });
        return found;
    }
    // Where the movement component stands, which is the point the tests compare with the arrange
    // rig.
    Vec3 BodyPosition() { return Player()->movement->GetTransform().Position(); }

    // Talks to his father and plays the lines out, up to where the spell can be read.
    void TalkToDad() {
        // Fires the event directly, so he needs neither to walk up to his father nor to look at
        // him. With only event 0 recorded the index already reads 1 while its lines may still be
        // showing, hence the second half of the wait.
        Chapter()->dad->InvokeEvent();
        ASSERT_TRUE(
            PlayUntil([this] { return Chapter()->eventIndex == 1 && !Dialogue()->IsDialoging(); }));
        Frames(2);
    }
    // Needs TalkToDad first. A failed ASSERT leaves only this helper, not the test that called it.
    void OpenSpell() {
        ASSERT_TRUE(Chapter()->spell->interactable);
        Chapter()->spell->InvokeEvent();
        Frames(1);
    }
};

}  // namespace

TEST_F(GameScene4Test, TheRoomLoadsCleanlyWithTheChildArrangedAndBothHintsOnTheirTargets) {
    LoadChapter("GameScene4");
    EXPECT_EQ(loadMessages, "");
    GameManager4* c = Chapter();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->dad && c->spell && c->black && c->music && c->sfxManager && c->handAnim &&
                c->arrAnim);
    EXPECT_TRUE(c->dad->interactable);
    EXPECT_FALSE(c->spell->interactable) << "the sheet means nothing until Dad has spoken";
    EXPECT_FALSE(c->handAnim->Owner().ActiveSelf());
    EXPECT_TRUE(c->music->ActiveSelf());
    EXPECT_FALSE(c->black->ActiveSelf());
    // The look trigger sits on or below the hand, which is still inactive here, so it cannot be
    // met before the hand-over shows the hand.
    EXPECT_NE(c->handAnim->Owner().GetComponentInChildren<TriggerOnLook>(true), nullptr);
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 0);
    EXPECT_FALSE(Locked());

    // The start arranges him where the arrange rig stands, facing his father.
    const Vec3 rig = c->arrAnim->GetTransform().Position();
    // Measured across the floor only: a difference in height between rig and body does not count.
    EXPECT_LT(std::hypot(BodyPosition().x - rig.x, BodyPosition().z - rig.z), 0.05f);
    const Vec3 toDad = c->dad->GetTransform().Position() - BodyPosition();
    const Vec3 view = Player()->cam->Forward();
    // With y set to 0 both vectors keep only their heading, so looking up or down at his father
    // does not matter. A dot product above 0.97 allows roughly 14 degrees to either side.
    EXPECT_GT(glm::dot(glm::normalize(Vec3(toDad.x, 0, toDad.z)),
                       glm::normalize(Vec3(view.x, 0, view.z))),
              0.97f);

    const HintList& list = *c->GetComponent<GameHints>()->m_Hints;
    ASSERT_EQ(list.size(), 2u);
    // The number is both the hint's id and its place in the list, so reordering the scene's hints
    // breaks the pairing.
    const std::pair<int, SceneObject*> targets[] = {{0, &c->dad->Owner()}, {1, &c->spell->Owner()}};
    for (const auto& [id, target] : targets) {
        SCOPED_TRACE("hint " + std::to_string(id));
        EXPECT_FALSE(list[id].hint.empty());
        ASSERT_TRUE(list[id].m_Indicator);
        EXPECT_NE(list[id].m_Indicator->GetComponent<NavIndicator>(), nullptr);
        const Vec3 at = list[id].m_Indicator->GetTransform().Position();
        const Vec3 it = target->GetTransform().Position();
        EXPECT_LT(std::hypot(at.x - it.x, at.z - it.z), 0.3f);
        EXPECT_GT(at.y, it.y) << "above its target";
    }
}

TEST_F(GameScene4Test, TheAutoplayPlaysTheRoomIntoChapter5WithTheTableInOrder) {
    ASSERT_EQ(Autoplay("GameScene4", "GameScene5", 3), 0) << bot->Failure() << "\n" << botOut.str();
    std::vector<std::string> expected = {"scene GameScene4", "event GameManager4 0"};
    for (int id = 111; id <= 117; ++id) expected.push_back("line " + std::to_string(id));
    expected.insert(expected.end(), {"line 118", "event GameManager4 1", "event GameManager4 2",
                                     "scene GameScene5"});
    std::vector<std::string> seen;
    for (const std::string& r : bot->Records()) {
        // rfind with position 0 matches only at the start of the record. Other kinds of record are
        // left out of the comparison.
        if (r.rfind("event ", 0) == 0 || r.rfind("scene ", 0) == 0) seen.push_back(r);
        if (r.rfind("line ", 0) == 0) seen.push_back(r.substr(0, r.find(' ', 5)));
    }
    EXPECT_EQ(seen, expected) << botOut.str();
    // Looks at the full record, since the comparison above has cut the texts off.
    EXPECT_NE(std::find(bot->Records().begin(), bot->Records().end(), "line 118 SPELL: Homeward"),
              bot->Records().end())
        << "the reader shows the heading";
}

TEST_F(GameScene4Test, ClosingTheSpellHandsOverOnceAndTheReaderIsGoneAfter) {
    LoadChapter("GameScene4");
    // Taken before the hand-over, which moves the rig; afterwards the starting place could no
    // longer be read from it.
    const Vec3 rigAtStart = Chapter()->arrAnim->GetTransform().Position();
    TalkToDad();
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 1);
    // Good only while the reader exists. After the closing press the test looks it up again by
    // name instead of using this pointer.
    SceneObject* panel = Object("SpellPanel");
    EXPECT_FALSE(panel->ActiveSelf());
    OpenSpell();
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_TRUE(Locked());
    EXPECT_EQ(Object("SpellSheet")->GetComponent<Spell>()->text->Text(), Lines::getLine(118));

    // A press within the first half second is not yet read as closing it.
    Script().Now().Tap(KeyCode::Space);
    Frames(3);
    // Still just event 0 from the talk, so the early press has not set off the hand-over.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    // With the frames already run, the sheet has now been open for 44, about 0.73 seconds at 60 a
    // second, which is past the half second.
    Frames(40);

    // Emptied so that the comparisons below see the hand-over alone, and would show a second one.
    events.clear();
    Script().Now().Tap(KeyCode::Space);
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"GameManager4 1"});
    EXPECT_EQ(Find("SpellPanel"), nullptr);
    EXPECT_EQ(Find("SpellSheet"), nullptr);
    EXPECT_FALSE(Chapter()->spell) << "the chapter's handle reads none";

    // The hand-over's own effects: the noise, the child placed by the table and held still,
    // free to look, and the hand risen out of the floor behind him.
    AudioSource* sfx = Chapter()->sfxManager->Source();
    ASSERT_NE(sfx->clip, nullptr);
    EXPECT_EQ(sfx->clip->path, "Sounds/SFX/HandNoise");
    EXPECT_TRUE(sfx->IsPlaying());
    const Vec3 handPos = Chapter()->arrAnim->GetTransform().Position();
    EXPECT_LT(std::hypot(BodyPosition().x - handPos.x, BodyPosition().z - handPos.z), 0.05f);
    // Without this the check above would also pass if neither the rig nor the child had moved from
    // the start.
    EXPECT_GT(glm::distance(handPos, rigAtStart), 2.0f) << "HandPos moved the rig";
    EXPECT_TRUE(Player()->movement->MovementLocked());
    // Movement and look are locked separately. Looking has to stay free, because the next event
    // waits for him to turn to the hand.
    EXPECT_FALSE(Player()->movement->LookLocked());
    EXPECT_TRUE(Chapter()->handAnim->Owner().ActiveSelf());

    // Presses after it do nothing more: there is no reader left to close.
    for (int i = 0; i < 3; ++i) {
        // Space, Return, Space, with 40 frames after each, so both closing keys are tried.
        Script().Now().Tap(i == 1 ? KeyCode::Return : KeyCode::Space);
        Frames(40);
    }
    EXPECT_EQ(events, std::vector<std::string>{"GameManager4 1"})
        << "the hand is still out of sight";
}

TEST_F(GameScene4Test, TheGrabWaitsForHisFirstLookAtTheHandThenCarriesHimToChapter5) {
    LoadChapter("GameScene4");
    TalkToDad();
    OpenSpell();
    Frames(40);
    // The other test closes the sheet with Space; this one covers Return.
    Script().Now().Tap(KeyCode::Return);
    Frames(2);
    ASSERT_EQ(events.back(), "GameManager4 1");

    // Facing his father, he can stand there: nothing comes until he looks round.
    Frames(5 * 60);
    EXPECT_EQ(events.back(), "GameManager4 1");
    EXPECT_TRUE(scenesStarted.empty());

    // Turns a little each frame for at most 600 frames, ten seconds. It stops on the frame the
    // event fires, so the view read below is the one that set it off.
    for (int i = 0; i < 10 * 60 && events.back() != "GameManager4 2"; ++i) {
        Script().Now().HoldAxis("Mouse X", 0.3f, 1);
        Frames(1);
    }
    ASSERT_EQ(events.back(), "GameManager4 2");
    EXPECT_TRUE(Locked());
    const Vec3 view = Player()->cam->Forward();
    const Vec3 toHand = Chapter()->handAnim->GetTransform().Position() - Player()->cam->Position();
    // Deliberately wide: 0.3 is about 72 degrees off the hand's heading, enough to tell turning
    // towards it from facing away.
    EXPECT_GT(glm::dot(glm::normalize(Vec3(view.x, 0, view.z)),
                       glm::normalize(Vec3(toHand.x, 0, toHand.z))),
              0.3f)
        << "it fired because he turned towards it";

    ASSERT_TRUE(PlayUntil([this] { return Chapter()->handAnim->CurrentState() == "Grab"; }, 120));
    ASSERT_NE(Chapter()->director->timeline, nullptr);
    EXPECT_EQ(Chapter()->director->timeline->path, "Timeline/Scene4 1");
    EXPECT_EQ(Camera::Main()->Owner().name, "CutsceneCamera");
    ASSERT_TRUE(PlayUntil([this] { return Chapter()->black->ActiveSelf(); }, 120));
    EXPECT_FALSE(Chapter()->music->ActiveSelf()) << "hidden, not destroyed";
    ASSERT_TRUE(PlayUntil([this] { return !scenesStarted.empty(); }, 5 * 60));
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene5"});
    // Starting the next scene adds no story event of its own; the grab stays the last one.
    EXPECT_EQ(events.back(), "GameManager4 2");
}
