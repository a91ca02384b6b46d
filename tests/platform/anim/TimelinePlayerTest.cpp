/*
 * Plays cutscene timelines on a headless runtime and checks what they do to objects, animators,
 * audio and scripts. Timeline JSON is written as a resource and handed to Play; after some frames
 * the tests read transforms, active flags, the player's state and the journal that signals write
 * into. The journal is shared by the probes, so its order is the order in which the signals ran.
 * Frame steps range from 1/60 s to 10 s, because signals and stopping must come out the same
 * however time is cut up. Curves and the parser are also tested without a player.
 */
#include "AnimFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

using namespace Engine;
using namespace AnimTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The camera rides from x 0 to x 10 over ten seconds, in world space.
const char* kRide = R"({
  "duration": 10,
  "tracks": [{"type": "transform", "target": "Cam", "position": [[0, [0, 0, 0]], [10, [10, 0, 0]]]}]
})";

// Builds a timeline of signals aimed at the "Probe" object, in the order given. The labels "pause"
// and "stop" become calls to PausePlayer and StopPlayer, which need a probe made with a player;
// other labels are passed to Mark. Those two methods journal the same words, so a test can compare
// the journal with its labels directly.
std::string SignalMarks(const std::vector<std::pair<double, std::string>>& marks, double duration) {
    // Starts as an array, so an empty list of marks would still be written as [] and not as null.
    Json signals = Json::array();
    for (auto& [t, what] : marks) {
        if (what == "pause")
            signals.push_back({{"time", t},
                               {"target", "Probe"},
                               {"component", "Probe"},
                               {"method", "PausePlayer"}});
        else if (what == "stop")
            signals.push_back({{"time", t},
                               {"target", "Probe"},
                               {"component", "Probe"},
                               {"method", "StopPlayer"}});
        else
            signals.push_back({{"time", t},
                               {"target", "Probe"},
                               {"component", "Probe"},
                               {"method", "Mark"},
                               {"arg", what}});
    }
    return Json{{"duration", duration}, {"signals", signals}}.dump();
}

// Adds a player and counts how often its stopped event is raised. The listener captures this,
// which stays valid because TearDown destroys the runtime, and the player with it, before the
// fixture itself goes.
class TimelineTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        director = &Object("Director").AddComponent<TimelinePlayer>();
        director->stopped.AddListener([this] { ++stops; });
    }
    TimelinePlayer* director = nullptr;
    int stops = 0;
};

}  // namespace

TEST_F(TimelineTest, PauseKeepsTheMomentAndResumeCarriesOnFromIt) {
    SceneObject& cam = Object("Cam");
    director->Play(Timeline("Timeline/Ride", kRide));
    runtime->StepFrames(120, kFrame);
    // 120 frames are 2 s and the ride covers one unit per second, so time and x agree throughout
    // this test.
    ASSERT_NEAR(director->Time(), 2.0, 1e-4);
    ExpectNear(cam.GetTransform().Position(), {2, 0, 0});

    director->Pause();
    EXPECT_EQ(director->State(), PlayState::Paused);
    // While paused the cutscene lets go: the scene may move the camera.
    cam.GetTransform().SetPosition({50, 0, 0});
    // Without the pause these frames would take time to 4 s. The camera must also stay where the
    // test put it, so a paused player may not go on writing its pose.
    runtime->StepFrames(120, kFrame);
    EXPECT_NEAR(director->Time(), 2.0, 1e-4);
    ExpectNear(cam.GetTransform().Position(), {50, 0, 0});

    director->Resume();
    runtime->StepFrames(1, kFrame);
    // Back in the cutscene's hands, one step on from the paused moment.
    ExpectNear(cam.GetTransform().Position(), {2 + kFrame, 0, 0});
    // With the single frame above this makes 60 frames, one second on from the pause.
    runtime->StepFrames(59, kFrame);
    EXPECT_NEAR(director->Time(), 3.0, 1e-4);
    ExpectNear(cam.GetTransform().Position(), {3, 0, 0});
    EXPECT_EQ(stops, 0);
}

