// The generated sounds: the set the game loads, mastered and looping cleanly, voices that
// sound like their speakers, and the DSP pieces they are made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "sound_synth/Catalogue.h"
#include "sound_synth/Dsp.h"
#include "sound_synth/Mastering.h"
#include "sound_synth/Rng.h"
#include "sound_synth/Wav.h"

namespace {

namespace fs = std::filesystem;
using namespace SoundSynth;

// A file that cannot be opened gives an empty vector, not an error, so two missing files would
// compare equal. Callers check that the file exists first.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Covers the half-open range from begin to end, which must lie inside the signal. The divisor is
// at least 1, so an empty range gives 0 instead of dividing by zero.
double Rms(const Signal& x, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(end - begin, 1)));
}

// The step between neighbouring samples that only one step in a thousand exceeds.
double TypicalStep(const Signal& x) {
    // Only steps inside the signal are counted, not the one from the last sample back to the
    // first, so the loop tests can hold that wrap against this value.
    std::vector<double> steps;
    for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
    std::sort(steps.begin(), steps.end());
    // For 22050 samples there are 22049 steps and the index is 22026, which leaves 22 larger ones
    // above it. The signal needs at least two samples, or there is no step to pick.
    return steps[steps.size() * 999 / 1000];
}

double Mean(const Signal& x) {
    // The 0.0 start value makes the sum run in double; an integer 0 would truncate it after every
    // sample. The signal must not be empty.
    return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

// Pitch by the cumulative mean normalised difference of the whole clip (the YIN method):
// the first lag whose normalised difference dips under the threshold, refined to a
// fraction of a sample.
double EstimatePitch(const Signal& x, int rate, double minHz = 20.0, double maxHz = 1000.0) {
    // At least half the clip is compared at every lag.
    const auto maxLag = std::min(static_cast<std::size_t>(rate / minHz), x.size() / 2);
    // High pitches have short periods, so maxHz sets the smallest lag: at 22050 Hz, 1000 Hz gives
    // lag 22 and 20 Hz gives lag 1102.
    const auto minLag = static_cast<std::size_t>(rate / maxHz);
    // Too few lags to search, as with a clip of 49 samples or fewer at 22050 Hz and the default
    // limits. The 0.0 means no pitch was found.
    if (maxLag <= minLag + 2) return 0.0;
    // The same number of sample pairs is compared at every lag, which keeps the sums comparable,
    // and the furthest read, window - 1 + maxLag, is the last sample.
    const std::size_t window = x.size() - maxLag;
    std::vector<double> difference(maxLag + 1, 0.0);
    for (std::size_t lag = 1; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (std::size_t j = 0; j < window; ++j) {
            // Near zero when the lag is a whole number of periods, since the signal then lines up
            // with itself.
            const double d = static_cast<double>(x[j]) - x[j + lag];
            sum += d * d;
        }
        difference[lag] = sum;
    }
    // Each difference is divided by the mean of all differences up to its lag. Small lags, which
    // differ little in any smooth signal, thus stay near 1 and are not taken for a period. Silence
    // stays at 1 throughout.
    std::vector<double> normalised(maxLag + 1, 1.0);
    double running = 0.0;
    for (std::size_t lag = 1; lag <= maxLag; ++lag) {
        running += difference[lag];
        normalised[lag] =
            running > 0.0 ? difference[lag] * static_cast<double>(lag) / running : 1.0;
    }
    // The lowest point overall is the fallback for a clip in which no lag gets under the
    // threshold.
    std::size_t best = minLag;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        if (normalised[lag] < normalised[best]) best = lag;
    }
    // Takes the first dip, not the deepest: a period of 50 samples also dips at 100 and 150, and
    // picking one of those would report the pitch an octave or more too low.
    for (std::size_t lag = minLag; lag + 1 <= maxLag; ++lag) {
        // Once below the threshold, the scan walks on to the bottom of the same dip; stopping at
        // the crossing would give a lag that is slightly too short.
        if (normalised[lag] < 0.2) {
            while (lag + 1 <= maxLag && normalised[lag + 1] < normalised[lag]) ++lag;
            best = lag;
            break;
        }
    }
    double refined = static_cast<double>(best);
    // Fits a parabola through the lowest point and its two neighbours, so both must exist. With
    // values 0.3, 0.1 and 0.2 the shift is 0.5 * 0.1 / 0.3, about 0.17 of a sample towards the
    // lower neighbour.
    if (best > 1 && best < maxLag) {
        const double a = normalised[best - 1], b = normalised[best], c = normalised[best + 1];
        const double denominator = a - 2.0 * b + c;
        if (denominator > 0.0) refined += 0.5 * (a - c) / denominator;
    }
    // A period of 50 samples at 22050 Hz gives 441 Hz. The rate must be at least maxHz, so that
    // the smallest lag is not zero.
    return rate / refined;
}

