/*
 * Checks how sound data gets into the engine: WAV bytes decoded directly, clips loaded by resource
 * path, and sources filled in from scene JSON. The helpers build a file from the inside out: Fmt
 * and Data use Put to fill chunk bodies, and Riff joins them, so a test can reorder, damage or
 * leave out a chunk. Bad bytes and bad scene fields are expected to throw LoadError, while
 * Resources::Load is expected to return null and log instead.
 */
#include "AudioFixture.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace Engine;
using AudioTest::AudioFixture;

namespace {

// Hand-built WAV files, so the reader meets layouts our own writer never makes.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
};
// Appends the low `bytes` bytes of v, lowest first, as WAV stores its numbers: 0xFFFE in two bytes
// becomes FE FF. Higher bits are dropped.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t((v >> (8 * i)) & 0xff));
}
// Builds a 16-byte body for a plain format. An extensible one grows to 40: the two-byte extension
// size, then the 22 bytes it announces (2 + 4 + 2 + 14).
Chunk Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
          bool extensible = false) {
    Chunk c{"fmt ", {}};
    // An extensible header carries the marker 0xFFFE here, so the real format has to be found in
    // the sub-format further on.
    Put(c.body, extensible ? 0xFFFE : format, 2);
    Put(c.body, channels, 2);
    Put(c.body, rate, 4);
    // Bytes per second, then bytes per frame: 11025 Hz, 2 channels and 16 bits give 44100 and 4.
    Put(c.body, rate * channels * bits / 8, 4);
    Put(c.body, channels * bits / 8, 2);
    Put(c.body, bits, 2);
    if (extensible) {
        Put(c.body, 22, 2);      // extension size
        Put(c.body, bits, 2);    // valid bits
        Put(c.body, 0, 4);       // channel mask
        Put(c.body, format, 2);  // sub-format GUID starts with the real format
        // The rest of the 16-byte GUID stays zero, so the reader has just its first two bytes to
        // tell the format by.
        for (int i = 0; i < 14; ++i) c.body.push_back(0);
    }
    return c;
}
// Negative samples keep their two's complement bits: -2 is stored as FE FF.
Chunk Data(std::vector<int16_t> samples) {
    Chunk c{"data", {}};
    for (int16_t s : samples) Put(c.body, static_cast<uint16_t>(s), 2);
    return c;
}
// Sizes are written from the complete chunks and cutShort bytes are dropped last, so a shortened
// file still announces its full length. cutShort must not exceed the file's size.
std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, int cutShort = 0) {
    std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
    for (auto& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        // The size leaves out the padding byte below: a body of 3 bytes is announced as 3 but
        // takes up 4, and a reader that skips just 3 loses its place.
        Put(body, static_cast<uint32_t>(c.body.size()), 4);
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.body.size() % 2) body.push_back(0);
    }
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // Counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and this size.
    Put(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    out.resize(out.size() - cutShort);
    return out;
}

}  // namespace

TEST(AudioClipTest, OurOwnFilesReadBackSampleForSample) {
    struct Case {
        int rate, channels;
        float seconds;
    };
    // Covers mono, interleaved stereo and a clip without a single frame, which must survive the
    // trip as an empty one.
    for (Case c : {Case{22050, 1, 0.25f}, Case{44100, 2, 0.1f}, Case{8000, 1, 0.0f}}) {
        AudioClip original(c.rate, c.channels, AudioTest::Tone(c.seconds, c.rate, c.channels));
        auto bytes = EncodeWav(original);
        auto back = AudioClip::FromWavBytes(bytes, "tone.wav");
        EXPECT_EQ(back->SampleRate(), c.rate);
        EXPECT_EQ(back->Channels(), c.channels);
        EXPECT_EQ(back->Samples(), original.Samples());
        // Tone rounds to whole frames, so the length may be off by part of one: 0.25 s at 22050 Hz
        // is 5512.5 frames, written as 5513.
        EXPECT_NEAR(back->Length(), c.seconds, 1.0 / c.rate);
    }
}

TEST(AudioClipTest, ReadsOddChunksExtensibleFormatAndAnyChunkOrder) {
    // Both ends of the 16-bit range are included, so a slip in sign or scaling shows.
    std::vector<int16_t> samples{1, -1, 300, -300, 32767, -32768};
    // A LIST chunk of odd size (padded), the data before the format, then trailing junk.
    auto bytes = Riff({Chunk{"LIST", {1, 2, 3}}, Data(samples), Fmt(1, 2, 11025, 16, true),
                       Chunk{"junk", {9, 9}}});
    auto clip = AudioClip::FromWavBytes(bytes, "odd.wav");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 11025);
    // Six samples over two channels make three frames.
    EXPECT_EQ(clip->Frames(), 3);
    EXPECT_EQ(clip->Samples(), samples);
}

