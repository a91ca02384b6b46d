// The mixer backend on SDL's dummy driver: the same code path as a real device, heard by
// nobody, so it runs anywhere.
#include "AudioFixture.h"

#include <SDL_hints.h>

#include "platform/backend/sdl/SdlAudio.h"
#include "platform/core/Log.h"

using namespace Engine;
using AudioTest::AudioFixture;
using AudioTest::kFrame;

namespace {

// Looping is off unless asked for, and the clip is shared, so several voices can play the same
// samples.
VoiceStart Voice(VoiceId id, std::shared_ptr<const AudioClip> clip, bool loop = false) {
    VoiceStart v;
    v.id = id;
    v.clip = std::move(clip);
    v.loop = loop;
    return v;
}

}  // namespace

TEST(SdlAudioTest, AnUnavailableDriverFallsBackToTheDummyOneAndSaysSo) {
    // Override priority beats a driver named in the environment, and the hint outlives the test,
    // so each test here sets its own before it opens a backend.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    LogCapture log;
    SdlAudioBackend backend;
    ASSERT_EQ(backend.Open(), "");
    EXPECT_EQ(backend.Driver(), "dummy");
    EXPECT_EQ(log.CountContaining("dummy"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST(SdlAudioTest, VoicesGetChannelsOfTheirOwnAndStopPauseAndLoopThere) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SdlAudioBackend backend;
    SdlAudioOptions options;
    options.channels = 2;
    ASSERT_EQ(backend.Open(options), "");
    // Two seconds of tone outlast these calls, so a voice that falls silent was stopped and did
    // not run out.
    auto clip = std::make_shared<const AudioClip>(22050, 1, AudioTest::Tone(2.0f, 22050));
    // Two channels were asked for, so the third voice can only sound if the backend adds one.
    for (VoiceId id : {1, 2, 3}) backend.StartVoice(Voice(id, clip));
    EXPECT_TRUE(backend.IsSounding(1) && backend.IsSounding(2) && backend.IsSounding(3));
    EXPECT_GE(backend.MixerChannels(), 3) << "channels are added when all are busy";
    EXPECT_EQ(backend.CachedChunks(), 1) << "one chunk per clip, however often it plays";

    backend.SetVoicePaused(2, true);
    EXPECT_TRUE(backend.IsSounding(2)) << "a paused voice keeps its channel";
    backend.StopVoice(1);
    EXPECT_FALSE(backend.IsSounding(1));
    // A fourth voice takes the freed channel; stopping the old id must not cut it off.
    backend.StartVoice(Voice(4, clip));
    backend.StopVoice(1);
    EXPECT_TRUE(backend.IsSounding(4));

    // The same clip at another pitch needs a second chunk: the count goes from 1 to 2.
    VoiceStart faster = Voice(5, clip);
    faster.pitch = 1.5f;
    backend.StartVoice(faster);
    EXPECT_EQ(backend.CachedChunks(), 2);

    // Changing mix and loop on a playing voice must leave it playing.
    backend.SetVoiceMix(4, 0.25f, -1);
    backend.SetVoiceLoop(4, true, 0.5);
    backend.Update(0);
    EXPECT_TRUE(backend.IsSounding(4));
    backend.StopVoice(99);  // unknown ids are ignored
    backend.Close();
    EXPECT_FALSE(backend.IsSounding(4));
}

using SdlAudioSystemTest = AudioFixture;

TEST_F(SdlAudioSystemTest, TheAudioSystemDrivesTheMixer) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // The runtime is dropped and built again with withAudio off, so that AddAudio below can give
    // it the SDL backend.
    runtime.reset();
    withAudio = false;
    AudioFixture::SetUp();
    auto owned = SdlAudioBackend::OpenOrSilent();
    // The raw pointer is taken before ownership moves into the system; the cast gives null if the
    // backend returned is not the SDL one.
    auto* sdl = dynamic_cast<SdlAudioBackend*>(owned.get());
    ASSERT_NE(sdl, nullptr);
    AudioSystem& system = AddAudio(*runtime, std::move(owned));
    EXPECT_EQ(system.BackendAs<SdlAudioBackend>(), sdl);

    WriteClip("Sounds/SFX/Short", 0.1f, 44100, 2);
    AudioSource& s = MakeSource("Speaker");
    s.SetClip("Sounds/SFX/Short");
    s.Play();
    EXPECT_TRUE(sdl->IsSounding(1));
    s.Stop();
    EXPECT_FALSE(sdl->IsSounding(1));
    s.Play();
    // Seven frames outlast the 0.1 s clip. The first Play used voice 1, so the second is checked
    // as voice 2.
    runtime->StepFrames(7, kFrame);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(sdl->IsSounding(2)) << "the system ends the mixer's voice with the clip";
}