// Spectral centroid by a plain discrete Fourier transform of a Hann-windowed stretch.
double SpectralCentroid(const Signal& x, int rate) {
    // At most 1024 samples from the middle of the clip, away from its fades; a shorter clip is
    // used whole. At 22050 Hz that puts the bins about 21.5 Hz apart.
    const std::size_t n = std::min<std::size_t>(x.size(), 1024);
    const std::size_t offset = (x.size() - n) / 2;
    double weighted = 0.0;
    double total = 0.0;
    // Bin 0 is left out because a constant offset is not part of the tone, and the bins from half
    // of n upwards only mirror the lower ones.
    for (std::size_t k = 1; k < n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            // Tapers the stretch to zero at both ends. Without it the cut edges would spread
            // energy over the high bins and pull the centroid up.
            const double w = 0.5 - 0.5 * std::cos(TwoPi * j / (n - 1));
            const double angle = TwoPi * static_cast<double>(k * j) / n;
            re += x[offset + j] * w * std::cos(angle);
            im -= x[offset + j] * w * std::sin(angle);
        }
        const double magnitude = std::sqrt(re * re + im * im);
        weighted += magnitude * k * rate / static_cast<double>(n);
        total += magnitude;
    }
    // The mean frequency weighted by magnitude: equal parts at 500 and 1500 Hz give 1000. Silence
    // has no weight to divide by and returns 0.
    return total > 0.0 ? weighted / total : 0.0;
}

// Steady-state gain in dB of a filter for a sine of `hz`.
template <typename Filter>
double GainAt(Filter filter, double hz, int rate) {
    // One second of signal. The filter is taken by value, so its state runs on in a copy and the
    // caller can measure the same filter again.
    const std::size_t frames = static_cast<std::size_t>(rate);
    double inPeak = 0.0, outPeak = 0.0;
    for (std::size_t n = 0; n < frames; ++n) {
        const double x = std::sin(TwoPi * hz * n / rate);
        const double y = filter.Process(x);
        // The first half is thrown away to let the filter's start-up transient die out before
        // peaks are taken.
        if (n > frames / 2) {
            // The input's peak is measured too, because samples may miss the crest of the sine;
            // dividing by an assumed 1 would then read as a loss.
            inPeak = std::max(inPeak, std::fabs(x));
            outPeak = std::max(outPeak, std::fabs(y));
        }
    }
    return GainToDb(outPeak / inPeak);
}

// The names the game loads: the effects its chapters and menus play, a voice per speaker
// label and variant, the five footsteps, and the beds and music of the scenes.
std::vector<std::string> ClipsTheGameLoads() {
    std::vector<std::string> names = {"SFX/Click",           "SFX/Tape",        "SFX/Noise",
                                      "SFX/Forest",          "SFX/Wave",        "SFX/WindCloset",
                                      "SFX/HandNoise",       "SFX/Hand",        "SFX/Fall",
                                      "SFX/Horror4",         "SFX/DoorOpen",    "SFX/DoorCreak",
                                      "SFX/PaperRustle",     "SFX/PickUp",      "SFX/Stinger",
                                      "SFX/ClosetStuck",     "SFX/Stove",       "SFX/Heartbeat",
                                      "Music/MainMenu",      "Music/Ending",    "Music/Tension",
                                      "Ambience/HouseNight", "Ambience/Forest", "Ambience/Void",
                                      "Ambience/Rain"};
    // Eight labels with three variants give 24 names such as "Voice/SON1"; with the 25 above and
    // five footsteps the list has 54.
    for (const char* label : {"SON", "MOM", "DAD", "DOLL", "CAT", "KID", "COP", "VEXMOOR"}) {
        for (int k = 1; k <= 3; ++k) {
            names.push_back(std::string("Voice/") + label + std::to_string(k));
        }
    }
    for (int k = 1; k <= 5; ++k) names.push_back("Footstep/Barefoot" + std::to_string(k));
    return names;
}

