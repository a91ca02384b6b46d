/*
 * Builds knocks, creaks, thumps, swept noise and outdoor ambiences from filtered noise, ringing
 * resonators and sine waves. The Add functions render an event into a buffer of its own and mix it
 * into the caller's sound at a start time in seconds, so events may overlap. Struck sounds go
 * through Contact, which makes the exciting burst, and then AddModes, which rings it. The scene
 * functions return a new clip, layering noise beds under slow Drift curves, while RadioColour
 * rewrites a finished signal in place. Randomness comes from the generator the caller passes by
 * reference, so the order of calls and draws is part of the result.
 */
#include "sound_synth/Foley.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SoundSynth {

namespace {

// Rings a bank of modes from an excitation and adds the result at `at` seconds.
void AddModes(Signal& out, int rate, double at, const Signal& excitation, double baseHz,
              const std::vector<Mode>& modes, double decayScale, double strength, Rng& rng) {
    double longest = 0.0;
    for (const Mode& mode : modes) longest = std::max(longest, mode.decay * decayScale);
    // The buffer outlasts the excitation by seven of the longest scaled decays, so the slowest
    // mode is not cut off while still audible.
    const std::size_t length = excitation.size() + FramesOf(longest * 7.0, rate);
    Signal ring(length, 0.0F);
    for (const Mode& mode : modes) {
        // No two knocks of the same thing are quite the same.
        const double hz = baseHz * mode.ratio * (1.0 + 0.03 * rng.Bipolar());
        // A mode too near half the sample rate is dropped: at 44100 Hz the limit is 19845 Hz. The
        // detuning draw has already been made, so a dropped mode does not shift the random values
        // the later ones get.
        if (hz >= 0.45 * rate) continue;
        Resonator resonator(rate, hz, mode.decay * decayScale);
        for (std::size_t n = 0; n < length; ++n) {
            // Once the excitation runs out the resonator is fed zeros and rings on by itself.
            const double x = n < excitation.size() ? excitation[n] : 0.0;
            ring[n] += static_cast<float>(resonator.Process(x) * mode.level);
        }
    }
    MixInto(out, ring, static_cast<std::ptrdiff_t>(FramesOf(at, rate)), strength);
}

// A short burst of noise, low-passed by `brightnessHz`: the contact that excites a body.
Signal Contact(int rate, double seconds, double brightnessHz, Rng& rng) {
    // At least two frames are needed: the window below is zero at frame 0, so a single-frame burst
    // would be silent. With two frames the second one gets the full window value, sin(Pi / 2) = 1.
    Signal burst(std::max<std::size_t>(FramesOf(seconds, rate), 2), 0.0F);
    OnePole smooth;
    smooth.Set(rate, brightnessHz);
    OnePole smoother;
    smoother.Set(rate, brightnessHz);
    for (std::size_t n = 0; n < burst.size(); ++n) {
        const double shape = std::sin(Pi * static_cast<double>(n) / burst.size());
        burst[n] = static_cast<float>(smoother.LowPass(smooth.LowPass(WhiteNoise(rng))) * shape);
    }
    // Filtering takes more level off a dull contact than a sharp one; strength should mean
    // the same for both.
    const float peak = Peak(burst);
    // Brings the peak to exactly 1. An all-zero burst is left alone, which avoids dividing by
    // zero.
    if (peak > 0.0F) Scale(burst, 1.0 / peak);
    return burst;
}

// Takes one draw from the generator, so a call also moves on the random sequence for whatever is
// built next.
double Pan(Rng& rng, double width) {
    return width * rng.Bipolar();
}

}  // namespace

void AddModalHit(Signal& out, int rate, double at, double strength, double baseHz,
                 const std::vector<Mode>& modes, double contactSeconds, double brightnessHz,
                 Rng& rng) {
    const Signal contact = Contact(rate, contactSeconds, brightnessHz, rng);
    AddModes(out, rate, at, contact, baseHz, modes, 1.0, strength, rng);
}