TEST(AudioClipTest, RefusesWhatItCannotPlayAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<int16_t> s{1, 2, 3, 4};
    // Each entry spoils one thing and names a piece of the message it must cause. The text is 12
    // bytes, as long as a RIFF header, so its content has to give it away. "cutShort" announces 8
    // bytes of samples but holds 5, and "halfFrame" has 3 samples for 2 channels, one and a half
    // frames.
    std::vector<Case> cases{
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "RIFF"},
        {"eightBit", Riff({Fmt(1, 1, 8000, 8), Data(s)}), "16-bit"},
        {"float", Riff({Fmt(3, 1, 8000, 16), Data(s)}), "PCM"},
        {"floatExtensible", Riff({Fmt(3, 1, 8000, 16, true), Data(s)}), "PCM"},
        {"surround", Riff({Fmt(1, 6, 8000, 16), Data({1, 2, 3, 4, 5, 6})}), "channels"},
        {"noData", Riff({Fmt(1, 1, 8000, 16)}), "no data"},
        {"noFormat", Riff({Data(s)}), "no format"},
        {"cutShort", Riff({Fmt(1, 1, 8000, 16), Data(s)}, 3), "cut short"},
        {"halfFrame", Riff({Fmt(1, 2, 8000, 16), Data({1, 2, 3})}), "middle of a frame"},
    };
    for (auto& c : cases) {
        try {
            // The case's name goes in as the file name, so the message can be checked for naming
            // the file as well as the reason.
            AudioClip::FromWavBytes(c.bytes, std::string(c.name) + ".wav");
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const LoadError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(std::string(c.name) + ".wav"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        }
    }
}

using ClipResourceTest = AudioFixture;

// Loads are repeated on purpose: a good clip must come back as the same object, and a bad path
// must stay null without logging again.
TEST_F(ClipResourceTest, LoadsByPathAndReportsMissingOrDamagedFilesOnce) {
    WriteClip("Sounds/SFX/Click", 0.5f, 16000);
    auto click = Resources::Load<AudioClip>("Sounds/SFX/Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->path, "Sounds/SFX/Click");
    EXPECT_NEAR(click->Length(), 0.5f, 1e-4);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/SFX/Click"), click) << "cached";

    // Six bytes end in the middle of the RIFF header, so the file is found but cannot be decoded.
    WriteBytes("assets/resources/Sounds/SFX/Broken.wav", {'R', 'I', 'F', 'F', 0, 0});
    // Capturing starts before the first failing load, so the count covers both attempts at each
    // path.
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/SFX/Nothing"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/SFX/Nothing"), nullptr);
    EXPECT_EQ(log.CountContaining("Sounds/SFX/Nothing"), 1);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/SFX/Broken"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/SFX/Broken"), nullptr);
    EXPECT_EQ(log.CountContaining("Broken.wav"), 1) << "a damaged clip names its file, once";
}

// Loads a scene with valid fields first, then one scene for each bad value, which must be refused
// with the object and the field named.
TEST_F(ClipResourceTest, AuthoredSourcesTakeTheirClipAndRefuseValuesOutOfRange) {
    WriteClip("Sounds/SFX/Hum", 1.0f);
    WriteScene("Room", R"({"objects": [{"name": "Radio", "components": [{"type": "AudioSource",
        "fields": {"clip": "Sounds/SFX/Hum", "loop": true, "volume": 0.5, "pitch": 1.5,
                   "spatialBlend": 1, "minDistance": 2, "maxDistance": 9, "mute": false}}]}]})");
    runtime->LoadSceneNow("Room");
    auto* radio = runtime->Find("Radio")->GetComponent<AudioSource>();
    ASSERT_NE(radio->clip, nullptr);
    EXPECT_EQ(radio->clip->path, "Sounds/SFX/Hum");
    EXPECT_TRUE(radio->loop);
    EXPECT_FLOAT_EQ(radio->volume, 0.5f);
    EXPECT_FLOAT_EQ(radio->pitch, 1.5f);
    EXPECT_FLOAT_EQ(radio->maxDistance, 9);

    struct Bad {
        const char* field;
        const char* value;
    };
    // Volume is tried on both sides of its range, and so is pitch, where 0 is refused as well as
    // 4.
    for (Bad b : {Bad{"volume", "1.5"}, Bad{"volume", "-0.1"}, Bad{"pitch", "0"}, Bad{"pitch", "4"},
                  Bad{"spatialBlend", "2"}, Bad{"maxDistance", "0"}}) {
        // Overwrites the same scene each time, with one field in it, so no other field can be to
        // blame. The value is pasted without quotes and is read as a number: {"volume": 1.5}.
        WriteScene(
            "Bad",
            std::string(
                R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "fields": {")") +
                b.field + "\": " + b.value + "}}]}]}");
        try {
            runtime->LoadSceneNow("Bad");
            ADD_FAILURE() << b.field << " = " << b.value << " was accepted";
        } catch (const LoadError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("Speaker"), std::string::npos) << message;
            EXPECT_NE(message.find(b.field), std::string::npos) << message;
        }
    }
}