// The tests' own record of what loops. A clip not listed here is expected to be marked "once" in
// the manifest and is held to the silent start and end of a one-shot.
const std::vector<std::string> LoopedClips = {
    "SFX/Forest",          "SFX/Wave",        "SFX/WindCloset", "SFX/Horror4",
    "SFX/Heartbeat",       "Music/MainMenu",  "Music/Ending",   "Music/Tension",
    "Ambience/HouseNight", "Ambience/Forest", "Ambience/Void",  "Ambience/Rain"};

bool IsLooped(const std::string& name) {
    return std::find(LoopedClips.begin(), LoopedClips.end(), name) != LoopedClips.end();
}

// The set the build generated, where the game loads it from, read back once per suite.
class SoundSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const Recipe& recipe : Catalogue()) {
            const auto clip = ReadWav(built / (recipe.ResourcePath() + ".wav"));
            // A file that cannot be read is skipped here without a failure. The tests notice it by
            // comparing the number of clips with the catalogue or by asking ClipNamed.
            if (clip) clips[recipe.name] = *clip;
        }
    }

    // Records a failure for a missing clip but lets the test run on, with a reference to a static
    // empty clip that stays valid. Callers must check the length before they read samples from it.
    static const Clip& ClipNamed(const std::string& name) {
        const auto found = clips.find(name);
        if (found == clips.end()) {
            static const Clip empty;
            ADD_FAILURE() << name << " was not generated";
            return empty;
        }
        return found->second;
    }

    static inline const fs::path built = DUSK_GENERATED_RESOURCES;
    static inline std::map<std::string, Clip> clips;
};

TEST_F(SoundSetTest, IsByteIdenticalFromRunToRun) {
    // The build's run of the generator against a second run in this process.
    const fs::path again =
        fs::temp_directory_path() / ("dusk_sound_synth_test_" + std::to_string(::getpid()));
    // The process id in the name keeps parallel runs apart; this clears anything an earlier
    // process with the same id left behind.
    fs::remove_all(again);
    WriteSoundSet(again);
    std::size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), again);
        // Has to come before the comparison, so that a missing file is reported as missing and not
        // as a difference in bytes.
        ASSERT_TRUE(fs::exists(built / relative)) << relative;
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(built / relative)) << relative;
        ++compared;
    }
    fs::remove_all(again);
    // The loop only looks at files the second run wrote, so a run that wrote none would pass it.
    // The count closes that gap.
    EXPECT_EQ(compared, Catalogue().size() + 1);  // every clip and the manifest
}

TEST_F(SoundSetTest, HoldsEveryClipTheGameLoadsAndListsItInTheManifest) {
    std::ifstream manifest(built / "Sounds" / "manifest.txt");
    ASSERT_TRUE(manifest) << "no manifest";
    std::map<std::string, std::string> listed;  // file -> once or loop
    std::string line;
    while (std::getline(manifest, line)) {
        // Comments and blank lines aside, a line holds a path and a playback mode split by white
        // space, such as "Sounds/SFX/Click.wav once".
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, playback;
        fields >> file >> playback;
        listed[file] = playback;
    }
    for (const std::string& name : ClipsTheGameLoads()) {
        SCOPED_TRACE(name);
        const fs::path file = "Sounds/" + name + ".wav";
        ASSERT_TRUE(fs::exists(built / file));
        const Clip& clip = ClipNamed(name);
        EXPECT_GT(clip.Frames(), 0U);
        // Checked with count() because the lookup on the next line would insert a missing name,
        // which would also falsify the size compared after the loop.
        ASSERT_TRUE(listed.count(file.generic_string()));
        EXPECT_EQ(listed[file.generic_string()], IsLooped(name) ? "loop" : "once");
    }
    // The other direction: together with the names above, the manifest may hold neither more nor
    // fewer distinct files than the catalogue has recipes.
    EXPECT_EQ(listed.size(), Catalogue().size());
}

