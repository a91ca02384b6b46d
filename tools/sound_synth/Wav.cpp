/*
 * Turns clips into 16-bit PCM WAV bytes and back, in memory or on disk. EncodeWav writes a 44-byte
 * header and then the interleaved samples; DecodeWav walks the chunks, keeping the format until
 * the sample data turns up. Integers are built and split byte by byte, low byte first, so the
 * host's byte order has no effect.
 */
#include "sound_synth/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace SoundSynth {

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
    out.push_back(static_cast<std::uint8_t>((value >> 8U) & 0xFFU));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFU);
    PutU16(out, value >> 16U);
}

// Byte by byte: g++ 12 at -O3 mistakes a range insert here for an overflow.
void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    for (const char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

// Does no bounds check: the caller must know that both bytes exist.
std::uint32_t GetU16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | (static_cast<std::uint32_t>(in[at + 1]) << 8U);
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return GetU16(in, at) | (GetU16(in, at + 2) << 16U);
}

// The length test comes first, so input that is too short gives false instead of a read past the
// end. The tag must have four characters.
bool TagAt(const std::vector<std::uint8_t>& in, std::size_t at, std::string_view tag) {
    return at + 4 <= in.size() && std::memcmp(in.data() + at, tag.data(), 4) == 0;
}

// Clamping precedes the cast because an out-of-range conversion is undefined. Full scale is 32767
// both ways, so 0.5 gives 16384 and -1 gives -32767.
std::int16_t ToPcm(float x) {
    const double scaled = std::round(Clamp(x, -1.0, 1.0) * 32767.0);
    return static_cast<std::int16_t>(scaled);
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Clip& clip) {
    const auto channels = static_cast<std::uint32_t>(clip.Channels());
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(clip.Frames() * channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);
    PutU16(out, channels * 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) {
            const auto sample =
                static_cast<std::uint16_t>(ToPcm(clip.Channel(static_cast<int>(c))[i]));
            PutU16(out, sample);
        }
    }
    return out;
}

std::optional<Clip> DecodeWav(const std::vector<std::uint8_t>& bytes) {
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) return std::nullopt;
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = GetU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Rejecting a chunk that runs past the end also keeps the reads below within the buffer.
        if (body + size > bytes.size()) return std::nullopt;
        if (TagAt(bytes, at, "fmt ") && size >= 16) {
            if (GetU16(bytes, body) != 1) return std::nullopt;
            channels = GetU16(bytes, body + 2);
            rate = GetU32(bytes, body + 4);
            bits = GetU16(bytes, body + 14);
        } else if (TagAt(bytes, at, "data")) {
            // bits is still 0 if no format chunk has come yet, so data ahead of its format is
            // refused.
            if (bits != 16 || channels < 1 || channels > 2 || rate == 0) return std::nullopt;
            // The division drops an incomplete last frame: 10 bytes of stereo give 2 frames.
            const std::size_t frames = size / (2 * channels);
            Clip clip(static_cast<int>(rate), frames, channels == 2);
            for (std::size_t i = 0; i < frames; ++i) {
                for (std::uint32_t c = 0; c < channels; ++c) {
                    const auto raw = static_cast<std::int16_t>(
                        static_cast<std::uint16_t>(GetU16(bytes, body + (i * channels + c) * 2)));
                    clip.Channel(static_cast<int>(c))[i] = static_cast<float>(raw / 32767.0);
                }
            }
            return clip;
        }
        // Chunks start at even offsets, so a body of 5 bytes is followed by one padding byte.
        // Unknown chunks are skipped here too.
        at = body + size + (size & 1U);
    }
    return std::nullopt;
}

bool WriteWav(const std::filesystem::path& path, const Clip& clip) {
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed, so this one test reports that as well.
    return static_cast<bool>(file);
}

std::optional<Clip> ReadWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    return DecodeWav(bytes);
}

}  // namespace SoundSynth
