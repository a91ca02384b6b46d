#pragma once
// The backend of headless runs and tests: it sounds nothing and writes down every play, so a
// test (or the autoplay) can read which clip started on which object, when, looped or not,
// how loud, and for how long it played. Played time is real time, counted from the frame
// the voice started to the frame it stopped, without the time it spent paused.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

struct PlayRecord {
    VoiceId id = 0;
    std::string clipPath;
    std::string sourceName;
    double startTime = 0;
    bool loop = false;  // as it started; `loopNow` follows later changes
    bool loopNow = false;
    bool oneShot = false;
    float volume = 1;  // as it started
    float pitch = 1;
    float lastVolume = 1;  // the latest mix the system asked for
    float lastPan = 0;
    double playedSeconds = 0;
    bool playing = true;  // false once stopped or ended
    bool paused = false;
};

class SilentAudioBackend final : public AudioBackend {
public:
    std::string Name() const override { return "silent"; }
    void StartVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId id) override;
    void SetVoicePaused(VoiceId id, bool paused) override;
    void SetVoiceLoop(VoiceId id, bool loop, double secondsLeftInPass) override;
    void SetVoiceMix(VoiceId id, float volume, float pan) override;
    void Update(double realTime) override;

    // Every play in the order they started, ended ones included.
    const std::vector<PlayRecord>& Plays() const { return plays_; }
    std::vector<PlayRecord> PlaysOf(std::string_view sourceName) const;
    const PlayRecord* Find(VoiceId id) const;
    int PlayingCount() const;
    // Forgets the ended plays (a long headless run may want to); playing ones stay.
    void ClearEnded();

private:
    struct LiveVoice {
        size_t index;     // into plays_
        double lastTick;  // when its played time was last brought up to date
    };
    LiveVoice* Live(VoiceId id);

    std::vector<PlayRecord> plays_;
    // Only the voices still playing, so a long run's history costs nothing per frame.
    std::unordered_map<VoiceId, LiveVoice> live_;
    double now_ = 0;
};

}  // namespace Engine