TEST_F(SoundSetTest, EveryClipIsMasteredToOneLevelWithoutOffset) {
    // Without this, a build that generated nothing would pass, as the loop below would have no
    // clips to look at.
    ASSERT_EQ(clips.size(), Catalogue().size()) << "generated sounds missing under " << built;
    for (const auto& [name, clip] : clips) {
        SCOPED_TRACE(name);
        float peak = 0.0F;
        for (int c = 0; c < clip.Channels(); ++c) {
            const Signal& channel = clip.Channel(c);
            // The level is judged on the louder channel, so a stereo clip may have one quieter
            // side. Offset and loudness are checked per channel, which catches a side that is
            // silent.
            peak = std::max(peak, Peak(channel));
            EXPECT_LT(std::fabs(Mean(channel)), 0.002) << "channel " << c;
            EXPECT_GT(Rms(channel, 0, channel.size()), DbToGain(-45.0)) << "channel " << c;
        }
        EXPECT_LT(peak, DbToGain(-0.5));
        EXPECT_GT(peak, DbToGain(-6.0));
    }
}

TEST_F(SoundSetTest, OneShotsStartAndEndInSilence) {
    ASSERT_EQ(clips.size(), Catalogue().size()) << "generated sounds missing under " << built;
    for (const auto& [name, clip] : clips) {
        // Loops have to be sounding at both ends to join up, so they are tested for their wrap
        // instead.
        if (IsLooped(name)) continue;
        SCOPED_TRACE(name);
        for (int c = 0; c < clip.Channels(); ++c) {
            const Signal& channel = clip.Channel(c);
            // The limit of 0.002 is about 65 steps of a 16-bit sample, small enough for playback
            // to start and stop without a click.
            EXPECT_LT(std::fabs(channel.front()), 0.002);
            EXPECT_LT(std::fabs(channel.back()), 0.002);
            // No hard onset in the very first millisecond either.
            const std::size_t millisecond = static_cast<std::size_t>(clip.sampleRate / 1000);
            EXPECT_LT(Peak(Signal(channel.begin(), channel.begin() + millisecond)), 0.2);
        }
    }
}

TEST_F(SoundSetTest, LoopsWrapWithoutAJumpOrADip) {
    for (const std::string& name : LoopedClips) {
        SCOPED_TRACE(name);
        const Clip& clip = ClipNamed(name);
        // Stops at the empty clip that ClipNamed returns for a missing sound, before front() and
        // back() are read.
        ASSERT_GT(clip.Frames(), 1000U);
        for (int c = 0; c < clip.Channels(); ++c) {
            const Signal& x = clip.Channel(c);
            // In a loop the last sample is followed by the first, so that step may be no larger
            // than the steps found within the clip.
            EXPECT_LE(std::fabs(x.front() - x.back()), TypicalStep(x)) << "channel " << c;
            // No fade-out or fade-in at the wrap: either side of it is at least as loud as
            // the quieter moments of the loop.
            const std::size_t span = static_cast<std::size_t>(clip.sampleRate / 10);
            std::vector<double> windows;
            // Only whole windows of a tenth of a second count. A shorter remainder is left out
            // here but is covered by the measurement at the very end of the clip below.
            for (std::size_t i = 0; i + span <= x.size(); i += span) {
                windows.push_back(Rms(x, i, i + span));
            }
            std::sort(windows.begin(), windows.end());
            // The level that a tenth of the windows fall below: a loop of 20 seconds has 200
            // windows and this picks number 20 in the sorted list. Halving it below allows for
            // natural swings but not for a fade to silence.
            const double quiet = windows[windows.size() / 10];
            EXPECT_GT(Rms(x, x.size() - span, x.size()), quiet / 2.0) << "channel " << c;
            EXPECT_GT(Rms(x, 0, span), quiet / 2.0) << "channel " << c;
        }
    }
}

TEST_F(SoundSetTest, LoopsLastLongEnoughNotToNag) {
    for (const std::string& name : LoopedClips) {
        if (name == "SFX/Heartbeat") continue;  // a heartbeat repeats by nature
        SCOPED_TRACE(name);
        const double seconds = ClipNamed(name).Seconds();
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
    }
}

