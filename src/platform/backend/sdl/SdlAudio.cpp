/*
 * Plays voices through SDL_mixer. A clip is converted once per pitch to the device's format and
 * cached in sounds_; StartVoice then puts that chunk on a free channel. voices_ maps a voice to
 * its channel and channelVoice_ maps a channel back to the voice that last took it, and the two
 * are checked against each other because a channel may be reused before its old voice is stopped.
 * Open must succeed before anything is heard, and Close undoes it.
 */
#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Log.h"

namespace Engine {
namespace {

constexpr int kMaxChannels = 256;

// Opens SDL's audio and the mixer with whatever driver SDL picks; empty on success.
std::string TryOpen(const SdlAudioOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    if (Mix_OpenAudio(o.frequency, AUDIO_S16SYS, 2, o.bufferFrames) != 0) {
        // The message is copied before the subsystem shuts down, since that could replace it.
        std::string error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    return {};
}

// Pitch in whole hundredths, so nearly equal pitches share one converted chunk: 1.004 and 1 both
// give 100. The floor keeps the key at 1 or more.
int PitchKey(float pitch) {
    return static_cast<int>(std::lround(std::max(pitch, 0.01f) * 100));
}

}  // namespace

struct SdlAudioBackend::Sound {
    std::shared_ptr<const AudioClip> clip;  // keeps the cache key's clip alive
    std::vector<uint8_t> bytes;             // the chunk plays straight from here
    Mix_Chunk* chunk = nullptr;
};

SdlAudioBackend::SdlAudioBackend() = default;
SdlAudioBackend::~SdlAudioBackend() {
    Close();
}

std::string SdlAudioBackend::Open(const SdlAudioOptions& options) {
    // Opening twice counts as success and leaves the first settings in place.
    if (open_) return {};
    std::string error = TryOpen(options);
    if (!error.empty()) {
        const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        // If the dummy driver was already the one asked for, a second try would only repeat the
        // failure.
        if (asked && std::strcmp(asked, "dummy") == 0)
            return "audio: even the dummy driver failed: " + error;
        // Overrides an SDL_AUDIODRIVER from the environment too: that driver just failed.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyError = TryOpen(options);
        if (!dummyError.empty())
            return "audio: no sound device (" + error + ") and the dummy driver failed (" +
                   dummyError + ")";
        Log::Info("audio: no sound device (" + error +
                  "), so sound goes to SDL's silent dummy driver");
    }
    int channels = 0;
    // The device may have opened with other settings than those asked for, and ChunkFor must
    // convert to the real ones.
    Mix_QuerySpec(&deviceRate_, &deviceFormat_, &channels);
    deviceChannels_ = channels;
    int mixerChannels = std::clamp(options.channels, 1, kMaxChannels);
    Mix_AllocateChannels(mixerChannels);
    channelVoice_.assign(mixerChannels, 0);
    open_ = true;
    return {};
}

void SdlAudioBackend::Close() {
    if (!open_) return;
    // The order matters: channels play straight from the bytes in sounds_, so they are halted
    // before the chunks are freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [key, sound] : sounds_) Mix_FreeChunk(sound->chunk);
    sounds_.clear();
    voices_.clear();
    channelVoice_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

std::string SdlAudioBackend::Driver() const {
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

std::string SdlAudioBackend::Name() const {
    return open_ ? "SDL mixer (" + Driver() + ")" : "SDL mixer (closed)";
}

std::unique_ptr<AudioBackend> SdlAudioBackend::OpenOrSilent(const SdlAudioOptions& options) {
    auto sdl = std::make_unique<SdlAudioBackend>();
    std::string error = sdl->Open(options);
    if (error.empty()) return sdl;
    Log::Warning(error + "; the game runs without sound");
    return std::make_unique<SilentAudioBackend>();
}

// Returns the cached chunk or builds one, and null if conversion fails. At pitch 1.5 a 44100 Hz
// clip is declared as 66150 Hz, so converting it for a 44100 Hz device leaves two thirds of the
// frames, which play 1.5 times as fast.
Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    auto key = std::make_pair(clip.get(), PitchKey(pitch));
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second->chunk;

    // Playing faster is the same as claiming the clip was recorded at a higher rate.
    const int sourceRate =
        std::max(1, static_cast<int>(std::lround(clip->SampleRate() * key.second / 100.0)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), sourceRate,
                          deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceRate_) < 0) {
        // One flag serves both failure points and all clips, so only the first failure is logged.
        if (!warnedChunk_)
            Log::Warning(std::string("audio: cannot convert '") + clip->path +
                         "': " + SDL_GetError());
        warnedChunk_ = true;
        return nullptr;
    }
    auto sound = std::make_unique<Sound>();
    sound->clip = clip;
    const size_t inBytes = clip->Samples().size() * sizeof(int16_t);
    cvt.len = static_cast<int>(inBytes);
    // SDL converts in place and may need len_mult times the input size on the way, so the buffer
    // is enlarged before the samples are copied in.
    sound->bytes.resize(inBytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(sound->bytes.data(), clip->Samples().data(), inBytes);
    cvt.buf = sound->bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        if (!warnedChunk_)
            Log::Warning(std::string("audio: cannot convert '") + clip->path +
                         "': " + SDL_GetError());
        warnedChunk_ = true;
        return nullptr;
    }
    const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : inBytes;
    // Trimmed to the converted length before the chunk is made. Mix_QuickLoad_RAW keeps the
    // pointer without copying, so the bytes must not be resized afterwards.
    sound->bytes.resize(outBytes);
    sound->chunk = Mix_QuickLoad_RAW(sound->bytes.data(), static_cast<Uint32>(outBytes));
    if (!sound->chunk) return nullptr;
    Mix_Chunk* chunk = sound->chunk;
    // Moving the unique_ptr leaves the Sound where it is, so the chunk and its bytes stay valid.
    sounds_[key] = std::move(sound);
    return chunk;
}

int SdlAudioBackend::FreeChannel() {
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        // A paused channel still counts as playing, so a paused voice keeps its place.
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    }
    if (channelVoice_.size() >= static_cast<size_t>(kMaxChannels)) return -1;
    const int first = static_cast<int>(channelVoice_.size());
    // The channel count doubles up to the cap, 16 to 32 or 200 to 256, and the first new channel
    // is returned. At the cap with none free the result is -1.
    const int grown = std::min(kMaxChannels, first * 2);
    Mix_AllocateChannels(grown);
    channelVoice_.resize(grown, 0);
    return first;
}

void SdlAudioBackend::ApplyMix(int channel, float volume, float pan) {
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // A balance control: the centre keeps both sides at full, a side fades the other one.
    pan = std::clamp(pan, -1.0f, 1.0f);
    // At pan 0.5 the left side drops to 128 and the right stays at 255; at -1 the right is 0.
    const auto left = static_cast<Uint8>(std::lround(255 * (1 - std::max(pan, 0.0f))));
    const auto right = static_cast<Uint8>(std::lround(255 * (1 + std::min(pan, 0.0f))));
    Mix_SetPanning(channel, left, right);
}

// A voice that cannot be played is never entered in voices_, so later calls with its id do
// nothing. AudioSystem still keeps its time and ends it as usual.
void SdlAudioBackend::StartVoice(const VoiceStart& start) {
    if (!open_ || !start.clip || start.clip->Frames() == 0) return;
    Mix_Chunk* chunk = ChunkFor(start.clip, start.pitch);
    if (!chunk) return;
    const int channel = FreeChannel();
    if (channel < 0) return;  // every channel busy: the newest sound is the one dropped
    if (VoiceId previous = channelVoice_[channel]) {
        // That voice's sound already ended in the mixer; it no longer owns the channel.
        if (auto it = voices_.find(previous); it != voices_.end()) it->second.channel = -1;
    }
    // The mix is set before the channel starts so the first buffer is already right.
    ApplyMix(channel, start.volume, start.pan);
    if (Mix_PlayChannel(channel, chunk, start.loop ? -1 : 0) < 0) return;
    channelVoice_[channel] = start.id;
    voices_[start.id] = {channel, chunk, start.loop, false, start.pitch};
}

void SdlAudioBackend::StopVoice(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    const int ch = it->second.channel;
    // Halts the channel only while this voice still owns it; otherwise a newer sound would be cut
    // off.
    if (ch >= 0 && channelVoice_[ch] == id) {
        Mix_HaltChannel(ch);
        channelVoice_[ch] = 0;
    }
    voices_.erase(it);
}

void SdlAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // Remembered even without a channel to pause, because Update must not restart a paused loop.
    it->second.paused = paused;
    if (it->second.channel < 0) return;
    if (paused) {
        Mix_Pause(it->second.channel);
    } else {
        Mix_Resume(it->second.channel);
    }
}

