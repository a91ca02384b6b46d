// Chapter 7 as shipped: the passage in the depths, the old door, the dust sheet and the closet
// under it, played through the input layer.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "StoryFixture.h"
#include "game/chapters/GameManager7.h"
#include "game/player/GameControlManager.h"
#include "game/world/InteractObject.h"
#include "platform/nav/NavIndicator.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::StoryFixture;

namespace {

// Checks chapter 7 three ways: the scene as it stands after loading, the order of story records in
// an automatic run, and a run by hand with the world inspected before and after the cutscene.
// Chapter() reads the GameManager7 singleton, so a test has to load the scene before it uses any
// helper here. PlayToHandBack carries the third test through events 0 to 3 and leaves event 4, the
// closet, for it to trigger. The fixture's events and scenesStarted lists gather what the run
// caused, and the test compares them whole.
class GameScene7Test : public StoryFixture {
protected:
    GameManager7* Chapter() { return GameManager7::Instance.Get(); }
    TimelinePlayer* Director() { return Chapter()->director.Get(); }
    // Gives back "none" when there is no main camera, so a comparison fails with a readable name
    // instead of dereferencing null.
    static std::string MainCamera() {
        Camera* c = Camera::Main();
        return c ? c->Owner().name : std::string("none");
    }

    // The story up to the cutscene's hand-back, raised the way the scene raises it: walking
    // into Pella's volume, then using the door and the sheet.
    void PlayToHandBack() {
        SceneObject* pellaVolume = Object("PellaTrigger");
        // Placing the player at the volume's own position stands in for the walk down the passage.
        // The door turns interactable only some frames later, hence the wait before it is used.
        Player()->movement->UpdatePosAndAngle(pellaVolume->GetTransform().Position(), {0, 0, 0});
        ASSERT_TRUE(PlayUntil([this] { return Chapter()->door->interactable; }));
        Chapter()->door->InvokeEvent();
        Frames(1);
        ASSERT_TRUE(Chapter()->cover->interactable);
        Chapter()->cover->InvokeEvent();
        // eventIndex names the next event to run, so 4 means events 0 to 3 are done and the
        // closet's is still to come.
        ASSERT_TRUE(PlayUntil([this] { return Chapter()->eventIndex == 4; }, 3000));
        Frames(2);
    }
};

// Only the kind and the first word of each record: "line 164 DOLL: ..." -> "line 164".
std::vector<std::string> Story(const std::vector<std::string>& records) {
    std::vector<std::string> out;
    for (const std::string& r : records) {
        const size_t space = r.find(' ');
        const std::string kind = r.substr(0, space);
        if (kind != "event" && kind != "scene" && kind != "line" && kind != "hint") continue;
        // Event and scene records stay whole because the number comes after the manager's name:
        // cut like a line record, "event GameManager7 0" would lose its 0.
        if (kind == "event" || kind == "scene") {
            out.push_back(r);
            continue;
        }
        // A record with no second space, such as a bare "hint 1", makes find return npos, and
        // substr then keeps all of it.
        const size_t next = r.find(' ', space + 1);
        out.push_back(r.substr(0, next));
    }
    return out;
}

}  // namespace

TEST_F(GameScene7Test, TheDepthsLoadCleanlyWithEveryHintPointingAtItsTarget) {
    LoadChapter("GameScene7");
    EXPECT_EQ(loadMessages, "");
    ASSERT_NE(Chapter(), nullptr);
    for (const auto* ref : {&Chapter()->black, &Chapter()->music, &Chapter()->spell})
        EXPECT_TRUE(*ref);
    for (const auto* ref : {&Chapter()->door, &Chapter()->cover, &Chapter()->closet}) {
        ASSERT_TRUE(*ref);
        EXPECT_FALSE((*ref)->interactable) << (*ref)->Owner().name << " waits for its event";
    }
    EXPECT_TRUE(Player()->CheckItem("Spell")) << "he arrives holding his father's spell";
    // Holding the item and showing the sign are separate states: the inventory has the spell from
    // the start, while this object stays off until the cutscene has played.
    EXPECT_FALSE(Chapter()->spell->ActiveSelf());
    EXPECT_FALSE(Chapter()->black->ActiveSelf());
    EXPECT_EQ(Director()->State(), PlayState::Stopped) << "no cutscene before the sheet comes off";
    EXPECT_EQ(MainCamera(), "Camera");

    // Arriving points him down the passage; the script's hints point at what it switches on.
    GameHintManager* hints = GameHintManager::Instance();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->CurrentHintId(), 0);
    const HintList& list = *Chapter()->GetComponent<GameHints>()->m_Hints;
    // Fatal on a wrong size, because the loop below indexes the list with ids 0 to 3.
    ASSERT_EQ(list.size(), 4u);
    const std::pair<int, SceneObject*> targets[] = {{0, Object("PellaTrigger")},
                                                    {1, &Chapter()->door->Owner()},
                                                    {2, &Chapter()->cover->Owner()},
                                                    {3, &Chapter()->closet->Owner()}};
    for (const auto& [id, target] : targets) {
        SCOPED_TRACE("hint " + std::to_string(id));
        const GameHintData& entry = list[id];
        EXPECT_EQ(entry.Index, id);
        EXPECT_FALSE(entry.hint.empty());
        ASSERT_TRUE(entry.m_Indicator);
        EXPECT_NE(entry.m_Indicator->GetComponent<NavIndicator>(), nullptr);
        // Hint 0 is already the current hint here, yet its marker is off too: being set does not
        // reveal a hint.
        EXPECT_FALSE(entry.m_Indicator->ActiveSelf()) << "shown only once the hint is revealed";
        const Vec3 a = entry.m_Indicator->GetTransform().Position();
        const Vec3 b = target->GetTransform().Position();
        // Measured on the floor plane only, so a marker's height does not count. Offsets of 0.3
        // and 0.4 give 0.5 and pass; 0.6 and 0.8 give 1.0 and fail.
        EXPECT_LT(std::hypot(a.x - b.x, a.z - b.z), 0.8f) << "the marker stands over its target";
    }

    PostProcessVolume* volume = Object("PP")->GetComponent<PostProcessVolume>();
    ASSERT_NE(volume->profile, nullptr);
    EXPECT_EQ(volume->profile->path, "PostProfiles/Depths");
}