TEST_F(SoundSetTest, MusicAndAmbienceAreStereo) {
    for (const std::string& name : LoopedClips) {
        // rfind with position 0 can only match at the start, so this asks whether the name begins
        // with either prefix.
        if (name.rfind("Music/", 0) != 0 && name.rfind("Ambience/", 0) != 0) continue;
        SCOPED_TRACE(name);
        const Clip& clip = ClipNamed(name);
        // Ends the test for a mono clip, because the loop below reads the right channel at every
        // frame.
        ASSERT_TRUE(clip.Stereo());
        // Two genuinely different channels, not one copied.
        double difference = 0.0;
        for (std::size_t i = 0; i < clip.Frames(); ++i) {
            difference += std::fabs(clip.left[i] - clip.right[i]);
        }
        EXPECT_GT(difference / clip.Frames(), 1e-3);
    }
}

TEST_F(SoundSetTest, VoiceBlipsAreOneShortSyllable) {
    // Counted because the length checks alone would pass if no voice had been generated.
    std::size_t blips = 0;
    for (const auto& [name, clip] : clips) {
        if (name.rfind("Voice/", 0) != 0) continue;
        SCOPED_TRACE(name);
        EXPECT_GE(clip.Seconds(), 0.040);
        EXPECT_LE(clip.Seconds(), 0.090);
        ++blips;
    }
    EXPECT_EQ(blips, 8U * 3U);
}

TEST_F(SoundSetTest, EachSpeakerHasTheirOwnPitch) {
    struct Expected {
        const char* label;
        double lowHz;
        double highHz;
    };
    // From the lowest voice to the highest; each range is the speaker's own register.
    const std::vector<Expected> speakers = {
        {"VEXMOOR", 20, 80}, {"DAD", 85, 130},  {"COP", 110, 170}, {"MOM", 180, 260},
        {"SON", 240, 340},   {"KID", 290, 460}, {"DOLL", 400, 650}};
    // Neighbouring ranges overlap, as with 85 to 130 and 110 to 170 Hz, so they do not prove the
    // order by themselves. Each speaker's median must also lie above the one before.
    double previous = 0.0;
    for (const Expected& speaker : speakers) {
        SCOPED_TRACE(speaker.label);
        std::vector<double> pitches;
        for (int k = 1; k <= 3; ++k) {
            const Clip& clip = ClipNamed(std::string("Voice/") + speaker.label + std::to_string(k));
            // The estimate compares lags up to half the clip, so the length limits how low it can
            // hear: a blip of 40 ms reaches down to 50 Hz, one of 90 ms to about 22 Hz.
            const double pitch = EstimatePitch(clip.left, clip.sampleRate);
            EXPECT_GE(pitch, speaker.lowHz) << "variant " << k;
            EXPECT_LE(pitch, speaker.highHz) << "variant " << k;
            pitches.push_back(pitch);
        }
        std::sort(pitches.begin(), pitches.end());
        // The middle of the three sorted variants, so one unusually high or low blip does not
        // decide the order.
        EXPECT_GT(pitches[1], previous) << "not above the speaker before";
        previous = pitches[1];
    }
    // The cat mews well above the mother.
    const Clip& cat = ClipNamed("Voice/CAT1");
    EXPECT_GT(EstimatePitch(cat.left, cat.sampleRate), 350.0);
}

TEST_F(SoundSetTest, ASpeakersThreeBlipsAreDifferentSyllables) {
    for (const char* label : {"SON", "MOM", "DAD", "DOLL", "CAT", "KID", "COP", "VEXMOOR"}) {
        std::vector<double> centroids;
        for (int k = 1; k <= 3; ++k) {
            const Clip& clip = ClipNamed(std::string("Voice/") + label + std::to_string(k));
            centroids.push_back(SpectralCentroid(clip.left, clip.sampleRate));
        }
        for (std::size_t a = 0; a < 3; ++a) {
            for (std::size_t b = a + 1; b < 3; ++b) {
                // The gap is relative to the higher centroid: 1000 against 960 Hz is 0.04 and
                // passes, 1000 against 980 is 0.02 and fails. Two silent clips give 0 / 0, which
                // is not greater than the limit and fails too.
                EXPECT_GT(
                    std::fabs(centroids[a] - centroids[b]) / std::max(centroids[a], centroids[b]),
                    0.03)
                    << label << " variants " << a + 1 << " and " << b + 1;
            }
        }
    }
}

