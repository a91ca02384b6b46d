// The figures talk during their own lines: the model's talk clip comes in over what the
// figure is doing while its line is in the box and goes out when the box moves on, and a
// figure whose line it is not stays as it was.

#include <cmath>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "game/dialogue/Talker.h"
#include "platform/anim/Animator.h"

using namespace Engine;
using namespace Dusklore;

namespace {

class TalkTest : public GameTest::StoryFixture {
protected:
    Animator& AnimatorOf(const std::string& figure) {
        SceneObject* o = Object(figure);
        // Some chapters bring their figures in later.
        for (Transform* t = &o->GetTransform(); t; t = t->Parent()) t->Owner().SetActive(true);
        auto* a = o->GetComponent<Animator>();
        if (!a) throw std::runtime_error(figure + " has no animator");
        return *a;
    }
    // Presses through the run in the box until it closes.
    void FinishTheRun() {
        ASSERT_TRUE(PlayUntil([&] { return !Dialogue()->IsDialoging(); }));
    }
};

TEST_F(TalkTest, AFigureTalksDuringItsOwnLineAndStopsAfter) {
    struct Case {
        const char* scene;
        const char* figure;  // speaks line `own`
        int own;
        const char* other;  // a figure that talks during line `others`, or listens to `own`
        int others;
    };
    for (const Case& c : std::vector<Case>{{"GameScene5", "Mother", 1, "Mother", 23},
                                           {"GameScene3", "Cat", 87, "Kid", 104},
                                           {"GameScene3", "Kid", 104, "Cat", 87},
                                           {"GameScene8", "Father", 14, "Mother", 1}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.figure);
        LoadChapter(c.scene);
        Animator& speaker = AnimatorOf(c.figure);
        Animator& listener = AnimatorOf(c.other);
        speaker.Play(speaker.controller->DefaultState().name);
        Frames(2);
        ASSERT_EQ(speaker.LayerWeight("Talk"), 0) << "quiet before the line";

        Dialogue()->StartDialogue(c.own, c.own, {});
        Frames(20);  // the talk fades in within a quarter of a second, the line still typing
        EXPECT_EQ(speaker.LayerWeight("Talk"), 1);
        if (&listener != &speaker) {
            EXPECT_EQ(listener.LayerWeight("Talk"), 0);
        }
        FinishTheRun();
        Frames(20);
        EXPECT_EQ(speaker.LayerWeight("Talk"), 0) << "the box has closed";

        Dialogue()->StartDialogue(c.others, c.others, {});
        Frames(20);
        EXPECT_EQ(speaker.LayerWeight("Talk"), 0) << "someone else's line";
        if (&listener != &speaker) {
            EXPECT_EQ(listener.LayerWeight("Talk"), 1);
        }
        FinishTheRun();
    }
}

TEST_F(TalkTest, AFigureBusyWithTheChaptersOwnGestureKeepsIt) {
    LoadChapter("GameScene5");
    Animator& mother = AnimatorOf("Mother");
    mother.Play("Point");  // not one of her resting states
    Frames(2);
    Dialogue()->StartDialogue(1, 1, {});
    Frames(20);
    EXPECT_EQ(mother.LayerWeight("Talk"), 0);
    EXPECT_FALSE(mother.GetComponent<Talker>()->Talking());
    FinishTheRun();
}

TEST_F(TalkTest, TheCatsTailNeverStops) {
    LoadChapter("GameScene3");
    Animator& cat = AnimatorOf("Cat");
    Transform* tail = cat.GetTransform().Find("Model/Hips/Tail/Tail2");
    ASSERT_NE(tail, nullptr);
    for (const char* state : {"Sit", "Watch", "Walk"}) {
        SCOPED_TRACE(state);
        cat.Play(state);
        Frames(2);
        const Quat before = tail->LocalRotation();
        Frames(24);  // 0.4 s: a quarter of the swish
        EXPECT_LT(std::fabs(glm::dot(before, tail->LocalRotation())), 0.9999f) << "it swings";
        EXPECT_EQ(cat.LayerWeight("Tail"), 1);
    }
}

}  // namespace