TEST_F(TimelineTest, EverySignalFiresOnceInOrderWhateverTheFrameStep) {
    MakeProbe();
    auto timeline =
        Timeline("Timeline/Marks",
                 SignalMarks({{0, "a"}, {0.5, "b"}, {1, "c"}, {1, "d"}, {2.98, "e"}, {3, "f"}}, 3));
    ASSERT_TRUE(timeline);
    // The frame count covers the 3 s at each step: 0.25 gives 16 + 2 frames or 4.5 s, 0.7 gives 5
    // + 2 frames or 4.9 s, and 10 gives 0 + 2 frames, the first of which already passes the end.
    for (float step : {kFrame, 0.25f, 0.7f, 10.0f}) {
        SCOPED_TRACE("step " + std::to_string(step));
        Journal().clear();
        stops = 0;
        // The same asset is played once per step size, so Play has to start again from the first
        // signal whatever the last round fired.
        director->Play(timeline);
        runtime->StepFrames(static_cast<int>(4.0f / step) + 2, step);
        // "c" and "d" share one time and keep their listed order. "f" sits on the duration itself
        // and must fire before playback ends.
        EXPECT_THAT(Journal(), ElementsAre("a", "b", "c", "d", "e", "f"));
        EXPECT_EQ(director->State(), PlayState::Stopped);
        EXPECT_EQ(stops, 1);
    }
}

TEST_F(TimelineTest, SignalThatPausesHoldsBackTheRestUntilResume) {
    MakeProbe(director);
    director->Play(
        Timeline("Timeline/Dialogue",
                 SignalMarks({{1, "a"}, {1, "pause"}, {1, "b"}, {2, "c"}, {4, "d"}}, 5)));
    runtime->StepFrames(1, 10.0f);  // one huge frame passes every signal
    EXPECT_THAT(Journal(), ElementsAre("a", "pause"));
    EXPECT_EQ(director->State(), PlayState::Paused);
    // Time must stand at 1, not at 10 or at the duration 5: the rest of the long frame is dropped
    // when a signal pauses.
    EXPECT_NEAR(director->Time(), 1.0, 1e-9) << "paused at the signal's own moment";

    runtime->StepFrames(30, kFrame);
    EXPECT_THAT(Journal(), ElementsAre("a", "pause"));

    director->Resume();
    // "b" has the same time as the pause already reached, so a player that looked only for signals
    // later than its current time would lose it.
    runtime->StepFrames(1, kFrame);
    EXPECT_THAT(Journal(), ElementsAre("a", "pause", "b")) << "the held signal at the same moment";
    // This step passes the signals at 2 and 4 s and the end at 5 s together.
    runtime->StepFrames(1, 10.0f);
    EXPECT_THAT(Journal(), ElementsAre("a", "pause", "b", "c", "d"));
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, ResumeRightAfterTheLastSignalEndsPlaybackOnce) {
    MakeProbe(director);
    director->Play(Timeline("Timeline/Tail", SignalMarks({{2, "pause"}}, 2)));
    runtime->StepFrames(1, 5.0f);
    // The 5 s frame runs past the duration, but the pause at 2 s comes before the end, so the
    // player waits instead of stopping.
    ASSERT_EQ(director->State(), PlayState::Paused);
    director->Resume();
    // More frames than the ending needs, so a stopped event raised twice would show in the count.
    runtime->StepFrames(3, kFrame);
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_EQ(stops, 1);
    EXPECT_THAT(Journal(), ElementsAre("pause"));
}