TEST_F(SoundSetTest, FootstepsAreFiveDullShortThuds) {
    // Holds whole sample vectors, so two footsteps with identical samples count once and the size
    // at the end drops below five.
    std::set<std::vector<float>> distinct;
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const Clip& step = ClipNamed("Footstep/Barefoot" + std::to_string(k));
        EXPECT_LT(step.Seconds(), 0.5);
        // A bare foot on wood is a low sound, not a click.
        EXPECT_LT(SpectralCentroid(step.left, step.sampleRate), 1500.0);
        distinct.insert(step.left);
    }
    EXPECT_EQ(distinct.size(), 5U);
}

// ---- The pieces the sounds are made of.

TEST(SoundSynthRng, SameSeedSameNumbersOtherSeedOthers) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // One differing draw is enough, since two different sequences may still agree at single
        // positions.
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs);
    EXPECT_NE(Rng::SeedFromName("SFX/Click"), Rng::SeedFromName("SFX/Clack"));
}

TEST(SoundSynthRng, DrawsStayInTheirRanges) {
    Rng rng(7);
    // Range checks alone would pass for a generator stuck on one number; the set shows that all
    // five values occur.
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const double u = rng.Uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const int k = rng.Int(1, 5);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 5);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 5U);  // both ends are reachable
}

TEST(SoundSynthFilters, PassAndStopWhereTheyShould) {
    constexpr int rate = 22050;
    // One measurement: the gain at probeHz must lie between lowDb and highDb. The -400 in the stop
    // cases is just a floor far below any expected reading, so only the upper bound matters there.
    struct Case {
        const char* what;
        Biquad::Type type;
        double gainDb;
        double probeHz;
        double lowDb;
        double highDb;
    };
    const std::vector<Case> cases = {
        {"low-pass passes the bass", Biquad::Type::LowPass, 0, 100, -0.5, 0.5},
        {"low-pass stops the treble", Biquad::Type::LowPass, 0, 8000, -400, -30},
        {"high-pass stops the bass", Biquad::Type::HighPass, 0, 100, -400, -30},
        {"high-pass passes the treble", Biquad::Type::HighPass, 0, 8000, -0.5, 0.5},
        {"band-pass peaks at its centre", Biquad::Type::BandPass, 0, 1000, -0.5, 0.5},
        {"band-pass stops far below", Biquad::Type::BandPass, 0, 100, -400, -15},
        {"notch removes its frequency", Biquad::Type::Notch, 0, 1000, -400, -30},
        {"peak lifts its frequency", Biquad::Type::Peak, 6, 1000, 5.5, 6.5},
        {"peak leaves far frequencies", Biquad::Type::Peak, 6, 100, -0.5, 0.5},
        {"low shelf lifts the bass", Biquad::Type::LowShelf, 6, 50, 5.5, 6.5},
        {"high shelf lifts the treble", Biquad::Type::HighShelf, 6, 9000, 5.5, 6.5},
    };
    for (const Case& c : cases) {
        // Each case builds a new filter, so no state carries over. All are set to 1000 Hz, which
        // is why the probes sit at that frequency or far to either side.
        const double gain = GainAt(Biquad(c.type, rate, 1000.0, 2.0, c.gainDb), c.probeHz, rate);
        EXPECT_GE(gain, c.lowDb) << c.what;
        EXPECT_LE(gain, c.highDb) << c.what;
    }
    Svf svf;
    svf.Set(rate, 1000.0, 0.7071);
    // Fits the state-variable filter to GainAt, which needs a Process that returns a single
    // number, by picking out its low-pass output.
    struct Low {
        Svf filter;
        double Process(double x) { return filter.Process(x).low; }
    };
    EXPECT_NEAR(GainAt(Low{svf}, 100, rate), 0.0, 0.5);
    EXPECT_LT(GainAt(Low{svf}, 8000, rate), -30.0);
}

