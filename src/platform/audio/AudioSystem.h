#pragma once
// Plays the AudioSources of the runtime through one backend. The system keeps every voice's
// time itself, in real time (the time scale never slows or pauses a sound), so a headless run
// with the silent backend and a windowed run with the mixer agree on what is playing when.
//
// Per frame: at the frame's start the backend is updated and voices advance by the frame's
// real time (ending the ones whose clip ran out); a voice started during a frame therefore
// starts its clock with the next frame. After LateUpdate the volumes and pans are worked out
// from the sources and the listener and handed to the backend.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace Engine {

class AudioClip;
class AudioListener;
class AudioSource;

class AudioSystem final : public Subsystem {
public:
    AudioSystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // The current runtime's audio system, or none.
    static AudioSystem* Get();

    AudioBackend& Backend() const { return *backend_; }
    template <class B>
    B* BackendAs() const {
        return dynamic_cast<B*>(backend_.get());
    }
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    // The player's volumes, each 0..1: what every voice is heard at is scaled by `master` and
    // by its source's group's volume, from this frame's mix on. All 1 until set.
    void SetVolumes(float master, float music, float effects);
    float GroupVolume(AudioGroup group) const;
    // The listener 3D sources were last heard from (none when there is none).
    AudioListener* Listener() const { return listener_.Get(); }

    void OnFrameBegin() override;
    void OnLateUpdate() override;

private:
    friend class AudioSource;
    struct Voice {
        VoiceId id = 0;
        Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1;
        double time = 0;  // seconds into the current pass through the clip
        bool paused = false;
        bool loopSent = false;
        float volumeSent = -1;
        float panSent = 0;
    };

    VoiceId Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot,
                  float volumeScale);
    void Stop(VoiceId id);
    void StopAllOf(const AudioSource& source);
    void SetPausedAllOf(const AudioSource& source, bool paused);
    const Voice* Find(VoiceId id) const;
    void Mix(const Voice& voice, const AudioSource& source, float& volume, float& pan);
    void RefreshListener();

    Runtime& runtime_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;  // in start order, so backends see a stable order
    VoiceId nextId_ = 1;
    Ref<AudioListener> listener_;
    bool warnedNoListener_ = false;
    float master_ = 1, music_ = 1, effects_ = 1;
};

// Adds the audio system with `backend` (the silent one when none is given). A second call
// returns the system already there and drops the backend it was given.
AudioSystem& AddAudio(Runtime& runtime, std::unique_ptr<AudioBackend> backend = nullptr);

}  // namespace Engine