// Size sets both pitch and ring: 1 gives a 115 Hz base, while 4 gives 28.75 Hz and decays twice as
// long. It must be above zero, as it divides the base pitch. Hardness shortens and brightens the
// contact: 0.5 gives 3.1 ms and 3950 Hz.
void AddWoodKnock(Signal& out, int rate, double at, double strength, double size, double hardness,
                  Rng& rng) {
    static const std::vector<Mode> board = {
        {1.0, 0.10, 0.8}, {2.2, 0.08, 1.0},    {3.7, 0.06, 0.9},  {6.2, 0.045, 0.7},
        {9.5, 0.03, 0.5}, {14.5, 0.018, 0.35}, {21.8, 0.011, 0.2}};
    const double brightness = Lerp(900.0, 7000.0, Clamp(hardness, 0.0, 1.0));
    const Signal contact = Contact(rate, Lerp(0.005, 0.0012, hardness), brightness, rng);
    AddModes(out, rate, at, contact, 115.0 / size, board, std::sqrt(size), strength * 0.5, rng);
    // The bare contact is laid over the ring at the same start frame, so the knock keeps a sharp
    // front that the resonators alone would blur.
    MixInto(out, contact, static_cast<std::ptrdiff_t>(FramesOf(at, rate)), strength * 0.6);
}

void AddMetalClink(Signal& out, int rate, double at, double strength, double pitch, Rng& rng) {
    // The ratios are not whole multiples, which keeps the clink from sounding like a plucked note.
    // With a pitch of 2500 Hz the top mode lands near 22 kHz, so AddModes leaves it out at a 44100
    // Hz rate.
    static const std::vector<Mode> metal = {
        {1.0, 0.12, 1.0}, {2.76, 0.07, 0.7}, {5.40, 0.04, 0.5}, {8.93, 0.02, 0.35}};
    const Signal contact = Contact(rate, 0.0006, 9000.0, rng);
    AddModes(out, rate, at, contact, pitch, metal, 1.0, strength * 0.6, rng);
}

// Treats the creak as a train of single-frame impulses, one for each slip, ringing five fixed
// resonators. Both curves are read in seconds from the start of the creak, not of the output.
// Loudness comes from the pressure curve alone, as the final mix takes no strength.
void AddCreak(Signal& out, int rate, double at, double seconds, const Curve& pulseHz,
              const Curve& pressure, double pitch, Rng& rng) {
    // The extra 0.15 s lets the last slip ring out; no new impulses start in it.
    const std::size_t length = FramesOf(seconds + 0.15, rate);
    const std::size_t active = FramesOf(seconds, rate);
    std::array<Resonator, 5> wood = {
        Resonator(rate, pitch, 0.025), Resonator(rate, pitch * 2.31, 0.018),
        Resonator(rate, pitch * 3.92, 0.012), Resonator(rate, pitch * 6.1, 0.008),
        Resonator(rate, pitch * 9.4, 0.005)};
    constexpr std::array<double, 5> levels = {1.0, 0.8, 0.6, 0.35, 0.2};
    Biquad grit(Biquad::Type::HighPass, rate, 2500.0, 0.7);
    Signal creak(length, 0.0F);
    double phase = 0.0;
    double jitter = 1.0;
    for (std::size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / rate;
        double impulse = 0.0;
        if (n < active) {
            // Phase counts slips: at 40 Hz and a 48000 Hz rate it grows by 1/1200 per frame,
            // giving an impulse every 1200 frames when jitter is 1.
            phase += pulseHz.At(t) * jitter / rate;
            if (phase >= 1.0) {
                // Subtracting one instead of resetting to zero keeps the fraction left over, so
                // the average rate follows the curve without rounding drift.
                phase -= 1.0;
                // Each slip releases a little more or less than the last.
                jitter = 1.0 + 0.18 * rng.Gauss();
                // Strength varies per slip, while the jitter drawn above holds until the next slip
                // and so changes the spacing.
                impulse = pressure.At(t) * (0.6 + 0.8 * rng.Uniform());
            }
        }
        double y = 0.0;
        for (std::size_t m = 0; m < wood.size(); ++m) y += wood[m].Process(impulse) * levels[m];
        // The high-passed impulse bypasses the resonators and adds a dry click on top of their
        // ring.
        y += grit.Process(impulse) * 0.3;
        creak[n] = static_cast<float>(y);
    }
    MixInto(out, creak, static_cast<std::ptrdiff_t>(FramesOf(at, rate)));
}

