#pragma once
// A place in the scene that plays sounds: one clip of its own (Play, looped or once, which a
// new Play replaces) and any number of one-shots layered over it (PlayOneShot, never looped).
//
// Playback runs in real time: pausing the game with a time scale of 0 does not pause
// sounds; a source pauses only through Pause(), and stops when told to, when its clip ends
// (unless looped), or when the component is disabled or its object deactivated or destroyed.
// Nothing is heard without an AudioSystem in the runtime (see AddAudio).
//
// A 3D source (spatialBlend 1) is heard relative to the active AudioListener: full volume up
// to minDistance, fading in a straight line to silence at maxDistance, panned toward the side
// it is on. Values in between blend the 2D and 3D volume and pan.
//
// Each source belongs to a group, music or effects; the player's volume for its group and
// the master volume scale what it is heard at (AudioSystem::SetVolumes).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"

namespace Engine {

class AudioClip;
class AudioSystem;

enum class AudioGroup : uint8_t { Effects, Music };

class AudioSource final : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // authored as a resource path
    bool loop = false;
    float volume = 1;          // 0..1
    float pitch = 1;           // playback speed, above 0 and up to 3
    bool playOnAwake = false;  // play `clip` whenever the component becomes active
    float spatialBlend = 0;    // 0 = 2D .. 1 = 3D
    float minDistance = 1;     // 3D: full volume up to here (metres)
    float maxDistance = 20;    // 3D: silent from here on
    bool mute = false;         // keeps playing (and keeps time) without being heard
    AudioGroup group = AudioGroup::Effects;

    // Changing to another clip stops what the source's own clip was playing; one-shots go on.
    void SetClip(std::shared_ptr<AudioClip> newClip);
    void SetClip(const std::string& resourcePath);
    void SetClip(std::nullptr_t) { SetClip(std::shared_ptr<AudioClip>()); }

    // Plays `clip` from its start, replacing what the source's own clip was playing.
    // With no clip, plays nothing and warns (once per source).
    void Play();
    // Layers `oneShotClip` over whatever plays; `volumeScale` multiplies the source's volume.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale = 1);
    void PlayOneShot(const std::string& resourcePath, float volumeScale);
    void PlayOneShot(const std::string& resourcePath) { PlayOneShot(resourcePath, 1); }
    void PlayOneShot(std::nullptr_t) { PlayOneShot(std::shared_ptr<AudioClip>()); }
    // Stops the source's own clip and its one-shots.
    void Stop();
    // Holds the source's clip and its one-shots where they are; Play, PlayOneShot or UnPause
    // carry them on (Stop ends the pause too).
    void Pause();
    void UnPause();

    // The source's own clip is playing (one-shots do not count; paused does not count).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the source's own clip (within the current pass when looped); 0 when stopped.
    float Time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    AudioSystem* System();
    bool Ready(const std::shared_ptr<AudioClip>& what);

    VoiceId voice_ = 0;  // the source's own clip, 0 when none plays
    bool paused_ = false;
    bool warnedNoClip_ = false;
    bool warnedNoSystem_ = false;
};

}  // namespace Engine
