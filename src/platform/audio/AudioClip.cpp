/*
 * Converts between WAV bytes and clips in memory. LoadWav reads a whole file and hands it to
 * FromWavBytes, which walks the chunks, checks the format and passes the samples to the
 * constructor; EncodeWav writes a fixed layout that FromWavBytes can read back. The byte helpers
 * assemble values little-endian by shifting, so the result does not depend on the machine's byte
 * order.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/Registry.h"

namespace Engine {
namespace {

// The bytes 34 12 give 0x1234. Neither this nor U32 checks bounds, so callers must first make sure
// the bytes are there.
uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
    // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Unlike the readers above it checks the length itself, and answers false when fewer than four
// bytes remain.
bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) {
    return b.size() >= at + 4 && b[at] == uint8_t(tag[0]) && b[at + 1] == uint8_t(tag[1]) &&
           b[at + 2] == uint8_t(tag[2]) && b[at + 3] == uint8_t(tag[3]);
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // Low half first: 0x11223344 is written as 44 33 22 11.
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    // One byte at a time: g++ 12 at -O3 warns falsely on a range insert into an empty vector.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw LoadError(where + ": " + what);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(int sampleRate, int channels, std::vector<int16_t> samples)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    // The checks read the members because the `samples` parameter has already been moved from.
    if (sampleRate_ <= 0)
        throw std::invalid_argument("audio clip: the sample rate must be positive");
    // Must come before the frame check, which divides by the channel count.
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("audio clip: only mono and stereo clips are supported");
    if (samples_.size() % static_cast<size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip: the samples do not fill whole frames");
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const uint8_t> b,
                                                   const std::string& where) {
    // Each call throws, so the code after a check can rely on what was checked.
    auto fail = [&where](const std::string& what) { Fail(where, what); };
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) fail("not a RIFF/WAVE file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    std::span<const uint8_t> data;
    bool haveData = false;
    // Chunks may come in any order, and unknown ones (LIST, cue, fact) are skipped. Each
    // chunk is padded to an even length.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = U32(b, at + 4);
        size_t body = at + 8;
        // Compares with what is left instead of adding to `body`, so a huge size cannot wrap
        // around. The loop condition guarantees that `body` is not past the end.
        if (size > b.size() - body) {
            fail("a chunk runs past the end of the file (the file is cut short)");
        }
        if (Tag(b, at, "fmt ")) {
            // The fields read below reach up to body + 15; the extensible case reads at body + 24
            // and asks for its full 40 bytes.
            if (size < 16) fail("the format chunk is too short");
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = U32(b, body + 4);
            blockAlign = U16(b, body + 12);
            bits = U16(b, body + 14);
            if (format == kFormatExtensible) {
                // The real format is the first two bytes of the sub-format GUID.
                if (size < 40) fail("the extensible format chunk is too short");
                format = U16(b, body + 24);
            }
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            // A view into the caller's bytes; nothing is copied until the samples are built at the
            // end.
            data = b.subspan(body, size);
            haveData = true;
        }
        // A 5-byte chunk with its body at 44 is followed by a pad byte, so the next starts at 50.
        // If the last pad is absent, `at` lands past the end and the loop stops.
        at = body + size + (size & 1u);
    }
    if (!haveFormat) fail("no format chunk");
    if (!haveData) fail("no data chunk");
    // Judged only after the walk, since the format chunk may come after the data.
    if (format != kFormatPcm)
        fail("only PCM WAV files are supported (format " + std::to_string(format) + ")");
    if (bits != 16)
        fail("only 16-bit samples are supported (this file has " + std::to_string(bits) + "-bit)");
    if (channels != 1 && channels != 2)
        fail("only mono and stereo are supported (this file has " + std::to_string(channels) +
             " channels)");
    if (rate == 0) fail("the sample rate is 0");
    // Mono needs 2 and stereo 4. This also rules out 0, which the remainder on the next line would
    // divide by.
    if (blockAlign != channels * 2) fail("the block alignment does not match 16-bit samples");
    if (data.size() % blockAlign != 0) fail("the data chunk ends in the middle of a frame");

    std::vector<int16_t> samples(data.size() / 2);
    // The cast restores the sign: 0xFFFF becomes -1.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(data, i * 2));
    return std::make_shared<AudioClip>(static_cast<int>(rate), channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.filename().string() + ": cannot be read");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return FromWavBytes(bytes, file.filename().string());
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.Samples().size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(clip.Channels()) * 2;
    std::vector<uint8_t> out;
    // 44 header bytes: 12 for RIFF and WAVE, 24 for the format chunk, 8 for the data chunk's tag
    // and size.
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data. Samples
    // are two bytes each, so the data is always even and needs no padding.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<uint32_t>(clip.Channels()));
    Put32(out, static_cast<uint32_t>(clip.SampleRate()));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 4 = 176400.
    Put32(out, static_cast<uint32_t>(clip.SampleRate()) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : clip.Samples()) Put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace Engine