void AddThump(Signal& out, int rate, double at, double startHz, double endHz, double decay,
              double strength) {
    // After seven decays the envelope is down to exp(-7), about 0.001, so the end of the buffer
    // makes no click.
    const std::size_t length = FramesOf(decay * 7.0 + 0.005, rate);
    Signal thump(length, 0.0F);
    double phase = 0.0;
    for (std::size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / rate;
        // The pitch drops twice as fast as the level. From 120 to 50 Hz, it is near 76 Hz after
        // half a decay.
        const double hz = endHz + (startHz - endHz) * std::exp(-t / (decay * 0.5));
        const double attack = SmoothStep(t / 0.003);
        thump[n] = static_cast<float>(SineWave(phase) * std::exp(-t / decay) * attack);
        // Phase is summed frame by frame, in cycles, because the frequency moves; multiplying the
        // current frequency by t would bend the pitch wrongly.
        phase += hz / rate;
    }
    MixInto(out, thump, static_cast<std::ptrdiff_t>(FramesOf(at, rate)), strength);
}

void AddWhoosh(Signal& out, int rate, double at, double seconds, double fromHz, double toHz,
               double q, double strength, Rng& rng) {
    const std::size_t length = FramesOf(seconds, rate);
    Signal whoosh(length, 0.0F);
    Svf band;
    PinkNoise pink;
    for (std::size_t n = 0; n < length; ++n) {
        const double progress = static_cast<double>(n) / length;
        // The glide is even in ratio, not in hertz: from 200 to 3200 Hz it passes 800 Hz halfway.
        // Both ends must be above zero. Frame 0 always tunes the filter before its first use, and
        // later updates come every 16 frames to save work.
        if (n % 16 == 0) band.Set(rate, fromHz * std::pow(toHz / fromHz, progress), q);
        // The squared sine starts at zero and falls back towards it, so the noise needs no
        // separate fades.
        const double shape = std::pow(std::sin(Pi * progress), 2.0);
        whoosh[n] = static_cast<float>(band.Process(pink.Next(rng)).band * shape);
    }
    MixInto(out, whoosh, static_cast<std::ptrdiff_t>(FramesOf(at, rate)), strength);
}

void RadioColour(Signal& signal, int rate, double hiss, Rng& rng) {
    const float peak = Peak(signal);
    // The clipper's effect depends on level, so the peak is first set to 0.8 and quiet and loud
    // input distort alike. The incoming loudness is lost. A silent signal skips this but still
    // gets the hiss.
    if (peak > 0.0F) Scale(signal, 0.8 / peak);
    Biquad lowCut1(Biquad::Type::HighPass, rate, 280.0, 0.7071);
    Biquad lowCut2(Biquad::Type::HighPass, rate, 280.0, 0.7071);
    Biquad highCut1(Biquad::Type::LowPass, rate, 3600.0, 0.7071);
    Biquad highCut2(Biquad::Type::LowPass, rate, 3600.0, 0.7071);
    Biquad cone(Biquad::Type::Peak, rate, 1600.0, 1.2, 4.0);
    Biquad hissBand(Biquad::Type::BandPass, rate, 3000.0, 0.5);
    for (float& sample : signal) {
        double y = cone.Process(lowCut2.Process(lowCut1.Process(sample)));
        // Dividing by SoftClip(1.8) makes an input of 1 come out as 1, so the drive adds
        // distortion without raising full level.
        y = SoftClip(y * 1.8) / SoftClip(1.8);
        y += hiss * hissBand.Process(WhiteNoise(rng));
        // The high cut comes last so that it also dulls the harmonics made by clipping and the
        // hiss added after it.
        sample = static_cast<float>(highCut2.Process(highCut1.Process(y)));
    }
}

