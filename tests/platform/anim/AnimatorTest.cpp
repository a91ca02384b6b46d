/*
 * Runs animators in a headless runtime, one fixed 1/60 s frame at a time, and reads the result
 * from the transforms of small object trees. The controllers come from the JSON texts below,
 * written to a temporary assets folder and loaded back as resources, so the parser is exercised
 * along with playback. A pose changes only when frames are stepped, so a check on a transform
 * follows a StepFrames call and its expected value is the frame count times 1/60 s read off the
 * clip's keys. The blend weight and malformed controller tests step no frames and call the maths
 * and the parser directly.
 */
#include "AnimFixture.h"
#include "platform/core/Log.h"

using namespace Engine;
using namespace AnimTest;

namespace {

// A closet door: closed by default; "Open" swings the hinge 90 degrees to the left over one
// second, slides it forward, and hides the handle half-way.
const char* kDoor = R"({
  "defaultState": "Closed",
  "states": {
    "Closed": {"clip": {"tracks": [{"path": "Hinge", "rotation": [[0, [0, 0, 0]]], "position": [[0, [0, 0, 0]]]}]}},
    "Open": {"clip": {"tracks": [
      {"path": "Hinge", "rotation": [[0, [0, 0, 0]], [1, [0, -90, 0]]], "position": [[0, [0, 0, 0]], [1, [0, 0, 1]]]},
      {"path": "Hinge/Handle", "active": [[0, true], [0.5, false]]}
    ]}},
    "Spin": {"loop": true, "speed": 2, "clip": {"length": 1, "tracks": [{"path": "Hinge", "position": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}]}}
  }
})";

// A body: idle and walking poses of the model, blended by the walk axes "X" and "Z".
const char* kBody = R"({
  "parameters": {"Z": 0, "X": 0},
  "defaultState": "Move",
  "clips": {
    "Idle": {"tracks": [{"path": "Model", "position": [[0, [0, 0, 0]]]}]},
    "Forward": {"tracks": [{"path": "Model", "position": [[0, [0, 0, 2]]]}]},
    "Back": {"tracks": [{"path": "Model", "position": [[0, [0, 0, -2]]]}]},
    "Right": {"tracks": [{"path": "Model", "position": [[0, [2, 0, 0]]]}]},
    "Left": {"tracks": [{"path": "Model", "position": [[0, [-2, 0, 0]]]}]}
  },
  "states": {
    "Move": {"loop": true, "blend": {"parameters": ["X", "Z"], "motions": [
      {"clip": "Idle", "at": [0, 0]}, {"clip": "Forward", "at": [0, 1]}, {"clip": "Back", "at": [0, -1]},
      {"clip": "Right", "at": [1, 0]}, {"clip": "Left", "at": [-1, 0]}
    ]}}
  }
})";

// The object names are part of the setup: tracks find their targets by path from the animator's
// object, so "Hinge" must be a child of the door and "Hinge/Handle" a child of that hinge.
class AnimatorTest : public AnimFixture {
protected:
    // The base SetUp goes first because it creates the runtime and the assets folder used here. A
    // failed assertion in SetUp keeps the test body from running, so no test plays a controller
    // that did not load.
    void SetUp() override {
        AnimFixture::SetUp();
        door = &Object("Door");
        hinge = &Object("Hinge", door);
        handle = &Object("Handle", hinge);
        animator = &door->AddComponent<Animator>();
        animator->controller = Controller("Anim/ClosetDoor", kDoor);
        ASSERT_TRUE(animator->controller);
    }
    // Signed, so a swing to the left reads as -22.5 and not as 337.5.
    float HingeYaw() const { return SignedAngle(hinge->GetTransform().LocalEulerAngles().y); }

    SceneObject* door = nullptr;
    SceneObject* hinge = nullptr;
    SceneObject* handle = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStateAndItsPoseWins) {
    // Turned away on purpose: Closed has a single rotation key at 0, so one frame must overwrite
    // these 30 degrees. The state's name is already known before that frame.
    hinge->GetTransform().SetLocalEulerAngles({0, 30, 0});
    EXPECT_EQ(animator->CurrentState(), "Closed");
    runtime->StepFrames(1, kFrame);
    EXPECT_NEAR(HingeYaw(), 0, 1e-3);
}

