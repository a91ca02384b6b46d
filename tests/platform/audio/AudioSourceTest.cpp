/*
 * Checks how a source's sounds start, run, pause and end over time, and when it warns. Tests drive
 * an AudioSource, step frames of 1/60 s and compare its state with the silent backend's records,
 * which stay readable after a sound has ended. A source has one main clip, which Play replaces,
 * and any number of one-shots beside it; Pause and Stop act on both. Most expectations are frame
 * counts, so a different step or clip length means working them out again.
 */
#include "AudioFixture.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

using namespace Engine;
using AudioTest::AudioFixture;
using AudioTest::kFrame;

class AudioSourceTest : public AudioFixture {
protected:
    // The clips last whole numbers of frames, 60, 30 and 12, so tests can check right at the end
    // of a sound.
    void SetUp() override {
        AudioFixture::SetUp();
        WriteClip("Sounds/SFX/Second", 1.0f);
        WriteClip("Sounds/SFX/Half", 0.5f);
        WriteClip("Sounds/Voice/MOM1", 0.2f);
    }
};

TEST_F(AudioSourceTest, AClipPlaysOnceForItsLengthThenStops) {
    AudioSource& s = MakeSource("Speaker");
    s.SetClip("Sounds/SFX/Second");
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    // Half of the clip's 60 frames. The next 30 reach its end exactly.
    runtime->StepFrames(30, kFrame);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.5f, 1e-3);
    runtime->StepFrames(30, kFrame);
    EXPECT_FALSE(s.IsPlaying()) << "ended after one second";
    // Time goes back to 0 at the end and does not stay at the clip's length.
    EXPECT_EQ(s.Time(), 0);

    // Has to stop the test on a mismatch, because element 0 is read next.
    ASSERT_EQ(Silent().Plays().size(), 1u);
    const PlayRecord& r = Silent().Plays()[0];
    EXPECT_EQ(r.clipPath, "Sounds/SFX/Second");
    EXPECT_EQ(r.sourceName, "Speaker");
    EXPECT_FALSE(r.loop);
    EXPECT_FALSE(r.playing);
    EXPECT_NEAR(r.playedSeconds, 1.0, 1e-3);
}

TEST_F(AudioSourceTest, ALoopGoesRoundUntilItsLoopIsTurnedOffThenEndsItsPass) {
    AudioSource& s = MakeSource("Radio");
    s.SetClip("Sounds/SFX/Half");
    s.loop = true;
    s.Play();
    runtime->StepFrames(45, kFrame);  // 0.75 s: a quarter into the second pass
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.25f, 1e-3);
    s.loop = false;
    runtime->StepFrames(1, kFrame);
    // loopNow follows the source's flag while the sound runs, whereas `loop` keeps the value the
    // play began with.
    EXPECT_FALSE(Silent().Plays()[0].loopNow) << "the backend hears of it in the same frame";
    // 45 + 1 + 13 = 59 frames, one short of the end of the second pass at 60.
    runtime->StepFrames(13, kFrame);
    EXPECT_TRUE(s.IsPlaying());
    runtime->StepFrames(2, kFrame);
    EXPECT_FALSE(s.IsPlaying()) << "ends where the pass ends";
    // 61 frames have gone by, but the record stops at two passes of 0.5 s.
    EXPECT_NEAR(Silent().Plays()[0].playedSeconds, 1.0, 1e-3);
}

TEST_F(AudioSourceTest, SoundKeepsRealTimeWhileTheGameIsPaused) {
    AudioSource& s = MakeSource("Speaker");
    s.SetClip("Sounds/SFX/Second");
    s.Play();
    // Game time stands still, yet each step still moves sounds on by its full 1/60 s.
    Time::SetTimeScale(0);
    runtime->StepFrames(30, kFrame);
    EXPECT_NEAR(s.Time(), 0.5f, 1e-3) << "the time scale does not slow sounds";
    runtime->StepFrames(30, kFrame);
    EXPECT_FALSE(s.IsPlaying());
}