namespace {

// A field cricket: bursts of a pure tone, a few pulses to a chirp, chirps at a steady beat
// that now and then pauses.
void AddCricket(Clip& scene, double carrierHz, double chirpPeriod, int pulses, double pan,
                double level, Rng& rng) {
    const int rate = scene.sampleRate;
    const std::size_t frames = scene.Frames();
    const double seconds = static_cast<double>(frames) / rate;
    Signal song(frames, 0.0F);
    const Drift mood(rng, 0.15, seconds, -0.6, 1.0);
    const double pulseRate = rng.Range(26.0, 34.0);
    // A pulse fills 55% of its slot: at 30 pulses a second that is about 18 ms of sound in a 33 ms
    // slot, leaving a gap before the next.
    const double pulseLength = 0.55 / pulseRate;
    double phase = rng.Uniform();
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        // The random phase is a fraction of the chirp period, so crickets do not all start
        // together. Slots past the pulse count stay silent until the period wraps.
        const double inChirp = std::fmod(t + phase * chirpPeriod, chirpPeriod);
        const double pulseIndex = std::floor(inChirp * pulseRate);
        double gain = 0.0;
        if (pulseIndex < pulses) {
            const double inPulse = inChirp - pulseIndex / pulseRate;
            if (inPulse < pulseLength) gain = std::pow(std::sin(Pi * inPulse / pulseLength), 2.0);
        }
        // Mood at or below zero silences the cricket and anything from a third upwards gives full
        // level, so it fades between singing and resting.
        const double awake = Clamp(mood.At(t) * 3.0, 0.0, 1.0);
        song[n] = static_cast<float>(gain * awake * SineWave(carrierHz * t));
    }
    MixPanned(scene, song, 0, level, pan);
}

// A great owl far off: one hoot, a pause, two short ones and a long, falling last one.
void AddOwl(Clip& scene, double at, double pan, Rng& rng) {
    const int rate = scene.sampleRate;
    struct Hoot {
        double start;
        double length;
        double bend;
    };
    const double pitch = rng.Range(330.0, 380.0);
    const std::array<Hoot, 4> hoots = {
        {{0.0, 0.30, 0.02}, {0.55, 0.14, 0.0}, {0.78, 0.14, 0.0}, {1.05, 0.60, -0.08}}};
    Signal call(FramesOf(2.0, rate), 0.0F);
    Biquad breathBand(Biquad::Type::BandPass, rate, pitch * 1.1, 2.0);
    for (const Hoot& hoot : hoots) {
        const std::size_t begin = FramesOf(hoot.start, rate);
        const std::size_t length = FramesOf(hoot.length, rate);
        double phase = 0.0;
        for (std::size_t n = 0; n < length && begin + n < call.size(); ++n) {
            const double progress = static_cast<double>(n) / length;
            // The power of 0.7 moves the loudest point forward, to about 37% of the hoot, for a
            // quick swell and a longer fade.
            const double shape = std::pow(std::sin(Pi * std::pow(progress, 0.7)), 1.5);
            // The pitch arches up by about 4% in the middle and ends shifted by the bend: with
            // -0.08, a 350 Hz call finishes near 322 Hz.
            const double hz = pitch * (1.0 + hoot.bend * progress + 0.04 * std::sin(Pi * progress));
            const double tone = SineWave(phase) + 0.12 * std::sin(2.0 * TwoPi * phase);
            const double breath = breathBand.Process(WhiteNoise(rng)) * 0.5;
            call[begin + n] += static_cast<float>((tone + breath) * shape);
            phase += hz / rate;
        }
    }
    Biquad distance(Biquad::Type::LowPass, rate, 1400.0, 0.7071);
    distance.ProcessInPlace(call);
    MixPanned(scene, call, static_cast<std::ptrdiff_t>(FramesOf(at, rate)), 0.22, pan);
}

}  // namespace