TEST(SoundSynthResonator, RingsAtItsPitchAndDecaysOnTime) {
    constexpr int rate = 22050;
    // At this rate 441 Hz has a period of exactly 50 samples, which the windows below rely on.
    Resonator resonator(rate, 441.0, 0.1);
    Signal ring(static_cast<std::size_t>(rate / 2));
    for (std::size_t n = 0; n < ring.size(); ++n) {
        // A single 1 followed by zeros, so all that is recorded after the first sample is the
        // resonator's own ringing.
        ring[n] = static_cast<float>(resonator.Process(n == 0 ? 1.0 : 0.0));
    }
    EXPECT_NEAR(Peak(Signal(ring.begin(), ring.begin() + 100)), 1.0, 0.05);
    // One time constant later the ringing is down to 1/e.
    const auto at = static_cast<std::size_t>(0.1 * rate);
    EXPECT_NEAR(Peak(Signal(ring.begin() + at, ring.begin() + at + 60)), std::exp(-1.0), 0.03);
    EXPECT_NEAR(EstimatePitch(Signal(ring.begin(), ring.begin() + 4000), rate, 100, 2000), 441.0,
                3.0);
}

TEST(SoundSynthReverb, AddsADecayingTailAndLeavesDryAlone) {
    constexpr int rate = 22050;
    // Two seconds of mono silence leave room for the tail to be measured well after the impulse.
    Clip impulse(rate, static_cast<std::size_t>(rate * 2), false);
    impulse.left[100] = 1.0F;
    Clip dry = impulse;
    ApplyReverb(dry, {.roomSize = 0.7, .damping = 0.4, .wet = 0.0, .dry = 1.0});
    // Compared exactly, not within a tolerance: with no wet part and a dry level of 1 every sample
    // must come through unchanged.
    EXPECT_EQ(dry.left, impulse.left);

    Clip wet = impulse;
    ApplyReverb(wet, {.roomSize = 0.7, .damping = 0.4, .wet = 0.3, .dry = 1.0});
    // Both windows start after the impulse at frame 100, so they measure only the tail: frames
    // 1000 to 11025 against 22050 to 33075.
    const double early = Rms(wet.left, 1000, rate / 2);
    const double late = Rms(wet.left, rate, rate * 3 / 2);
    EXPECT_GT(early, 1e-4);
    EXPECT_LT(late, early * 0.5);
    // The tail has to fade, not break off: a second later there must still be something left of
    // it.
    EXPECT_GT(late, 0.0);
}

TEST(SoundSynthMastering, OneShotLosesItsOffsetAndClicks) {
    constexpr int rate = 22050;
    Clip clip(rate, 4410, false);
    for (std::size_t n = 0; n < clip.Frames(); ++n) {
        // 300 Hz over 4410 frames is 60 whole cycles, so the sine averages out and the offset is
        // 0.3. The clip also starts at 0.3, which would click if played as it is.
        clip.left[n] = static_cast<float>(0.3 + 0.2 * std::sin(TwoPi * 300.0 * n / rate));
    }
    // The peak, offset and end checks all read this one result, so removing the offset must not
    // spoil the level, nor the fades bring an offset back.
    const Clip done = FinishOneShot(clip, 0.005, 0.01);
    EXPECT_NEAR(Peak(done.left), DbToGain(TargetPeakDb), 1e-4);
    EXPECT_LT(std::fabs(Mean(done.left)), 1e-3);
    EXPECT_EQ(done.left.front(), 0.0F);
    EXPECT_LT(std::fabs(done.left.back()), 1e-3);
}