TEST_F(TimelineTest, SignalThatStopsTheCutsceneEndsItThere) {
    MakeProbe(director);
    director->Play(
        Timeline("Timeline/Cut", SignalMarks({{1, "a"}, {1.5, "stop"}, {2, "never"}}, 3)));
    // This frame reaches past the last signal and the end at 3 s. If it carried on after the stop,
    // "never" would be journaled or the stopped event raised a second time.
    runtime->StepFrames(1, 10.0f);
    EXPECT_THAT(Journal(), ElementsAre("a", "stop"));
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_EQ(stops, 1);
    runtime->StepFrames(10, kFrame);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, ActivationTracksSwitchObjectsAtTheirTimes) {
    SceneObject& mother = Object("Mother");
    SceneObject& father = Object("Father");
    SceneObject& house = Object("House");
    SceneObject& lamp = Object("Lamp", &house);
    // Mother starts off while the other objects start on, so the final checks can tell a track
    // that keeps its last state from one that reverts.
    mother.SetActive(false);
    auto timeline = Timeline("Timeline/Visit", R"({
      "duration": 4,
      "tracks": [
        {"type": "activation", "target": "Mother", "spans": [[1, 2], [3, 4]]},
        {"type": "activation", "target": "Father", "spans": [[0.5, 1.5]], "postPlayback": "revert"},
        {"type": "activation", "target": "House/Lamp", "spans": [[0, 2]]}
      ]
    })");
    director->Play(timeline);
    struct Moment {
        int frames;  // to step, from the previous moment
        bool mother, father, lamp;
    };
    const Moment moments[] = {
        {0, false, false, true},    // Play shows the first moment at once
        {15, false, false, true},   // 0.25 s
        {30, false, true, true},    // 0.75 s
        {15, true, true, true},     // 1.0 s: a span starts on its time
        {60, false, false, false},  // 2.0 s: and ends on its own
        {90, true, false, false},   // 3.5 s
    };
    int frame = 0;
    for (const Moment& m : moments) {
        // Zero frames step nothing, so the first row shows what Play itself has set. The counts
        // add up over the rows to 0, 15, 45, 60, 120 and 210 frames.
        runtime->StepFrames(m.frames, kFrame);
        frame += m.frames;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(mother.ActiveSelf(), m.mother);
        EXPECT_EQ(father.ActiveSelf(), m.father);
        EXPECT_EQ(lamp.ActiveSelf(), m.lamp);
    }
    // 210 + 40 = 250 frames, about 4.17 s of a 4 s timeline.
    runtime->StepFrames(40, kFrame);  // past the end
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_TRUE(mother.ActiveSelf()) << "a span that reaches the end keeps its object on";
    EXPECT_TRUE(father.ActiveSelf()) << "a reverting track gives back the state from before";
    // The lamp was on before Play, but its span ended at 2 s and its track does not revert, so it
    // stays off.
    EXPECT_FALSE(lamp.ActiveSelf());
}

TEST_F(TimelineTest, SignalsSeeTheActivationOfTheirOwnMoment) {
    // The doll is shown from 1 s to 2 s. One long frame passes all three signals; each one
    // must find the doll as it is at the signal's own moment.
    SceneObject& doll = Object("Doll");
    // The doll starts hidden, and a signal still reaches a component on a hidden object: the first
    // Hit is expected to run. Hit reports on its own object, so the probe sits on the doll itself.
    doll.SetActive(false);
    doll.AddComponent<Probe>();
    director->Play(Timeline("Timeline/Doll", R"({
      "duration": 3,
      "tracks": [{"type": "activation", "target": "Doll", "spans": [[1, 2]]}],
      "signals": [
        {"time": 0.5, "target": "Doll", "component": "Probe", "method": "Hit"},
        {"time": 1, "target": "Doll", "component": "Probe", "method": "Hit"},
        {"time": 2.5, "target": "Doll", "component": "Probe", "method": "Hit"}
      ]
    })"));
    // At 2.75 s the doll is hidden again, so applying activation once at the end of the frame
    // would make all three signals read hidden. It has to be brought to 0.5, 1 and 2.5 s in turn,
    // and at 1 s the span must start before the signal runs.
    runtime->StepFrames(1, 2.75f);
    EXPECT_THAT(Journal(), ElementsAre("Doll:Hit (hidden)", "Doll:Hit", "Doll:Hit (hidden)"));
}

TEST_F(TimelineTest, StopHandsTheObjectsBackToTheScene) {
    SceneObject& cam = Object("Cam");
    Mover& mover = cam.AddComponent<Mover>();
    mover.position = {-5, 0, 0};
    SceneObject& box = Object("Box");
    box.GetTransform().SetLocalPosition({7, 7, 7});
    SceneObject& black = Object("Black");
    auto timeline = Timeline("Timeline/Hold", R"({
      "duration": 10,
      "tracks": [
        {"type": "transform", "target": "Cam", "space": "local", "position": [[0, [1, 0, 0]], [10, [11, 0, 0]]]},
        {"type": "transform", "target": "Box", "position": [[0, [0, 0, 0]]], "postPlayback": "revert"},
        {"type": "activation", "target": "Black", "spans": [[5, 10]], "postPlayback": "revert"}
      ]
    })");
    director->Play(timeline);
    // One second of ten puts the camera track at 1 + 10 * 0.1 = 2. The box has a single key and is
    // held at the origin, and Black is off because 1 s lies outside its span.
    runtime->StepFrames(60, kFrame);
    // The timeline wins over the script that writes the camera every Update.
    ExpectNear(cam.GetTransform().LocalPosition(), {2, 0, 0});
    ExpectNear(box.GetTransform().Position(), {0, 0, 0});
    EXPECT_FALSE(black.ActiveSelf());

    // The checks up to the next StepFrames run without a frame in between, so Stop itself must
    // reset the time, raise the event and revert the box and Black. The camera track does not
    // revert.
    director->Stop();
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_EQ(director->Time(), 0.0);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(black.ActiveSelf()) << "reverted to its state from before Play";
    // The box has no parent, so the local position set before Play is also its world position.
    ExpectNear(box.GetTransform().Position(), {7, 7, 7});
    runtime->StepFrames(2, kFrame);
    // The script has the camera again.
    ExpectNear(cam.GetTransform().LocalPosition(), {-5, 0, 0});
    director->Stop();
    EXPECT_EQ(stops, 1) << "stopping a stopped player raises nothing";
}