Clip ForestScene(int rate, std::size_t frames, bool stereo, const std::vector<double>& owlTimes,
                 Rng& rng) {
    const double seconds = static_cast<double>(frames) / rate;
    Clip scene(rate, frames, stereo);
    // One gust curve serves both channels, read 0.15 s further on in the second, so the wind seems
    // to move across. The noise itself comes from a separate generator per channel and stays
    // unrelated.
    const Drift gusts(rng, 0.22, seconds, 0.15, 1.0);
    for (int c = 0; c < scene.Channels(); ++c) {
        Rng channelRng = rng.Fork(static_cast<std::uint64_t>(c) + 1);
        const Drift tone(channelRng, 0.3, seconds, 320.0, 820.0);
        const Drift flutter(channelRng, 7.0, seconds, 0.25, 1.0);
        PinkNoise pink;
        Svf trees;
        Biquad leavesFilter(Biquad::Type::HighPass, rate, 2600.0, 0.7);
        Signal& out = scene.Channel(c);
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            const double gust = gusts.At(t + 0.15 * c);
            if (n % 32 == 0) trees.Set(rate, tone.At(t) * (0.8 + 0.4 * gust), 0.8);
            const double wind = trees.Process(pink.Next(channelRng)).band * gust;
            // Leaves follow the square of the gust and wind only the gust: at half strength the
            // wind is halved but the rustle falls to a quarter.
            const double leaves =
                leavesFilter.Process(WhiteNoise(channelRng)) * gust * gust * flutter.At(t);
            out[n] = static_cast<float>(wind * 0.9 + leaves * 0.12);
        }
    }

    // The creatures are placed in a space of their own, so only they carry the reverb.
    Clip creatures(rate, frames, stereo);
    AddCricket(creatures, 4600.0, 0.62, 4, -0.6, 0.05, rng);
    AddCricket(creatures, 4950.0, 0.81, 3, 0.5, 0.04, rng);
    AddCricket(creatures, 4300.0, 0.95, 5, 0.1, 0.025, rng);
    // Owls draw from the generator after the crickets, so changing the owl times leaves the
    // crickets as they were.
    for (const double time : owlTimes) AddOwl(creatures, time, Pan(rng, 0.7), rng);
    ApplyReverb(creatures, {.roomSize = 0.82,
                            .damping = 0.55,
                            .wet = 0.22,
                            .dry = 0.8,
                            .width = 1.0,
                            .preDelay = 0.03});
    for (int c = 0; c < scene.Channels(); ++c) MixInto(scene.Channel(c), creatures.Channel(c), 0);
    return scene;
}

