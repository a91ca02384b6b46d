/*
 * Turns a source's play, pause and stop calls into voices of the audio system. voice_ holds the id
 * of the voice playing the source's own clip, with 0 for none; one-shots keep no id here and are
 * reached only through the calls that act on all of a source's voices. paused_ belongs to the
 * whole source, not to one voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace Engine {

AudioSystem* AudioSource::System() {
    AudioSystem* system = AudioSystem::Get();
    // Warns once per source. Stopping, pausing and Time ask AudioSystem::Get directly and so stay
    // quiet without a system.
    if (!system && !warnedNoSystem_) {
        warnedNoSystem_ = true;
        Log::Warning(DebugName() + ": there is no audio system, nothing will be heard");
    }
    return system;
}

bool AudioSource::Ready(const std::shared_ptr<AudioClip>& what) {
    if (!what) {
        if (!warnedNoClip_) {
            warnedNoClip_ = true;
            Log::Warning(DebugName() + ": asked to play without a clip");
        }
        return false;
    }
    // A disabled source is silent, as it would be had it been playing when disabled.
    return IsActiveAndEnabled();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    // Setting the clip it already has leaves a playing sound undisturbed.
    if (newClip == clip) return;
    if (voice_) {
        // Ends only the old clip's voice; one-shots play on.
        if (AudioSystem* system = AudioSystem::Get()) system->Stop(voice_);
        voice_ = 0;
    }
    clip = std::move(newClip);
}

void AudioSource::SetClip(const std::string& resourcePath) {
    SetClip(Resources::Load<AudioClip>(resourcePath));
}

void AudioSource::Play() {
    AudioSystem* system = System();
    UnPause();  // a new sound on a paused source carries on the one-shots too
    if (voice_ && system) system->Stop(voice_);
    // Cleared before the checks, so a refused Play leaves the source not playing and without a
    // stale id.
    voice_ = 0;
    if (!Ready(clip) || !system) return;
    voice_ = system->Start(*this, clip, false, 1);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale) {
    AudioSystem* system = System();
    if (!Ready(oneShotClip) || !system) return;
    // Comes after the checks, so a refused one-shot leaves a paused source paused.
    UnPause();
    // The returned id is not kept, so one-shots can overlap and do not count in IsPlaying. A
    // negative scale becomes 0.
    system->Start(*this, std::move(oneShotClip), true, volumeScale < 0 ? 0 : volumeScale);
}

void AudioSource::PlayOneShot(const std::string& resourcePath, float volumeScale) {
    PlayOneShot(Resources::Load<AudioClip>(resourcePath), volumeScale);
}

void AudioSource::Stop() {
    if (AudioSystem* system = AudioSystem::Get()) system->StopAllOf(*this);
    voice_ = 0;
    paused_ = false;
}

void AudioSource::Pause() {
    // Repeated calls do nothing, and the flag is set even when no voice is playing.
    if (paused_) return;
    if (AudioSystem* system = AudioSystem::Get()) system->SetPausedAllOf(*this, true);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    if (AudioSystem* system = AudioSystem::Get()) system->SetPausedAllOf(*this, false);
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    return voice_ != 0 && !paused_;
}
bool AudioSource::IsPaused() const {
    return paused_;
}

float AudioSource::Time() const {
    AudioSystem* system = AudioSystem::Get();
    const AudioSystem::Voice* v = system && voice_ ? system->Find(voice_) : nullptr;
    // Reads 0 when nothing plays or the system no longer knows the voice.
    return v ? static_cast<float>(v->time) : 0.0f;
}

void AudioSource::OnEnable() {
    // Runs at every enabling, and since OnDisable stops the sound, the clip starts again from its
    // beginning.
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace Engine