TEST_F(TimelineTest, TimeScaleZeroStandsTheTimelineStill) {
    SceneObject& cam = Object("Cam");
    MakeProbe();
    auto timeline = Timeline("Timeline/Frozen", R"({
      "duration": 10,
      "tracks": [{"type": "transform", "target": "Cam", "position": [[0, [0, 0, 0]], [10, [10, 0, 0]]]}],
      "signals": [{"time": 1.5, "target": "Probe", "component": "Probe", "method": "Mark", "arg": "late"}]
    })");
    director->Play(timeline);
    runtime->StepFrames(60, kFrame);
    Time::SetTimeScale(0);
    // At scale 1 these frames would add 5 s and pass the signal at 1.5 s. At scale 0 time stays at
    // 1 s, and the signal fires only in the 60 frames stepped after the scale returns to 1.
    runtime->StepFrames(300, kFrame);
    EXPECT_NEAR(director->Time(), 1.0, 1e-4);
    ExpectNear(cam.GetTransform().Position(), {1, 0, 0});
    EXPECT_TRUE(Journal().empty());
    Time::SetTimeScale(1);
    runtime->StepFrames(60, kFrame);
    EXPECT_NEAR(director->Time(), 2.0, 1e-4);
    EXPECT_THAT(Journal(), ElementsAre("late"));
}

