#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "sound_synth/Dsp.h"

// 16-bit PCM RIFF/WAVE files, the format the game's mixer loads without a decoder.
namespace SoundSynth {

// The bytes of a WAV file holding `clip`, rounded to 16 bits and clamped to full scale.
std::vector<std::uint8_t> EncodeWav(const Clip& clip);
// Reads a 16-bit PCM WAV file back; empty when the bytes are not one.
std::optional<Clip> DecodeWav(const std::vector<std::uint8_t>& bytes);

bool WriteWav(const std::filesystem::path& path, const Clip& clip);
std::optional<Clip> ReadWav(const std::filesystem::path& path);

}  // namespace SoundSynth
