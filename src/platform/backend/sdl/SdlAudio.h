#pragma once
// The sound device, through SDL2_mixer. Each voice plays on a mixer channel of its own, from
// a chunk made once per clip (and playback speed) in the device's format; the audio system
// tells it the volume and pan of every voice as sources and the listener move.
//
// With no sound device (a server, a container) SDL's usual drivers fail to open; the backend
// then opens SDL's "dummy" driver instead, which consumes the mix in real time and plays it
// nowhere, and says so in one log line. The game sounds the same to every other part.
//
// A voice's playback speed is fixed when it starts: a later change of the source's pitch is
// heard from its next Play.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace Engine {

struct SdlAudioOptions {
    int frequency = 44100;    // device rate asked for; the device may choose another
    int bufferFrames = 1024;  // latency against the risk of underruns
    int channels = 32;        // mixer channels to begin with; more are added when needed
};

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the device (falling back to the dummy driver). Empty on success, otherwise why
    // not even the dummy driver would open.
    std::string Open(const SdlAudioOptions& options = {});
    void Close();
    bool IsOpen() const { return open_; }
    // SDL's audio driver in use: "pulseaudio", "alsa", "dummy", ...
    std::string Driver() const;

    // The backend the windowed game wants: this one opened, or the silent one (with a log
    // line) when no device would open.
    static std::unique_ptr<AudioBackend> OpenOrSilent(const SdlAudioOptions& options = {});

    std::string Name() const override;
    void StartVoice(const VoiceStart& start) override;
    void StopVoice(VoiceId id) override;
    void SetVoicePaused(VoiceId id, bool paused) override;
    void SetVoiceLoop(VoiceId id, bool loop, double secondsLeftInPass) override;
    void SetVoiceMix(VoiceId id, float volume, float pan) override;
    void Update(double realTime) override;

    // The mixer holds `id` on a channel (paused included).
    bool IsSounding(VoiceId id) const;
    int MixerChannels() const { return static_cast<int>(channelVoice_.size()); }
    // Chunks made so far, one per clip and playback speed.
    int CachedChunks() const { return static_cast<int>(sounds_.size()); }

private:
    struct Sound;
    struct Playing {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        bool loop = false;
        bool paused = false;
        float pitch = 1;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    int FreeChannel();
    void ApplyMix(int channel, float volume, float pan);

    bool open_ = false;
    int deviceRate_ = 0;
    uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    std::map<std::pair<const AudioClip*, int>, std::unique_ptr<Sound>> sounds_;
    std::unordered_map<VoiceId, Playing> voices_;
    std::vector<VoiceId> channelVoice_;  // the voice each channel was last given, 0 for none
    bool warnedChunk_ = false;
};

}  // namespace Engine