TEST_F(TimelineTest, TransformTracksInterpolateLinearAndSmooth) {
    SceneObject& a = Object("A");
    SceneObject& b = Object("B");
    SceneObject& parent = Object("Parent");
    parent.GetTransform().SetPosition({100, 0, 0});
    SceneObject& c = Object("C", &parent);
    // A and B have the same position keys, and A names no interpolation, which gives it the linear
    // one. C is set in local space below a parent moved to x 100.
    director->Play(Timeline("Timeline/Curves", R"({
      "duration": 2,
      "tracks": [
        {"type": "transform", "target": "A", "position": [[0, [0, 0, 0]], [2, [4, 0, 0]]], "rotation": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
        {"type": "transform", "target": "B", "interpolation": "smooth", "position": [[0, [0, 0, 0]], [2, [4, 0, 0]]]},
        {"type": "transform", "target": "C", "space": "local", "position": [[0, [0, 1, 0]]], "scale": [[0, [1, 1, 1]], [2, [3, 3, 3]]]}
      ]
    })"));
    runtime->StepFrames(30, kFrame);  // 0.5 s, a quarter of the way
    // A quarter of 4 units is 1, and a quarter of 90 degrees is 22.5.
    ExpectNear(a.GetTransform().Position(), {1, 0, 0});
    ExpectSameRotation(a.GetTransform().Rotation(), Euler(0, 22.5f, 0));
    // Smooth eases in: a quarter of the time covers 5/32 of the way (3s^2 - 2s^3).
    ExpectNear(b.GetTransform().Position(), {4 * 5.0f / 32, 0, 0});
    // A single key holds its value for the whole track. Local (0, 1, 0) below the parent at x 100
    // gives the world position (100, 1, 0).
    ExpectNear(c.GetTransform().LocalPosition(), {0, 1, 0});
    ExpectNear(c.GetTransform().Position(), {100, 1, 0});
    // Scale runs from 1 to 3, so a quarter of the way is 1 + 2 * 0.25 = 1.5.
    ExpectNear(c.GetTransform().LocalScale(), {1.5f, 1.5f, 1.5f});
    runtime->StepFrames(30, kFrame);  // half-way: both meet in the middle
    // With s = 0.5 the easing gives 3 * 0.25 - 2 * 0.125 = 0.5, the same as linear, so x is 2.
    ExpectNear(b.GetTransform().Position(), {2, 0, 0});
}

TEST(AnimCurveTest, SmoothPassesThroughEveryKeyWithoutAKink) {
    AnimCurve<Vec3> curve;
    curve.interpolation = Interpolation::Smooth;
    // The gaps between keys are 1, 2 and 1 s. Tangents that ignored the unequal gaps would give a
    // different speed on either side of an inner key.
    curve.keys = {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {3, {1, 2, 0}}, {4, {0, 0, 0}}};
    for (auto& k : curve.keys) ExpectNear(curve.Evaluate(k.time), k.value, 1e-6f);
    // Continuous speed through the inner keys: the slope just before equals the slope just after.
    for (double t : {1.0, 3.0}) {
        // The step must be small to come near the true slope, but not so small that float rounding
        // takes over: an error near 1e-7 divided by 1e-4 is about 1e-3, well inside the tolerance
        // of 2e-2.
        const double h = 1e-4;
        Vec3 before = (curve.Evaluate(t) - curve.Evaluate(t - h)) / static_cast<float>(h);
        Vec3 after = (curve.Evaluate(t + h) - curve.Evaluate(t)) / static_cast<float>(h);
        ExpectNear(before, after, 2e-2f);
    }
    // Holding outside the keys.
    ExpectNear(curve.Evaluate(-1), {0, 0, 0});
    ExpectNear(curve.Evaluate(9), {0, 0, 0});
}

TEST(AnimCurveTest, SmoothStaysBetweenItsKeysAroundAJump) {
    // A camera cut: two keys at one time. Either side eases to a stop, never past its keys.
    AnimCurve<Vec3> curve;
    curve.interpolation = Interpolation::Smooth;
    curve.keys = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {12, 0, 0}}};
    for (double t = 0; t <= 2.0; t += 0.05) {
        const Vec3 v = curve.Evaluate(t);
        // t is summed from steps of 0.05 and may land slightly to either side of 1, so the
        // expected range is chosen from t itself and not from a step count.
        if (t < 1.0) {
            // Both keys of the first second are 0. A tangent that looked across the jump to 10
            // would bend the curve away from 0 here.
            EXPECT_NEAR(v.x, 0, 1e-5f) << t;
        } else {
            EXPECT_GE(v.x, 10 - 1e-4f) << t;
            EXPECT_LE(v.x, 12 + 1e-4f) << t;
        }
    }
    // At the shared time the later of the two keys counts.
    ExpectNear(curve.Evaluate(1.0), {10, 0, 0}, 1e-5f);
}