// The two halves pull against each other. Two equal stretches add up fully and would swell under
// weights meant for noise, while unrelated stretches blended with plain linear weights sink by
// about 3 dB at the midpoint. One crossfade has to handle both.
TEST(SoundSynthMastering, LoopCutBlendsNoiseAndLeavesPeriodicSoundIntact) {
    constexpr int rate = 22050;
    const std::size_t length = 22050, crossfade = 2205;
    const std::size_t start = 4000;
    // A sine with a whole number of cycles in the loop: blending it with itself must
    // neither swell nor dip.
    Clip tone(rate, start + length + crossfade, false);
    for (std::size_t n = 0; n < tone.Frames(); ++n) {
        tone.left[n] = static_cast<float>(0.5 * std::sin(TwoPi * 220.0 * n / rate));
    }
    const Clip toneLoop = FinishLoop(tone, start, length, crossfade);
    const double peak = Peak(toneLoop.left);
    // A cycle of 220 Hz takes about 100 frames, so each window of 200 holds full crests and its
    // peak shows the local level. Eleven such windows cover the blend.
    for (std::size_t n = 0; n + 200 <= crossfade; n += 200) {
        EXPECT_NEAR(Peak(Signal(toneLoop.left.begin() + n, toneLoop.left.begin() + n + 200)), peak,
                    0.01 * peak)
            << "at frame " << n;
    }
    EXPECT_LE(std::fabs(toneLoop.left.front() - toneLoop.left.back()), TypicalStep(toneLoop.left));

    // Noise cut blindly would jump at the wrap; the blend joins it and keeps its level.
    Rng rng(3);
    Clip noise(rate, start + length + crossfade, false);
    // Low-passed noise moves little from one sample to the next, so a bad join stands out against
    // its typical step; in raw noise a jump would be lost among the others.
    Biquad smooth(Biquad::Type::LowPass, rate, 200.0, 0.7071);
    for (float& x : noise.left) x = static_cast<float>(smooth.Process(rng.Bipolar()));
    const Clip noiseLoop = FinishLoop(noise, start, length, crossfade);
    EXPECT_LE(std::fabs(noiseLoop.left.front() - noiseLoop.left.back()),
              TypicalStep(noiseLoop.left));
    // The middle half of the blend, frames 551 to 1653, where both stretches contribute strongly
    // and a loss of level would be greatest. The reference starts well clear of it, at frame 4410.
    const double inBlend = Rms(noiseLoop.left, crossfade / 4, crossfade * 3 / 4);
    const double outside = Rms(noiseLoop.left, crossfade * 2, length);
    EXPECT_LT(std::fabs(GainToDb(inBlend / outside)), 2.5);
}

TEST(SoundSynthWav, WritesAPlainPcmHeaderAndReadsBack) {
    Clip clip(22050, 3, true);
    // The values cover an exact half, samples past full scale in both directions, and a different
    // signal in each channel, so that swapped channels would show.
    clip.left = {0.0F, 0.5F, 1.5F};
    clip.right = {-0.25F, -1.0F, -2.0F};
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    // A 44-byte header, then three frames of two channels with two bytes each: 56 bytes in all.
    ASSERT_EQ(bytes.size(), 44U + 3 * 2 * 2);
    // WAV numbers are little-endian, low byte first. The result is unsigned, so a negative sample
    // would read as 65536 minus its size.
    const auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    // The halves are widened to unsigned before the shift, so a high half with its top bit set
    // cannot overflow a signed int.
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) |
               (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out the eight bytes of the tag and of the size field itself: 56 - 8 =
    // 48.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 2);  // channels
    EXPECT_EQ(u32(24), 22050U);
    // Bytes per second: the rate times two channels times two bytes.
    EXPECT_EQ(u32(28), 22050U * 4);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(u32(40), 12U);
    // Channels alternate, left first, so the left sample of frame 1 is four bytes into the data.
    // 0.5 * 32767 is 16383.5, which rounds up to 16384.
    EXPECT_EQ(u16(44 + 4), 16384);  // 0.5 rounds to half scale
    EXPECT_EQ(u16(44 + 8), 32767);  // beyond full scale is clamped

    const auto back = DecodeWav(bytes);
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(back->Stereo());
    EXPECT_EQ(back->sampleRate, 22050);
    // A 16-bit step is about 0.00003, so the tolerance allows for rounding but not for a wrong
    // scale. The -2.0 comes back as -1 because it was clamped when written.
    EXPECT_NEAR(back->left[1], 0.5F, 1e-4);
    EXPECT_NEAR(back->right[0], -0.25F, 1e-4);
    EXPECT_NEAR(back->right[2], -1.0F, 1e-4);
    // Thirty bytes end in the middle of the format block; the decoder must return no clip at all,
    // not a partly filled one.
    EXPECT_FALSE(
        DecodeWav(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30)).has_value());
}

}  // namespace
