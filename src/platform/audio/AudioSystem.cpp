/*
 * Keeps the list of live voices and mirrors their changes to the backend. Start works out a first
 * mix, stores it on the voice and hands it over; OnFrameBegin then moves the clocks and drops
 * finished voices, and OnLateUpdate sends loop, volume and pan where they differ from what was
 * last sent. Those last-sent values, kept on each voice, are what holds the two sides in step.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {

// Sums of float frame steps land a hair short of a clip's exact length.
constexpr double kEndTolerance = 1e-7;
// Changes smaller than this are not worth a call into the mixer.
constexpr float kMixEpsilon = 1e-4f;

}  // namespace

// A null `backend` is replaced by the silent one, so the other methods use backend_ without
// checking it.
AudioSystem::AudioSystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend)
    : runtime_(runtime),
      backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (auto& v : voices_) backend_->StopVoice(v.id);
}

AudioSystem* AudioSystem::Get() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSubsystem<AudioSystem>() : nullptr;
}

VoiceId AudioSystem::Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot,
                           float volumeScale) {
    Voice v;
    // Ids count up from 1 and are not reused, so 0 can mean "no voice" and a late call for an
    // ended voice cannot hit a newer one.
    v.id = nextId_++;
    v.source = Ref<AudioSource>(&source);
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.loopSent = !oneShot && source.loop;
    // A voice can start before this frame's OnLateUpdate has looked for the listener, and its
    // first mix needs one.
    if (source.spatialBlend > 0) RefreshListener();
    Mix(v, source, v.volumeSent, v.panSent);

    VoiceStart start;
    start.id = v.id;
    start.clip = v.clip;
    // `clip` must not be null here. `start` holds its own copies because `v` is moved from below.
    start.clipPath = v.clip->path;
    start.sourceName = source.Owner().name;
    start.loop = v.loopSent;
    start.oneShot = oneShot;
    start.volume = v.volumeSent;
    start.pan = v.panSent;
    start.pitch = source.pitch;
    start.startTime = runtime_.TimeData().realTime;
    voices_.push_back(std::move(v));
    backend_->StartVoice(start);
    return start.id;
}

void AudioSystem::Stop(VoiceId id) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    backend_->StopVoice(id);
    voices_.erase(it);
}

void AudioSystem::StopAllOf(const AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.Get() != &source) return false;
        backend_->StopVoice(v.id);
        return true;
    });
}

void AudioSystem::SetPausedAllOf(const AudioSource& source, bool paused) {
    for (auto& v : voices_) {
        if (v.source.Get() != &source || v.paused == paused) continue;
        v.paused = paused;
        backend_->SetVoicePaused(v.id, paused);
    }
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
    for (auto& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

void AudioSystem::RefreshListener() {
    // A listener that is still active is kept, so the search through the scene runs only when
    // there is none to use.
    if (AudioListener* l = listener_.Get(); l && l->IsActiveAndEnabled()) return;
    AudioListener* found = runtime_.FindObjectOfType<AudioListener>();
    listener_ = found && found->IsActiveAndEnabled() ? found : nullptr;
}

void AudioSystem::Mix(const Voice& voice, const AudioSource& source, float& volume, float& pan) {
    const float blend = Clamp(source.spatialBlend, 0, 1);
    float gain = 1, side = 0;
    if (blend > 0) {
        if (AudioListener* l = listener_.Get()) {
            const Transform& ears = l->GetTransform();
            const Vec3 offset = source.GetTransform().Position() - ears.Position();
            const float d = glm::length(offset);
            const float lo = source.minDistance, hi = source.maxDistance;
            // With distances 1 and 20, a source 10.5 away gets 1 - 9.5 / 19 = 0.5. If minDistance
            // is not below maxDistance, one of the first two branches always applies, so the
            // division never sees a zero or negative span.
            if (d <= lo) {
                gain = 1;
            } else if (d >= hi) {
                gain = 0;
            } else {
                gain = 1 - (d - lo) / (hi - lo);
            }
            // Turns the offset into the listener's own axes, where x is the side. Height is left
            // out: a local offset of (3, 5, 4) has a flat length of 5 and pans 0.6. A source
            // straight above or below stays centred instead of dividing by zero.
            const Vec3 local = glm::inverse(ears.Rotation()) * offset;
            const float flat = std::sqrt(local.x * local.x + local.z * local.z);
            side = flat > 1e-4f ? local.x / flat : 0;
        } else if (!warnedNoListener_) {
            warnedNoListener_ = true;
            Log::Warning("audio: no active AudioListener, so 3D sources are heard as 2D");
        }
    }
    const float base =
        source.mute ? 0
                    : Clamp(source.volume, 0, 1) * voice.volumeScale * GroupVolume(source.group);
    // Blend 0.5 with gain 0.5 scales by 0.75, halfway between 2D and 3D. Clamping comes last, so a
    // volumeScale above 1 can still offset distance before it is capped.
    volume = Clamp(base * (1 + (gain - 1) * blend), 0, 1);
    pan = side * blend;
}

void AudioSystem::SetVolumes(float master, float music, float effects) {
    master_ = Clamp(master, 0, 1);
    music_ = Clamp(music, 0, 1);
    effects_ = Clamp(effects, 0, 1);
}

float AudioSystem::GroupVolume(AudioGroup group) const {
    return master_ * (group == AudioGroup::Music ? music_ : effects_);
}

void AudioSystem::OnFrameBegin() {
    backend_->Update(runtime_.TimeData().realTime);
    const double dt = runtime_.TimeData().unscaledDeltaTime;
    std::erase_if(voices_, [&](Voice& v) {
        AudioSource* s = v.source.Get();
        bool ended = s == nullptr;
        if (s && !v.paused) {
            const bool loop = !v.oneShot && s->loop;
            const double length = v.clip->LengthSeconds();
            // Sent before the clock moves, so the time left matches where the voice stood: 2 s
            // into a 3 s clip leaves 1 s, in clip time.
            if (loop != v.loopSent) {
                v.loopSent = loop;
                backend_->SetVoiceLoop(v.id, loop, std::max(0.0, length - v.time));
            }
            v.time += dt * std::max(0.0f, s->pitch);
            // fmod keeps the overshoot, even past several passes: 2.3 s in a 2 s clip becomes 0.3.
            // An empty clip ends even when looped, which also avoids a fmod by zero.
            if (loop && length > 0) {
                v.time = std::fmod(v.time, length);
            } else if (v.time >= length - kEndTolerance) {
                ended = true;
            }
        }
        if (!ended) return false;
        backend_->StopVoice(v.id);
        // A one-shot that ends must not clear the id of the source's own clip.
        if (s && s->voice_ == v.id) s->voice_ = 0;
        return true;
    });
}

void AudioSystem::OnLateUpdate() {
    bool any3D = false;
    for (auto& v : voices_) {
        if (AudioSource* s = v.source.Get()) any3D = any3D || s->spatialBlend > 0;
    }
    if (any3D) RefreshListener();
    for (auto& v : voices_) {
        AudioSource* s = v.source.Get();
        if (!s) continue;
        const bool loop = !v.oneShot && s->loop;
        if (loop != v.loopSent) {
            v.loopSent = loop;
            backend_->SetVoiceLoop(v.id, loop, std::max(0.0, v.clip->LengthSeconds() - v.time));
        }
        float volume, pan;
        Mix(v, *s, volume, pan);
        // Compared with the last value sent, not last frame's, so a slow fade of 0.00004 a frame
        // still goes out on its third frame.
        if (std::abs(volume - v.volumeSent) > kMixEpsilon ||
            std::abs(pan - v.panSent) > kMixEpsilon) {
            v.volumeSent = volume;
            v.panSent = pan;
            backend_->SetVoiceMix(v.id, volume, pan);
        }
    }
}

AudioSystem& AddAudio(Runtime& runtime, std::unique_ptr<AudioBackend> backend) {
    if (AudioSystem* existing = runtime.GetSubsystem<AudioSystem>()) return *existing;
    AudioSystem& system = runtime.AddSubsystem<AudioSystem>(runtime, std::move(backend));
    // The name comes from the system because `backend` has been moved from and may have been null.
    Log::Info("audio: playing through the " + system.Backend().Name() + " backend");
    return system;
}

}  // namespace Engine
