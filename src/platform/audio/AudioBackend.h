#pragma once
// What sounds the voices the audio system plays: a mixer on a sound device, or nothing at
// all. The system owns the voices' timing (when they start, loop, pause and end, counted in
// real time), so every backend agrees on what is playing; a backend only makes it heard.
//
// Every call comes from the main thread, between the frame's start and its render. Calls for
// a voice id the backend no longer knows (it already ended, or it could not be started) are
// ignored. A backend never throws.

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class AudioClip;

using VoiceId = uint64_t;

struct VoiceStart {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    std::string clipPath;    // the clip's resource path (empty for a clip made in code)
    std::string sourceName;  // the scene object of the playing source
    bool loop = false;
    bool oneShot = false;  // played alongside the source's own clip
    float volume = 1;      // 0..1, after mute and distance falloff
    float pan = 0;         // -1 left .. 1 right
    float pitch = 1;       // playback speed
    double startTime = 0;  // real seconds since the runtime started
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // For the log: "silent", or the device driver.
    virtual std::string Name() const = 0;

    virtual void StartVoice(const VoiceStart& start) = 0;
    virtual void StopVoice(VoiceId id) = 0;
    virtual void SetVoicePaused(VoiceId id, bool paused) = 0;
    // The source's loop flag changed while its clip plays. `secondsLeftInPass` is what is
    // left of the current pass through the clip, so a voice that stops looping can end where
    // the clip ends.
    virtual void SetVoiceLoop(VoiceId id, bool loop, double secondsLeftInPass) = 0;
    virtual void SetVoiceMix(VoiceId id, float volume, float pan) = 0;
    // Once per frame, before any voice changes of that frame.
    virtual void Update(double realTime) = 0;
};

}  // namespace Engine