TEST_F(TimelineTest, AnimationTracksPlayStatesAndTheTimelineWinsOverTheAnimator) {
    SceneObject& door = Object("ClosetDoor");
    SceneObject& hinge = Object("Hinge", &door);
    Animator& anim = door.AddComponent<Animator>();
    anim.controller = Controller("Anim/Closet", R"({
      "defaultState": "Shut",
      "states": {
        "Shut": {"clip": {"tracks": [{"path": "Hinge", "position": [[0, [0, 0, 0]]]}]}},
        "Open": {"clip": {"tracks": [{"path": "Hinge", "position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]}},
        "Wave": {"loop": true, "clip": {"length": 1, "tracks": [{"path": "Hinge", "position": [[0, [0, 5, 0]]]}]}}
      }
    })");
    // The hinge is driven twice: by the animator, whose state the animation track starts, and
    // directly by the transform track. The direct value has to be written after the animator's for
    // the timeline to win.
    director->Play(Timeline("Timeline/Closet", R"({
      "duration": 3,
      "tracks": [
        {"type": "animation", "target": "ClosetDoor", "clips": [{"time": 0.5, "state": "Open"}]},
        {"type": "transform", "target": "Hinge", "space": "local", "position": [[2, [9, 9, 9]]]}
      ]
    })"));
    // The transform track holds its first key from the start: the timeline wins every frame.
    runtime->StepFrames(15, kFrame);
    // 0.25 s is before the cue at 0.5 s, so the animator is still in its default state.
    EXPECT_EQ(anim.CurrentState(), "Shut");
    ExpectNear(hinge.GetTransform().LocalPosition(), {9, 9, 9});
    runtime->StepFrames(30, kFrame);  // 0.75 s: "Open" started at 0.5 s
    EXPECT_EQ(anim.CurrentState(), "Open");
    EXPECT_NEAR(anim.NormalizedTime(), 0.25f, 1e-3) << "started at the cue's moment";
    ExpectNear(hinge.GetTransform().LocalPosition(), {9, 9, 9});
    director->Stop();
    runtime->StepFrames(1, kFrame);
    // Stopping the timeline leaves "Open" running on the animator. It was 0.25 s in, one more
    // frame makes 0.2667 s, and x rises one unit per second.
    EXPECT_NEAR(hinge.GetTransform().LocalPosition().x, 0.2667f, 1e-3) << "the animator again";
}

TEST_F(TimelineTest, AudioTracksPlayOnTheirSourceAndStopWithTheTimeline) {
    // The fixture adds the animation system only, so a test with sound adds audio itself before it
    // makes a source.
    AddAudio(*runtime);
    // 40000 mono samples at 8000 per second are 5 s of sound. Started at 1 s, the clip is far from
    // over when Stop is called, so the silence afterwards cannot be its natural end.
    std::vector<int16_t> samples(8000 * 5, 1000);
    AudioClip clip(8000, 1, samples);
    std::vector<uint8_t> wav = EncodeWav(clip);
    WriteResource("Sounds/SFX/Noise.wav", std::string(wav.begin(), wav.end()));
    SceneObject& radio = Object("Radio");
    AudioSource& source = radio.AddComponent<AudioSource>();
    director->Play(Timeline("Timeline/Radio", R"({
      "duration": 4,
      "tracks": [{"type": "audio", "target": "Radio", "clips": [{"time": 1, "clip": "Sounds/SFX/Noise"}]}]
    })"));
    runtime->StepFrames(30, kFrame);
    EXPECT_FALSE(source.IsPlaying());
    // 61 frames in this run instead of 30 more put time just past the cue at 1 s, so rounding in
    // the summed steps cannot leave it for a later frame.
    runtime->StepFrames(31, kFrame);
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_TRUE(source.clip);
    EXPECT_EQ(source.clip->path, "Sounds/SFX/Noise");
    director->Stop();
    // No frame is stepped after Stop, so Stop itself must silence the source.
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(TimelineTest, SignalsReachAChapterScriptThroughItsBaseType) {
    SceneObject& manager = Object("GameManager");
    ChapterScript& script = manager.AddComponent<ChapterScript>();
    // The object holds just a ChapterScript. The first signal finds it by its base type, and the
    // last calls Controls, registered on the base, under the derived name; both rest on the
    // Inherits call in the fixture's registration. The signal at 1.5 s is disabled and must be
    // skipped.
    director->Play(Timeline("Timeline/Opening", R"({
      "duration": 2,
      "signals": [
        {"time": 0, "target": "GameManager", "component": "ChapterBase", "method": "Controls", "arg": false},
        {"time": 1, "target": "GameManager", "component": "ChapterScript", "method": "TriggerEvent"},
        {"time": 1.5, "target": "GameManager", "component": "ChapterScript", "method": "TriggerEvent", "enabled": false},
        {"time": 2, "target": "GameManager", "component": "ChapterScript", "method": "Controls", "arg": true}
      ]
    })"));
    runtime->StepFrames(150, kFrame);
    EXPECT_THAT(Journal(), ElementsAre("Controls off", "TriggerEvent 0", "Controls on"));
    // One call takes the index from 0 to 1; 2 would mean that the disabled signal ran.
    EXPECT_EQ(script.eventIndex, 1);
}

TEST_F(TimelineTest, CuesNeverFireInsidePlayOrResume) {
    // A chapter calls PlayCutscene from inside its TriggerEvent; the cutscene's first signal
    // must not re-enter it before the call returns.
    MakeProbe(director);
    // "zero" is due at time 0, yet it has to wait for the first stepped frame and leave the
    // journal empty when Play returns.
    director->Play(
        Timeline("Timeline/Now", SignalMarks({{0, "zero"}, {0.5, "pause"}, {0.5, "after"}}, 1)));
    EXPECT_TRUE(Journal().empty());
    runtime->StepFrames(1, kFrame);
    EXPECT_THAT(Journal(), ElementsAre("zero"));
    // 31 frames in all are about 0.517 s, just past the pause at 0.5 s.
    runtime->StepFrames(30, kFrame);
    ASSERT_EQ(director->State(), PlayState::Paused);
    // "after" is already due at the paused moment, but Resume only changes the state; the signal
    // runs in the next frame.
    director->Resume();
    EXPECT_THAT(Journal(), ElementsAre("zero", "pause"));
    runtime->StepFrames(1, kFrame);
    EXPECT_THAT(Journal(), ElementsAre("zero", "pause", "after"));
}

TEST_F(TimelineTest, PlayByNameLooksUnderTimelineAndAMissingOneLeavesThePlayerStopped) {
    // The returned asset is not needed: the call writes the file that Play then finds by its short
    // name.
    Timeline("Timeline/Scene4 1", R"({"duration": 1})");
    director->Play(std::string("Scene4 1"));
    EXPECT_EQ(director->State(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(director->Duration(), 1.0);
    LogCapture log;
    // The first timeline is still playing here. A name that cannot be loaded ends it all the same
    // and leaves no asset set, without raising the stopped event.
    director->Play(std::string("Scene99"));
    EXPECT_EQ(director->State(), PlayState::Stopped);
    EXPECT_FALSE(director->timeline);
    EXPECT_TRUE(log.Contains("Timeline/Scene99"));
    EXPECT_EQ(stops, 0) << "replacing a playback is not a stop";
}

TEST_F(TimelineTest, MissingTargetWarnsAndTheOtherTracksStillPlay) {
    SceneObject& cam = Object("Cam");
    LogCapture log;
    director->Play(Timeline("Timeline/Partial", R"({
      "duration": 2,
      "tracks": [
        {"type": "activation", "target": "Ghost", "spans": [[0, 1]]},
        {"type": "transform", "target": "Cam", "position": [[0, [0, 0, 0]], [2, [2, 0, 0]]]}
      ]
    })"));
    // The warning about the absent target must not repeat over these 60 frames. The camera track
    // is half-way through its 2 s, so x is 1.
    runtime->StepFrames(60, kFrame);
    EXPECT_EQ(log.CountContaining("'Ghost'"), 1);
    ExpectNear(cam.GetTransform().Position(), {1, 0, 0});
}

TEST_F(AnimFixture, SceneAuthoredPlayerPlaysOnStartAndCallsTheChapter) {
    // Written before the scene is loaded, because a field of the scene's player refers to this
    // timeline by its path.
    WriteResource("Timeline/Intro.timeline.json", R"({
      "duration": 1,
      "signals": [{"time": 0.5, "target": "GameManager", "component": "ChapterScript", "method": "TriggerEvent"}]
    })");
    // The player is set up from scene fields alone. Its stopped event finds the target by the
    // object id "gm", while the timeline's signal finds the same object by its name,
    // "GameManager".
    WriteFile("assets/scenes/Intro.json", R"({"scene": "Intro", "objects": [
      {"id": "gm", "name": "GameManager", "components": [{"type": "ChapterScript"}]},
      {"id": "d", "name": "Director", "components": [{"type": "TimelinePlayer", "fields": {
        "timeline": "Timeline/Intro", "playOnStart": true,
        "stopped": [{"target": {"ref": "gm"}, "component": "ChapterScript", "method": "Controls", "arg": true}]}}]}
    ]})");
    runtime->LoadSceneNow("Intro");
    // 1.5 s passes the signal at 0.5 s and the end at 1 s, which raises the stopped event and so
    // calls Controls.
    runtime->StepFrames(90, kFrame);
    EXPECT_THAT(Journal(), ElementsAre("TriggerEvent 0", "Controls on"));
}

TEST_F(AnimFixture, MalformedTimelinesAreRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Signals are checked against the type registry while parsing. "Nope" is not registered on
    // Probe; Mark needs a string, so 3 or no argument is refused; Hit takes none, so true is
    // refused. A missing component is blamed on the method field.
    const Case cases[] = {
        {R"({"duration": "long"})", "field 'duration'"},
        {R"({"durration": 3})", "field 'durration'"},
        {R"({"tracks": [{"type": "transform", "target": "Cam", "position": [[0, [0, 0]]]}]})",
         "field 'tracks[0].position[0]'"},
        {R"({"tracks": [{"type": "transform", "target": "Cam", "position": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]}]})",
         "field 'tracks[0].position[1]'"},
        {R"({"tracks": [{"type": "transform", "target": "Cam", "rotation": [[-1, [0, 0, 0]]]}]})",
         "field 'tracks[0].rotation[0]'"},
        {R"({"tracks": [{"type": "transform", "target": "Cam", "interpolation": "bouncy", "position": [[0, [0, 0, 0]]]}]})",
         "field 'tracks[0].interpolation'"},
        {R"({"tracks": [{"type": "transform", "target": "Cam"}]})", "field 'tracks[0]'"},
        {R"({"tracks": [{"type": "wobble", "target": "A"}]})", "field 'tracks[0].type'"},
        {R"({"tracks": [{"type": "activation", "spans": [[0, 1]]}]})", "field 'tracks[0].target'"},
        {R"({"tracks": [{"type": "activation", "target": "A", "spans": [[2, 1]]}]})",
         "field 'tracks[0].spans[0]'"},
        {R"({"tracks": [{"type": "activation", "target": "A", "spans": [[0, 1]], "postplayback": "keep"}]})",
         "field 'tracks[0].postplayback'"},
        {R"({"tracks": [{"type": "activation", "target": "A", "spans": [[0, 1]], "postPlayback": "forever"}]})",
         "field 'tracks[0].postPlayback'"},
        {R"({"tracks": [{"type": "animation", "target": "A", "clips": [{"time": 1}]}]})",
         "field 'tracks[1].clips[0].state'"},
        {R"({"duration": 1, "tracks": [{"type": "animation", "target": "A", "clips": [{"time": 2, "state": "Open"}]}]})",
         "field 'tracks[0].clips[0].time'"},
        {R"({"signals": [{"time": 1, "target": "Probe", "component": "Probe", "method": "Nope"}]})",
         "field 'signals[0].method'"},
        {R"({"signals": [{"time": 1, "target": "Probe", "component": "Prob", "method": "Hit"}]})",
         "field 'signals[0].component'"},
        {R"({"signals": [{"time": 1, "target": "Probe", "method": "Hit"}]})",
         "field 'signals[0].method'"},
        {R"({"signals": [{"time": 1, "target": "Probe", "component": "Probe", "method": "Mark", "arg": 3}]})",
         "field 'signals[0].arg'"},
        {R"({"signals": [{"time": 1, "target": "Probe", "component": "Probe", "method": "Mark"}]})",
         "field 'signals[0].arg'"},
        {R"({"signals": [{"time": 1, "target": "Probe", "component": "Probe", "method": "Hit", "arg": true}]})",
         "field 'signals[0].arg'"},
        {R"({"signals": [{"target": "Probe", "component": "Probe", "method": "Hit"}]})",
         "field 'signals[0].time'"},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each row and outside the try: a syntax mistake in the table cannot
        // pass for a refusal, and the insertion below changes this row's document only.
        Json doc = Json::parse(c.json);
        // The animation-track case names its second track; give it a valid first one.
        if (std::string(c.field).find("tracks[1]") != std::string::npos)
            doc["tracks"].insert(
                doc["tracks"].begin(),
                Json::parse(R"({"type": "activation", "target": "B", "spans": []})"));
        try {
            TimelineAsset::Parse(doc, "Timeline/Broken.timeline.json");
            ADD_FAILURE() << "accepted: " << doc.dump();
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Timeline/Broken.timeline.json")) << doc.dump();
            EXPECT_THAT(e.what(), HasSubstr(c.field)) << doc.dump();
        }
    }
}

TEST_F(AnimFixture, ABrokenTimelineFileIsRefusedAtLoadNotAtPlay) {
    // The target object and its component exist, so the method name is the one mistake in the
    // file.
    MakeProbe();
    TimelinePlayer& director = Object("Director").AddComponent<TimelinePlayer>();
    LogCapture log;
    WriteResource("Timeline/Scene3.timeline.json", R"({
      "duration": 4,
      "signals": [{"time": 1, "target": "Probe", "component": "Probe", "method": "TrigerEvent"}]
    })");
    director.Play(std::string("Scene3"));
    EXPECT_EQ(director.State(), PlayState::Stopped);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Timeline/Scene3.timeline.json"));
    EXPECT_TRUE(log.Contains("signals[0].method"));
    EXPECT_TRUE(log.Contains("TrigerEvent"));
    // These 2 s pass the signal's time of 1 s. With the file refused there is nothing to play, so
    // nothing is called and the error is not logged again.
    runtime->StepFrames(120, kFrame);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