Clip SeaScene(int rate, std::size_t frames, bool stereo, double wavePeriod, Rng& rng) {
    const double seconds = static_cast<double>(frames) / rate;
    Clip scene(rate, frames, stereo);
    // The sea never stops: a low, slowly breathing surf under the waves.
    const Drift swell(rng, 0.2, seconds, 0.4, 1.0);
    for (int c = 0; c < scene.Channels(); ++c) {
        Rng channelRng = rng.Fork(static_cast<std::uint64_t>(c) + 11);
        BrownNoise brown;
        Biquad body(Biquad::Type::LowPass, rate, 420.0, 0.7071);
        Signal& out = scene.Channel(c);
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            out[n] += static_cast<float>(body.Process(brown.Next(channelRng)) * 0.5 * swell.At(t));
        }
    }
    // The period must be above zero or the loop would never advance. A period of 8 starts the
    // first wave at -4 s and spaces the rest 6.8 to 9.2 s apart. A wave lasts 4.3 to 6.1 s, so
    // short periods overlap.
    for (double start = -wavePeriod * 0.5; start < seconds;
         start += wavePeriod * rng.Range(0.85, 1.15)) {
        const double rise = rng.Range(1.8, 2.6);
        const double wash = rng.Range(2.5, 3.5);
        const double size = rng.Range(0.7, 1.0);
        const double pan = Pan(rng, 0.5);
        const std::size_t length = FramesOf(rise + wash, rate);
        Signal wave(length, 0.0F);
        PinkNoise pink;
        Svf roll;
        Biquad fizzBand(Biquad::Type::HighPass, rate, 1800.0, 0.7);
        for (std::size_t n = 0; n < length; ++n) {
            const double t = static_cast<double>(n) / rate;
            double cutoff = 0.0;
            double level = 0.0;
            if (t < rise) {
                const double p = t / rise;
                // Squaring keeps the approach low and quiet until late: halfway up, the level is
                // 0.25 and the cutoff about 538 Hz.
                cutoff = Lerp(250.0, 1400.0, p * p);
                level = p * p;
            } else {
                const double p = (t - rise) / wash;
                // At the break the level stays continuous at 1 while the cutoff jumps from 1400 to
                // 3800 Hz, which makes the crash. The square root drops it quickly: a quarter of
                // the way through it is already at 2250 Hz.
                cutoff = Lerp(3800.0, 700.0, std::sqrt(p));
                // The exponential alone would still be near 0.05 at the end; the linear factor
                // takes it down to zero.
                level = std::exp(-3.0 * p) * (1.0 - p);
            }
            if (n % 16 == 0) roll.Set(rate, cutoff, 0.6);
            const double noise = pink.Next(rng);
            double y = roll.Process(noise).low * level;
            if (t >= rise) {
                // The broken crest fizzes as it runs up the sand.
                const double p = (t - rise) / wash;
                y += fizzBand.Process(WhiteNoise(rng)) * 0.25 * std::exp(-2.0 * p) * (1.0 - p) *
                     (0.6 + 0.4 * rng.Uniform());
            }
            wave[n] = static_cast<float>(y);
        }
        // The first wave may begin before the clip does: it is already breaking.
        MixPanned(scene, wave, static_cast<std::ptrdiff_t>(std::lround(start * rate)), size, pan);
    }
    return scene;
}

// Howl trades rushing air for whistling: 0 leaves only the low-passed body, while 1 brings in both
// whistles fully and halves the body.
Clip WindScene(int rate, std::size_t frames, bool stereo, double howl, Rng& rng) {
    const double seconds = static_cast<double>(frames) / rate;
    Clip scene(rate, frames, stereo);
    const Drift gusts(rng, 0.3, seconds, 0.1, 1.0);
    for (int c = 0; c < scene.Channels(); ++c) {
        Rng channelRng = rng.Fork(static_cast<std::uint64_t>(c) + 21);
        const Drift whistleLow(channelRng, 0.35, seconds, 430.0, 760.0);
        const Drift whistleHigh(channelRng, 0.45, seconds, 880.0, 1350.0);
        PinkNoise pink;
        Svf low;
        Svf high;
        Biquad rush(Biquad::Type::LowPass, rate, 900.0, 0.7071);
        Signal& out = scene.Channel(c);
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            const double gust = gusts.At(t + 0.2 * c);
            if (n % 32 == 0) {
                // Stronger gusts raise the whistle pitch as well as the loudness, from 0.85
                // towards 1.15 times the drifting centre. More howl also narrows the band, making
                // it purer.
                low.Set(rate, whistleLow.At(t) * (0.85 + 0.3 * gust), 9.0 + 6.0 * howl);
                high.Set(rate, whistleHigh.At(t) * (0.85 + 0.3 * gust), 12.0 + 6.0 * howl);
            }
            const double noise = pink.Next(channelRng);
            const double whistle =
                (low.Process(noise).band + 0.6 * high.Process(noise).band) * howl;
            const double body = rush.Process(noise) * (1.0 - 0.5 * howl);
            // One noise source feeds both whistles and the body, and the squared gust shapes their
            // sum, so they swell together and lulls drop away sharply.
            out[n] = static_cast<float>((whistle * 2.0 + body) * gust * gust);
        }
    }
    return scene;
}

}  // namespace SoundSynth
