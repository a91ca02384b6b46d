#pragma once
// A sound held in memory: interleaved 16-bit samples, mono or stereo, at the rate it was
// recorded at. Clips load by resource path from 16-bit PCM WAV files ("Sounds/SFX/Click" is
// Sounds/SFX/Click.wav under a resources folder) and never change once loaded, so one clip
// may sound on many sources at once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Resources.h"

namespace Engine {

class AudioClip final : public Asset {
public:
    // Throws std::invalid_argument unless the rate is positive, there are 1 or 2 channels
    // and the samples fill whole frames.
    AudioClip(int sampleRate, int channels, std::vector<int16_t> samples);

    // Reads a RIFF/WAVE file of 16-bit PCM (plain or extensible format), mono or stereo, any
    // rate. Throws LoadError naming `where` and what is wrong with the bytes.
    static std::shared_ptr<AudioClip> FromWavBytes(std::span<const uint8_t> bytes,
                                                   const std::string& where);
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    int64_t Frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    // Seconds at the clip's own rate.
    float Length() const { return static_cast<float>(LengthSeconds()); }
    double LengthSeconds() const { return static_cast<double>(Frames()) / sampleRate_; }
    // Interleaved: frame i holds samples [i * Channels(), (i + 1) * Channels()).
    const std::vector<int16_t>& Samples() const { return samples_; }

private:
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

// Bytes of a 16-bit PCM WAV file holding `clip`; tests and tools write clips with it.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

}  // namespace Engine