// Two sounds of different length run for 12 frames, are held, then run on, so each must end after
// its own length of unpaused time.
TEST_F(AudioSourceTest, PauseHoldsTheClipAndItsOneShotsUntilUnPause) {
    AudioSource& s = MakeSource("Speaker");
    s.SetClip("Sounds/SFX/Second");
    s.Play();
    s.PlayOneShot("Sounds/SFX/Half");
    runtime->StepFrames(12, kFrame);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    // Two seconds, longer than either sound, so one that ran on in secret would be gone by now.
    // Paused sounds still count as voices.
    runtime->StepFrames(120, kFrame);
    EXPECT_NEAR(s.Time(), 0.2f, 1e-3);
    EXPECT_EQ(audio->VoiceCount(), 2) << "the paused one-shot did not run out either";
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    // 12 + 18 = 30 frames of sound, the length of the one-shot. The clip needs 30 more, checked as
    // 29 and then 1.
    runtime->StepFrames(18, kFrame);
    EXPECT_EQ(audio->VoiceCount(), 1) << "the half-second one-shot has ended";
    EXPECT_NEAR(s.Time(), 0.5f, 1e-3);
    runtime->StepFrames(29, kFrame);
    EXPECT_TRUE(s.IsPlaying());
    runtime->StepFrames(1, kFrame);
    EXPECT_FALSE(s.IsPlaying());
    // The two seconds spent paused must not be counted as played.
    for (auto& r : Silent().Plays()) {
        EXPECT_FALSE(r.playing);
        EXPECT_NEAR(r.playedSeconds, r.clipPath == "Sounds/SFX/Half" ? 0.5 : 1.0, 1e-3)
            << r.clipPath;
    }
}

TEST_F(AudioSourceTest, ANewSoundOnAPausedSourceCarriesItsOneShotsOn) {
    AudioSource& s = MakeSource("Doll");
    s.PlayOneShot("Sounds/Voice/MOM1");
    s.Pause();
    EXPECT_TRUE(s.IsPaused()) << "one-shots alone can be paused";
    // Five times the one-shot's 0.2 s, so it is still there only because it is held.
    runtime->StepFrames(60, kFrame);
    EXPECT_EQ(audio->VoiceCount(), 1);
    s.SetClip("Sounds/SFX/Second");
    // Play ends the pause for the whole source, so the held one-shot runs on beside the new clip.
    s.Play();
    EXPECT_FALSE(s.IsPaused());
    EXPECT_TRUE(s.IsPlaying());
    runtime->StepFrames(12, kFrame);
    // After 12 frames the one voice left is the new clip.
    EXPECT_EQ(audio->VoiceCount(), 1) << "the 0.2 s one-shot ran out once carried on";
    EXPECT_NEAR(Silent().PlaysOf("Doll")[0].playedSeconds, 0.2, 1e-3);
}

TEST_F(AudioSourceTest, ANewPlayReplacesTheSourcesClipButOneShotsLayer) {
    // The sound-effect pattern: once, looped, once again on the same source.
    AudioSource& s = MakeSource("Sfx");
    s.loop = true;
    s.SetClip("Sounds/SFX/Half");
    s.Play();
    runtime->StepFrames(3, kFrame);
    s.loop = false;
    s.SetClip("Sounds/SFX/Second");
    s.Play();
    s.PlayOneShot("Sounds/Voice/MOM1");
    s.PlayOneShot("Sounds/Voice/MOM1", 0.5f);
    runtime->StepFrames(1, kFrame);

    auto plays = Silent().PlaysOf("Sfx");
    // Records come in the order of starting: the loop, the clip that replaced it, then the two
    // one-shots.
    ASSERT_EQ(plays.size(), 4u);
    // Still true although s.loop has since been turned off.
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[0].playing) << "replaced";
    EXPECT_EQ(plays[1].clipPath, "Sounds/SFX/Second");
    EXPECT_FALSE(plays[1].loop);
    EXPECT_TRUE(plays[2].playing && plays[3].playing) << "one-shots play alongside";
    EXPECT_TRUE(plays[2].oneShot);
    EXPECT_FLOAT_EQ(plays[3].volume, 0.5f);

    s.Play();  // replaces the clip again, leaves the one-shots alone
    // The new clip and the two one-shots, which are just one frame into their 12.
    EXPECT_EQ(Silent().PlayingCount(), 3);
    s.Stop();
    EXPECT_EQ(Silent().PlayingCount(), 0) << "Stop silences the one-shots too";
    EXPECT_FALSE(s.IsPlaying());
}