void SdlAudioBackend::SetVoiceLoop(VoiceId id, bool loop, double secondsLeftInPass) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.loop == loop) return;
    Playing& p = it->second;
    p.loop = loop;
    if (!loop && p.channel >= 0) {
        // The channel goes on looping; it is told to end where the current pass ends.
        const double realSeconds = secondsLeftInPass / std::max(p.pitch, 0.01f);
        // The time left is in clip seconds, so 3 s at pitch 2 expires after 1500 ms. At least 1 ms
        // is passed, since 0 would set no limit.
        Mix_ExpireChannel(p.channel,
                          std::max(1, static_cast<int>(std::lround(realSeconds * 1000))));
    }
    // A voice that starts looping is restarted by Update once its single pass ends.
}

void SdlAudioBackend::SetVoiceMix(VoiceId id, float volume, float pan) {
    auto it = voices_.find(id);
    if (it != voices_.end() && it->second.channel >= 0) ApplyMix(it->second.channel, volume, pan);
}

void SdlAudioBackend::Update(double) {
    for (auto& [id, p] : voices_) {
        // Only a looping voice whose channel has gone quiet is restarted, as happens when looping
        // was switched on during a single pass. A voice that lost its channel to another stays
        // silent.
        if (!p.loop || p.paused || p.channel < 0 || Mix_Playing(p.channel)) continue;
        Mix_PlayChannel(p.channel, p.chunk, -1);
    }
}

// Asks the mixer itself, so it can differ from AudioSystem's own clock. A paused voice still
// counts as sounding.
bool SdlAudioBackend::IsSounding(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.channel >= 0 && Mix_Playing(it->second.channel) != 0;
}

}  // namespace Engine