TEST_F(AnimatorTest, OpenSwingsTheHingeAndHidesTheHandleOnTime) {
    animator->Play("Open");
    // Keys are joined linearly: a quarter of the one-second swing gives -90 * 0.25 = -22.5 degrees
    // and a slide of 0.25. The handle's active track still holds the true from its key at 0.
    runtime->StepFrames(15, kFrame);  // 0.25 s
    EXPECT_NEAR(HingeYaw(), -22.5f, 0.05f);
    ExpectNear(hinge->GetTransform().LocalPosition(), {0, 0, 0.25f});
    EXPECT_TRUE(handle->ActiveSelf());
    EXPECT_NEAR(animator->NormalizedTime(), 0.25f, 1e-4);

    runtime->StepFrames(30, kFrame);  // 0.75 s
    EXPECT_FALSE(handle->ActiveSelf()) << "the handle goes at 0.5 s";
    EXPECT_NEAR(HingeYaw(), -67.5f, 0.05f);

    // 165 frames in all, 2.75 s into a one-second clip. The pose stays at the last keys while the
    // normalized time goes on counting past 1, which is how a caller can tell that a state has
    // finished.
    runtime->StepFrames(120, kFrame);  // long past the end: a state that does not loop holds
    EXPECT_NEAR(HingeYaw(), -90.0f, 0.05f);
    ExpectNear(hinge->GetTransform().LocalPosition(), {0, 0, 1});
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_GT(animator->NormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, PlayRestartsTheStateEvenWhenItIsCurrent) {
    animator->Play("Open");
    runtime->StepFrames(45, kFrame);
    ASSERT_NEAR(HingeYaw(), -67.5f, 0.05f);
    ASSERT_FALSE(handle->ActiveSelf());

    animator->Play("Open");
    // The clock goes back at the call itself, before a frame has run; the pose follows with the
    // next step.
    EXPECT_NEAR(animator->NormalizedTime(), 0, 1e-6);
    runtime->StepFrames(15, kFrame);
    EXPECT_NEAR(HingeYaw(), -22.5f, 0.05f) << "the swing starts over from closed";
    EXPECT_TRUE(handle->ActiveSelf()) << "the handle comes back with the restart";
}

TEST_F(AnimatorTest, LoopingStateWrapsAndSpeedsMultiply) {
    animator->speed = 0.5f;  // with the state's own speed 2: one pass per second
    animator->Play("Spin");
    // Speeds multiply to 0.5 * 2 = 1, so 75 frames make 1.25 passes. The pose uses the wrapped
    // part, 0.25 * 4 = 1 along x, while the normalized time keeps the whole count of 1.25.
    runtime->StepFrames(75, kFrame);  // 1.25 s: a quarter into the second pass
    ExpectNear(hinge->GetTransform().LocalPosition(), {1, 0, 0});
    EXPECT_NEAR(animator->NormalizedTime(), 1.25f, 1e-3);
}

TEST_F(AnimatorTest, UnknownStateWarnsOnceAndKeepsTheCurrentState) {
    animator->Play("Open");
    runtime->StepFrames(15, kFrame);
    // Capturing starts only here, so the total of one warning covers just the misspelled calls.
    // The third call comes after more frames have run, which shows that the warning is held back
    // per name and not merely within one frame.
    LogCapture log;
    animator->Play("Opne");
    animator->Play("Opne");
    runtime->StepFrames(15, kFrame);
    animator->Play("Opne");
    EXPECT_EQ(log.CountContaining("Opne"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_NEAR(HingeYaw(), -45.0f, 0.05f) << "the running state was not disturbed";
}

TEST_F(AnimatorTest, TimeScaleZeroStandsTheAnimatorStill) {
    animator->Play("Open");
    runtime->StepFrames(15, kFrame);
    Time::SetTimeScale(0);
    // A whole second of frames at scale 0 adds nothing. The 15 frames after the scale returns
    // bring the total to 0.5 s, hence -45 degrees.
    runtime->StepFrames(60, kFrame);
    EXPECT_NEAR(HingeYaw(), -22.5f, 0.05f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.25f, 1e-4);
    Time::SetTimeScale(1);
    runtime->StepFrames(15, kFrame);
    EXPECT_NEAR(HingeYaw(), -45.0f, 0.05f);
}

TEST_F(AnimatorTest, InactiveAnimatorKeepsItsStateAndCarriesOn) {
    animator->Play("Open");
    runtime->StepFrames(15, kFrame);
    door->SetActive(false);
    // These 30 frames must not count. The active ones add up to 15 + 15 = 30, or 0.5 s and -45
    // degrees; had the clock run on while hidden, the door would be fully open at -90.
    runtime->StepFrames(30, kFrame);
    door->SetActive(true);
    runtime->StepFrames(15, kFrame);
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_NEAR(HingeYaw(), -45.0f, 0.05f);
}

TEST_F(AnimatorTest, MissingChildWarnsOnceAndTheRestStillMoves) {
    // Closed has no track for the handle, so the warning can only come from Open. Thirty frames
    // with the target gone still give one warning, and the hinge track of the same clip is not
    // held up by it.
    runtime->Destroy(handle);
    runtime->StepFrames(1, kFrame);
    LogCapture log;
    animator->Play("Open");
    runtime->StepFrames(30, kFrame);
    EXPECT_EQ(log.CountContaining("Hinge/Handle"), 1);
    EXPECT_NEAR(HingeYaw(), -45.0f, 0.05f);
}

// A figure standing with its arm down, pointing it out on "Point"; its talk layer nods the
// head and lifts the arm, on a clock of its own.
const char* kFigure = R"({
  "defaultState": "Stand",
  "layers": {"Talk": {"weight": 0, "fade": 0.5, "clip": {"length": 2, "tracks": [
    {"path": "Arm", "rotation": [[0, [0, 0, 40]], [2, [0, 0, 40]]]},
    {"path": "Head", "rotation": [[0, [0, 0, 0]], [1, [20, 0, 0]], [2, [0, 0, 0]]]}
  ]}}},
  "states": {
    "Stand": {"loop": true, "clip": {"tracks": [{"path": "Arm", "rotation": [[0, [0, 0, 0]]]}]}},
    "Point": {"clip": {"tracks": [{"path": "Arm", "rotation": [[0, [0, 0, 90]]]}]}}
  }
})";

// Three things are kept apart here: the state's pose, the layer's weight, which moves towards its
// target over the fade time, and the layer's clock, which runs even at weight 0. The frame counts
// add up through the test, so changing one shifts every later expectation for the head.
TEST_F(AnimFixture, ALayerBlendsOverTheStateAndGivesBackWhatItMoved) {
    SceneObject& figure = Object("Figure");
    Transform& arm = Object("Arm", &figure).GetTransform();
    Transform& head = Object("Head", &figure).GetTransform();
    // With no state track to rewrite it each frame, this value comes back at the end only if the
    // layer restores what it found.
    head.SetLocalEulerAngles({-10, 0, 0});  // the state leaves the head alone
    Animator& anim = figure.AddComponent<Animator>();
    anim.controller = Controller("Anim/Figure", kFigure);
    ASSERT_TRUE(anim.controller);
    auto roll = [](Transform& t) { return SignedAngle(t.LocalEulerAngles().z); };
    auto pitch = [](Transform& t) { return SignedAngle(t.LocalEulerAngles().x); };

    runtime->StepFrames(30, kFrame);
    EXPECT_NEAR(roll(arm), 0, 1e-3) << "at weight 0 the state's pose is all there is";
    EXPECT_NEAR(pitch(head), -10, 1e-3);

    anim.SetLayerWeight("Talk", 1);
    // 0.25 s of a 0.5 s fade gives weight 0.5, and the arm stands at 0 + (40 - 0) * 0.5 = 20
    // degrees.
    runtime->StepFrames(15, kFrame);  // half its fade
    EXPECT_NEAR(anim.LayerWeight("Talk"), 0.5f, 1e-3);
    EXPECT_NEAR(roll(arm), 20, 0.1f) << "half-way between the state's arm and the layer's";
    runtime->StepFrames(15, kFrame);
    EXPECT_NEAR(anim.LayerWeight("Talk"), 1, 1e-6);
    EXPECT_NEAR(roll(arm), 40, 0.1f);
    // The layer's clock started when the animator did (1 s of layer time has run): its nod is
    // at the top.
    EXPECT_NEAR(pitch(head), 20, 0.5f);

    // The state now asks for 90 degrees, but at weight 1 the layer's 40 replaces it entirely.
    anim.Play("Point");  // a new state does not restart the layer, and the layer still wins
    runtime->StepFrames(60, kFrame);
    EXPECT_NEAR(roll(arm), 40, 0.1f);
    EXPECT_NEAR(pitch(head), 0, 0.5f) << "two seconds in: the nod has come round";

    anim.SetLayerWeight("Talk", 0);
    // Exactly one fade, so the weight reaches 0. The layer's clock is then at 2.5 s, where its nod
    // would be 10 degrees; reading -10 shows that the head was given back and not left in the last
    // layered pose.
    runtime->StepFrames(30, kFrame);
    EXPECT_NEAR(anim.LayerWeight("Talk"), 0, 1e-6);
    EXPECT_NEAR(roll(arm), 90, 0.1f) << "the state's point is back";
    EXPECT_NEAR(pitch(head), -10, 0.1f) << "the head is as it was before the layer came in";

    LogCapture log;
    // Setting an unknown layer neither creates it nor warns a second time.
    anim.SetLayerWeight("Tlak", 1);
    anim.SetLayerWeight("Tlak", 1);
    EXPECT_EQ(log.CountContaining("no layer 'Tlak'"), 1);
    EXPECT_FALSE(anim.HasLayer("Tlak"));
}

TEST_F(AnimFixture, BodyBlendsIdleAndWalkByZAndX) {
    SceneObject& body = Object("Body");
    SceneObject& model = Object("Model", &body);
    Animator& anim = body.AddComponent<Animator>();
    anim.controller = Controller("Anim/Body", kBody);
    ASSERT_TRUE(anim.controller);
    // Ids are worked out once from the names and then used in place of them.
    static const int kZ = Animator::StringToHash("Z");
    static const int kX = Animator::StringToHash("X");

    struct Case {
        float x, z;
        Vec3 expected;
    };
    // The blend lists its parameters as X, Z, so a motion's place is [x, z]. At Z 0.5 idle and
    // forward share equally: 0.5 * 0 + 0.5 * 2 = 1. At Z 3 the result stays 2 and is not carried
    // on to 6.
    const Case cases[] = {
        {0, 0, {0, 0, 0}}, {0, 1, {0, 0, 2}},      {0, 0.5f, {0, 0, 1}}, {0, -1, {0, 0, -2}},
        {1, 0, {2, 0, 0}}, {-0.5f, 0, {-1, 0, 0}}, {0, 3, {0, 0, 2}},  // beyond the walk pose the
                                                                       // walk pose holds
    };
    for (const Case& c : cases) {
        anim.SetFloat(kX, c.x);
        anim.SetFloat(kZ, c.z);
        // One frame is enough because parameters act at once, with no smoothing from the previous
        // case.
        runtime->StepFrames(1, kFrame);
        SCOPED_TRACE("X=" + std::to_string(c.x) + " Z=" + std::to_string(c.z));
        ExpectNear(model.GetTransform().LocalPosition(), c.expected);
    }
    // Names and ids reach the same parameter.
    anim.SetFloat("Z", 0.25f);
    EXPECT_FLOAT_EQ(anim.GetFloat(kZ), 0.25f);
    EXPECT_EQ(Animator::StringToHash("Z"), kZ);
    EXPECT_NE(Animator::StringToHash("X"), kZ);
}

TEST(BlendWeightsTest, ExactPointsMidpointsAndTheWayOut) {
    const std::vector<Vec2> cross = {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    std::vector<float> w;
    for (size_t i = 0; i < cross.size(); ++i) {
        // Standing exactly on a motion's point must give that motion the full weight and the
        // others none. The same vector is reused throughout, so each call has to overwrite the
        // earlier weights.
        BlendWeights(cross, cross[i], true, w);
        for (size_t j = 0; j < w.size(); ++j)
            EXPECT_NEAR(w[j], i == j ? 1.0f : 0.0f, 1e-6) << i << "," << j;
    }
    // A diagonal step shares between idle, forward and right, and nothing else.
    BlendWeights(cross, {0.5f, 0.5f}, true, w);
    EXPECT_NEAR(w[0] + w[1] + w[3], 1.0f, 1e-5);
    EXPECT_NEAR(w[1], w[3], 1e-6);
    EXPECT_NEAR(w[2] + w[4], 0.0f, 1e-6);

    // One parameter: linear between neighbours, the end pose beyond the ends.
    const std::vector<Vec2> line = {{0, 0}, {1, 0}, {3, 0}};
    // 2 lies half-way between the points 1 and 3, so (2 - 1) / (3 - 1) = 0.5 goes to each.
    BlendWeights(line, {2, 0}, false, w);
    EXPECT_NEAR(w[1], 0.5f, 1e-6);
    EXPECT_NEAR(w[2], 0.5f, 1e-6);
    BlendWeights(line, {-4, 0}, false, w);
    EXPECT_NEAR(w[0], 1.0f, 1e-6);
}

TEST_F(AnimFixture, MalformedControllersAreRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // The field is the full path to the offending value, with list indexes. Besides wrong shapes,
    // the parser refuses misspelled keys, key times that go backwards, a length shorter than the
    // last key, several states without a default, and a layer clip whose only key is at 0 and
    // which gives no length.
    const Case cases[] = {
        {R"({"states": {}})", "field 'states'"},
        {R"({"states": {"A": {"clip": {"tracks": [{"path": "X", "position": [[0, [1, 2]]]}]}}}})",
         "field 'states.A.clip.tracks[0].position[0]'"},
        {R"({"states": {"A": {"clip": {"tracks": [{"path": "X", "rotation": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]}]}}}})",
         "field 'states.A.clip.tracks[0].rotation[1]'"},
        {R"({"states": {"A": {"clip": {"tracks": [{"path": "X", "positon": [[0, [0, 0, 0]]]}]}}}})",
         "field 'states.A.clip.tracks[0].positon'"},
        {R"({"states": {"A": {"clip": "Nowhere"}}})", "field 'states.A.clip'"},
        {R"({"defaultState": "B", "states": {"A": {"clip": {"tracks": []}}}})",
         "field 'defaultState'"},
        {R"({"states": {"A": {"clip": {"tracks": []}}, "B": {"clip": {"tracks": []}}}})",
         "field 'defaultState'"},
        {R"({"parameters": {"Z": 0}, "states": {"M": {"blend": {"parameters": ["Speed"], "motions": [{"clip": {"tracks": []}, "at": 0}]}}}})",
         "field 'states.M.blend.parameters[0]'"},
        {R"({"parameters": {"Z": 0, "X": 0}, "states": {"M": {"blend": {"parameters": ["X", "Z"], "motions": [{"clip": {"tracks": []}, "at": 1}]}}}})",
         "field 'states.M.blend.motions[0].at'"},
        {R"({"states": {"A": {"clip": {"length": 0.5, "tracks": [{"path": "X", "position": [[1, [0, 0, 0]]]}]}}}})",
         "field 'states.A.clip.length'"},
        {R"({"layers": {"Talk": {"clip": {"tracks": [{"path": "X", "position": [[0, [0, 0, 0]]]}]}}}, "states": {"A": {"clip": {"tracks": []}}}})",
         "field 'layers.Talk.clip'"},
        {R"({"layers": {"Talk": {"clip": {"length": 1, "tracks": []}, "weight": 2}}, "states": {"A": {"clip": {"tracks": []}}}})",
         "field 'layers.Talk.weight'"},
        {R"({"layers": {"Talk": {"clip": {"length": 1, "tracks": []}, "wieght": 1}}, "states": {"A": {"clip": {"tracks": []}}}})",
         "field 'layers.Talk.wieght'"},
    };
    for (const Case& c : cases) {
        try {
            // Parsed straight from the text; the file name is passed in only so that the error can
            // quote it. Reaching the next line means nothing was thrown, which is the failure
            // here.
            AnimController::Parse(Json::parse(c.json), "Anim/Broken.anim.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("Anim/Broken.anim.json")) << c.json;
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.field)) << c.json;
        }
    }
}

TEST_F(AnimFixture, BrokenControllerFileLoadsAsNoneAndNamesTheFile) {
    // The capture must exist before the load, since the reason for the failure is only logged:
    // unlike Parse, Load gives back an empty pointer and does not throw.
    LogCapture log;
    WriteResource("Anim/Knob.anim.json", "{\"states\": {\"On\": {\"clip\": {\"tracks\": [}}}}");
    EXPECT_FALSE(Resources::Load<AnimController>("Anim/Knob"));
    EXPECT_TRUE(log.Contains("Anim/Knob.anim.json: line 1"))
        << "a syntax error names the file and line";
}