// At double pitch the one-second clip is over after 30 frames. At 29 it has played 58/60 s.
TEST_F(AudioSourceTest, PitchSpeedsTheClipUp) {
    AudioSource& s = MakeSource("Speaker");
    s.SetClip("Sounds/SFX/Second");
    s.pitch = 2;
    s.Play();
    runtime->StepFrames(29, kFrame);
    EXPECT_TRUE(s.IsPlaying());
    runtime->StepFrames(1, kFrame);
    EXPECT_FALSE(s.IsPlaying());
}

// A is asked in several ways: with no clip set, with a null one-shot and with a clip that cannot
// be found. Together they give one warning, while B still gets its own.
TEST_F(AudioSourceTest, PlayingWithoutAClipWarnsOncePerSource) {
    AudioSource& a = MakeSource("A");
    AudioSource& b = MakeSource("B");
    LogCapture log;
    a.Play();
    a.Play();
    a.PlayOneShot(nullptr);
    a.SetClip("Sounds/SFX/Absent");
    a.Play();
    b.Play();
    runtime->StepFrames(2, kFrame);
    EXPECT_TRUE(Silent().Plays().empty());
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(log.CountContaining("A/AudioSource: asked to play without a clip"), 1);
    EXPECT_EQ(log.CountContaining("without a clip"), 2) << "one for A, one for B";
    EXPECT_EQ(log.CountContaining("Sounds/SFX/Absent"), 1)
        << "the missing resource warns for itself";
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakePlaysOnEveryActivation) {
    WriteScene("Room", R"({"objects": [{"name": "Ambience", "components": [{"type": "AudioSource",
        "fields": {"clip": "Sounds/SFX/Half", "loop": true, "playOnAwake": true}}]}]})");
    runtime->LoadSceneNow("Room");
    SceneObject* ambience = runtime->Find("Ambience");
    auto* s = ambience->GetComponent<AudioSource>();
    EXPECT_TRUE(s->IsPlaying());
    ambience->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Silent().PlayingCount(), 0);
    // Has no effect now and is not kept for later: it leaves no record, as the count at the end
    // shows.
    s->Play();
    EXPECT_EQ(Silent().PlayingCount(), 0) << "an inactive source stays silent";
    ambience->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    // Neither ambience nor s may be used after this. The step that follows lets the removal take
    // effect before the check.
    runtime->Destroy(ambience);
    runtime->StepFrames(1, kFrame);
    EXPECT_EQ(Silent().PlayingCount(), 0) << "a destroyed source's sound ends with it";
    // One play from loading the scene and one from switching the object back on.
    EXPECT_EQ(Silent().Plays().size(), 2u);
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemSourcesStaySilentAndSaySoOnce) {
    // SetUp has already built a runtime with audio, so that one is dropped and SetUp runs again
    // with the flag off.
    runtime.reset();
    withAudio = false;
    AudioFixture::SetUp();
    // The second SetUp emptied the folder, so the clip has to be written again. Without it the
    // source would stay silent for the wrong reason.
    WriteClip("Sounds/SFX/Half", 0.5f);
    AudioSource& s = MakeSource("Speaker");
    LogCapture log;
    s.SetClip("Sounds/SFX/Half");
    s.Play();
    s.Play();
    // The checks stay with the source and the log, as this runtime has no audio system to ask.
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(log.CountContaining("no audio system"), 1);
}