TEST_F(GameScene7Test, TheAutoplayPlaysTheDepthsIntoChapter8WithTheTableInOrder) {
    // Created ahead of the autoplay so that its counts cover the whole run, loading included.
    LogCapture capture;
    ASSERT_EQ(Autoplay("GameScene7", "GameScene8", 3), 0) << bot->Failure() << "\n" << botOut.str();
    // Event 2 starts the cutscene and sets no hint, so event 3 follows it directly and brings hint
    // 3 at the hand-back. The lists are compared whole, so an extra, missing or swapped record
    // fails.
    const std::vector<std::string> expected = {"scene GameScene7",
                                               "hint 0",
                                               "event GameManager7 0",
                                               "line 164",
                                               "hint 1",
                                               "event GameManager7 1",
                                               "hint 2",
                                               "event GameManager7 2",
                                               "event GameManager7 3",
                                               "hint 3",
                                               "event GameManager7 4",
                                               "scene GameScene8"};
    EXPECT_EQ(Story(bot->Records()), expected) << botOut.str();
    EXPECT_EQ(capture.Count(LogLevel::Error) + capture.Count(LogLevel::Warning), 0)
        << "no target of the cutscene or of an action is missing";
}

TEST_F(GameScene7Test, TheSheetComesOffTheClosetAndTheCutsceneHandsBackInReachOfIt) {
    LoadChapter("GameScene7");
    SceneObject* sheet = &Chapter()->cover->Owner();
    // A copy of the position taken before the cutscene moves the sheet; the distance check further
    // down needs it as its starting point.
    const Vec3 sheetOnCloset = sheet->GetTransform().Position();
    Transform* flame = Object("Lantern1")->GetTransform().Find("Flame");
    ASSERT_NE(flame, nullptr);
    SceneObject* farLantern = &flame->Owner();
    EXPECT_TRUE(farLantern->ActiveSelf());

    PlayToHandBack();
    EXPECT_EQ(events, (std::vector<std::string>{"GameManager7 0", "GameManager7 1",
                                                "GameManager7 2", "GameManager7 3"}));
    EXPECT_TRUE(Chapter()->spell->ActiveSelf()) << "the spell's sign glows on the door";
    EXPECT_EQ(Director()->State(), PlayState::Stopped);

    // The cutscene left its marks: the sheet lies off to the side, the spell's sign is lit
    // across the closet doors, and the lantern at the far end of the passage has gone out.
    EXPECT_GT(glm::distance(sheet->GetTransform().Position(), sheetOnCloset), 1.0f);
    EXPECT_LT(sheet->GetTransform().LossyScale().y, 0.2f) << "fallen in a heap";
    for (const char* half : {"LeftHinge/SealLeft", "RightHinge/SealRight"}) {
        Transform* seal = Object("OldCloset")->GetTransform().Find(half);
        ASSERT_NE(seal, nullptr) << half;
        EXPECT_TRUE(seal->Owner().ActiveSelf()) << half;
    }
    EXPECT_FALSE(farLantern->ActiveSelf());
    EXPECT_FALSE(Object("Boy")->ActiveSelf()) << "the cutscene's boy is put away again";

    // The house is his again, facing the closet with it in reach.
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(Player()->Owner().ActiveInHierarchy());
    EXPECT_EQ(MainCamera(), "Camera");
    EXPECT_EQ(GameHintManager::Instance()->CurrentHintId(), 3);
    EXPECT_TRUE(Chapter()->closet->interactable);
    Frames(5);
    // The closet must be the selected object, since the test presses the real key next instead of
    // calling InvokeEvent as PlayToHandBack does.
    EXPECT_EQ(Player()->interact->SelectingObject(), Chapter()->closet.Get());
    EXPECT_TRUE(GameControlManager::Instance()->Actionbtn->ActiveSelf());

    // E steps into the closet: black at once, the music gone, chapter 8 two seconds later.
    Script().Now().Tap(KeyCode::E);
    Frames(2);
    EXPECT_EQ(events.back(), "GameManager7 4");
    // ActiveInHierarchy also requires the parents to be active, which the object's own flag would
    // not show.
    EXPECT_TRUE(Chapter()->black->ActiveInHierarchy());
    EXPECT_FALSE(Chapter()->music) << "the music object is destroyed";
    EXPECT_TRUE(Locked());
    // The two waits bracket the delay: with the two frames above, about 1.83 seconds have passed
    // here and nothing may have started, and by about 2.23 the next chapter must have.
    runtime->Simulate(1.8f);
    EXPECT_TRUE(scenesStarted.empty());
    runtime->Simulate(0.4f);
    // Comparing the whole list also proves that the scene was started just once.
    EXPECT_EQ(scenesStarted, std::vector<std::string>{"GameScene8"});
}
