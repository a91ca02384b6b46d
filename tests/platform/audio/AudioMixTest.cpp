/*
 * Checks the volume and pan that reach the backend for sources placed around a listener. Each test
 * sets up a looping source and calls Heard, which steps one frame so that changes are passed on,
 * then returns the backend's record. Changes to a position, a rotation or mute therefore show only
 * after another call to Heard.
 */
#include "AudioFixture.h"

#include "platform/core/Log.h"

using namespace Engine;
using AudioTest::AudioFixture;
using AudioTest::kFrame;

class AudioMixTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        WriteClip("Sounds/SFX/Hum", 1.0f);
        ears = &runtime->CreateObject("Camera").AddComponent<AudioListener>();
    }
    // The mix the backend was last told for a source at `where`.
    const PlayRecord& Heard(AudioSource& s) {
        // The step also moves the sound on by 1/60 s, which is why the sources here loop.
        runtime->StepFrames(1, kFrame);
        // Plays are found by object name, so each source in a test needs its own. The last one is
        // the newest, and the source must have been played before.
        auto plays = Silent().PlaysOf(s.Owner().name);
        EXPECT_FALSE(plays.empty());
        // Looks the record up again in the backend, because `plays` is a local copy that ends with
        // this call.
        return *Silent().Find(plays.back().id);
    }
    AudioListener* ears = nullptr;
};

// Volume falls in a straight line: at 5 m it is (12 - 5) / (12 - 2) = 0.7. Pan ignores height:
// "frontRight" is 6 m away, but its pan is 4 / sqrt(4*4 + 4*4) = 0.7071. Blend moves both from the
// flat mix towards the 3D one: at 7 m, a blend of 0.5 gives a volume halfway between 1 and 0.5,
// and half the pan.
TEST_F(AudioMixTest, DistanceFadesAndSideIsPannedRelativeToTheListener) {
    struct Case {
        const char* name;
        Vec3 where;
        float blend;
        float volume, pan;
    };
    // min 2, max 12: full up to 2 m, half at 7 m, silent from 12 m.
    for (Case c :
         {Case{"near", {0, 0, 1}, 1, 1, 0}, Case{"halfway", {0, 0, 7}, 1, 0.5f, 0},
          Case{"far", {0, 0, 30}, 1, 0, 0}, Case{"right", {5, 0, 0}, 1, 0.7f, 1},
          Case{"left", {-5, 0, 0}, 1, 0.7f, -1},
          Case{"frontRight", {4, 2, 4}, 1, 0.6f, 0.70710678f}, Case{"flat", {-30, 0, 0}, 0, 1, 0},
          Case{"halfBlend", {-7, 0, 0}, 0.5f, 0.75f, -0.5f}}) {
        AudioSource& s = MakeSource(c.name, c.where);
        s.spatialBlend = c.blend;
        s.minDistance = 2;
        s.maxDistance = 12;
        s.loop = true;
        s.SetClip("Sounds/SFX/Hum");
        s.Play();
        const PlayRecord& r = Heard(s);
        EXPECT_NEAR(r.lastVolume, c.volume, 1e-4) << c.name;
        EXPECT_NEAR(r.lastPan, c.pan, 1e-4) << c.name;
    }
}

TEST_F(AudioMixTest, TheMixFollowsTheListenerAndTheSourceAsTheyMove) {
    AudioSource& s = MakeSource("Cat", {0, 0, 5});
    s.spatialBlend = 1;
    s.maxDistance = 21;
    s.loop = true;
    s.SetClip("Sounds/SFX/Hum");
    s.Play();
    EXPECT_NEAR(Heard(s).lastPan, 0, 1e-4) << "straight ahead";
    // Turning right by 90 degrees puts what was ahead on the left.
    ears->GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(Heard(s).lastPan, -1, 1e-4);
    s.GetTransform().SetPosition({0, 0, -5});
    // The listener now faces +x, so a source on the -z side is to its right.
    EXPECT_NEAR(Heard(s).lastPan, 1, 1e-4);
    ears->GetTransform().SetPosition({0, 0, 6});
    EXPECT_NEAR(Heard(s).lastVolume, 0.5f, 1e-4) << "11 m away: half way from 1 m to 21 m";
    s.mute = true;
    const PlayRecord& muted = Heard(s);
    EXPECT_EQ(muted.lastVolume, 0);
    EXPECT_TRUE(muted.playing) << "muted sources keep playing";
}

// At 100 m this source is silent once there is a listener, so full volume shows that distance was
// left out.
TEST_F(AudioMixTest, WithoutAListener3DSourcesPlayAs2DAndWarnOnce) {
    ears->Owner().SetActive(false);
    AudioSource& s = MakeSource("Far", {0, 0, 100});
    s.spatialBlend = 1;
    s.loop = true;
    s.SetClip("Sounds/SFX/Hum");
    LogCapture log;
    s.Play();
    EXPECT_FLOAT_EQ(Heard(s).lastVolume, 1);
    // Five more frames without a listener must not add to the one warning.
    runtime->StepFrames(5, kFrame);
    EXPECT_EQ(log.CountContaining("AudioListener"), 1);
    ears->Owner().SetActive(true);
    EXPECT_FLOAT_EQ(Heard(s).lastVolume, 0) << "the listener is found again once active";
    EXPECT_EQ(audio->Listener(), ears);
}
