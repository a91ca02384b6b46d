/*
 * Synthesises short effects and radio channels sample by sample, with no recorded material. The
 * usual path is a zeroed mono buffer from the recipe, onto which generators and hand-written loops
 * add events at times in seconds, then a clip, then the reverb last so that every layer sits in
 * the same room; stereo effects instead pan several mono layers into a blank clip. The radio
 * channels and the heartbeat skip the reverb. One random generator is passed through each render,
 * so adding, removing or reordering anything that draws from it changes all the random values that
 * follow.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "sound_synth/Foley.h"
#include "sound_synth/Generators.h"

// The one-shot effects of the house and the story, and the radio's channels. Each is laid
// out as a little score of physical events (a latch, a knock, a creak, a gust) in seconds,
// then placed in a room with a reverb.
namespace SoundSynth {

namespace {

// The buffer must start at zero because most layers are added to it with += or MixInto rather than
// assigned. Its length comes from RenderFrames(), so events placed beyond that are lost.
Signal MonoBuffer(const Recipe& recipe, double extraSeconds = 0.0) {
    return Signal(recipe.RenderFrames() + FramesOf(extraSeconds, recipe.sampleRate), 0.0F);
}

Clip MonoClip(const Recipe& recipe, Signal signal) {
    // The clip is created with no frames because the finished signal's storage is moved in on the
    // next line. The right channel stays empty, which is what makes Stereo() report false.
    Clip clip(recipe.sampleRate, 0, false);
    clip.left = std::move(signal);
    return clip;
}

// A small wooden room of the house.
constexpr ReverbParams SmallRoom{
    .roomSize = 0.45, .damping = 0.55, .wet = 0.12, .dry = 1.0, .width = 1.0, .preDelay = 0.006};

// The modes of a hard plastic part: a button, a cassette shell.
const std::vector<Mode>& Plastic() {
    // Built once on the first call and returned by reference, so the reference stays valid for the
    // rest of the program.
    static const std::vector<Mode> modes = {
        {1.0, 0.012, 1.0}, {1.93, 0.008, 0.8}, {3.1, 0.005, 0.6}, {4.7, 0.003, 0.4}};
    return modes;
}

// A carrier frequency-modulated by an inharmonic partner: the bowed and struck metal of
// the horror cues.
void AddMetalScreech(Signal& out, int rate, double at, double seconds, double hz, double ratio,
                     double index, double strength, Rng& rng) {
    // Renders the tone into its own buffer first, so the envelope runs on local time from 0 and
    // the whole cue can be placed and scaled in a single mix at the end.
    const std::size_t length = FramesOf(seconds, rate);
    Signal tone(length, 0.0F);
    // Random starting phases keep two overlapping screeches from beginning in step.
    double carrier = rng.Uniform();
    double modulator = rng.Uniform();
    for (std::size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double progress = t / seconds;
        // The modulation fades faster than it is audible as a level change: after the full length
        // it is down to exp(-2.5), about 8% of `index`, so the tone begins harsh and ends close to
        // a plain sine.
        const double depth = index * std::exp(-2.5 * progress);
        // The first factor is a 10 ms attack that avoids a click. The last one takes the level to
        // zero at the end, where exp(-3) alone would still leave about 5% and cut off audibly.
        const double level = SmoothStep(t / 0.01) * std::exp(-3.0 * progress) * (1.0 - progress);
        // `depth` is in radians while SineWave takes cycles, hence the division by TwoPi: an index
        // of 3 swings the phase by about 0.48 cycles. The sum may leave 0..1, which SineWave
        // accepts.
        tone[n] =
            static_cast<float>(SineWave(carrier + depth / TwoPi * SineWave(modulator)) * level);
        // The carrier sinks by 1% over the cue, for example from 740 to about 733 Hz, while the
        // modulator holds its pitch, so the ratio between them drifts slightly.
        carrier += hz * (1.0 - 0.01 * progress) / rate;
        modulator += hz * ratio / rate;
        carrier = Wrap(carrier);
        modulator = Wrap(modulator);
    }
    MixInto(out, tone, static_cast<std::ptrdiff_t>(FramesOf(at, rate)), strength);
}

}  // namespace

Clip RenderClick(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    AddModalHit(out, rate, 0.002, 1.0, 1650.0, Plastic(), 0.0007, 9000.0, rng);
    // Starts at the same 2 ms as the plastic hit, so the two are heard as one click. AddThump
    // takes no random generator, so retuning it leaves the random values of other layers alone.
    AddThump(out, rate, 0.002, 420.0, 260.0, 0.01, 0.25);
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, {.roomSize = 0.3,
                       .damping = 0.5,
                       .wet = 0.06,
                       .dry = 1.0,
                       .width = 1.0,
                       .preDelay = 0.003});
    return clip;
}

Clip RenderTape(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    // The cassette pressed home, the play key latching, the mechanism dropping into place.
    AddModalHit(out, rate, 0.03, 0.8, 900.0, Plastic(), 0.0008, 8000.0, rng);
    AddMetalClink(out, rate, 0.075, 0.25, 2600.0, rng);
    AddThump(out, rate, 0.12, 130.0, 70.0, 0.045, 0.9);
    AddWoodKnock(out, rate, 0.12, 0.5, 0.6, 0.45, rng);

    // Then the motor: it spins up, runs with a little flutter, and winds down.
    const Curve speed{{0.14, 0.0}, {0.45, 1.0}, {1.85, 1.0}, {2.25, 0.0}};
    Biquad friction(Biquad::Type::BandPass, rate, 1500.0, 0.8);
    Biquad hiss(Biquad::Type::HighPass, rate, 4000.0, 0.7);
    PinkNoise pink;
    double motor = 0.0;
    double gear = 0.0;
    // Starts where the speed curve leaves zero and adds to the hits already in the buffer. After
    // 2.25 s the curve stays at 0, so the level is 0 and the motor is silent to the end.
    for (std::size_t n = FramesOf(0.14, rate); n < out.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        const double s = speed.At(t);
        // Speed sets the pitch as well as the loudness, as in a real motor. At t = 0.295 s, s is
        // 0.5, so the hum is near 50 Hz and the level is 0.5^0.7, about 0.62. The flutter moves
        // the pitch by 0.4% seven times a second.
        const double hz = 100.0 * s * (1.0 + 0.004 * SineWave(7.0 * t));
        double hum = 0.0;
        // Whole multiples of a wrapped phase stay continuous, because dropping one full cycle
        // drops k full cycles of harmonic k.
        for (int k = 1; k <= 6; ++k) hum += SineWave(k * motor) / k;
        const double whine = SineWave(gear);
        const double rub = friction.Process(pink.Next(rng));
        const double air = hiss.Process(WhiteNoise(rng));
        const double level = std::pow(s, 0.7);
        out[n] += static_cast<float>(level * (0.4 * hum + 0.09 * whine + 0.6 * rub + 0.09 * air));
        motor += hz / rate;
        // The whine runs at 7.3 times the motor frequency, 730 Hz at full speed. It needs its own
        // phase, since 7.3 times a wrapped phase would jump at each wrap.
        gear += hz * 7.3 / rate;
        motor = Wrap(motor);
        gear = Wrap(gear);
    }
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, SmallRoom);
    return clip;
}

Clip RenderRadioNoise(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    const double seconds = recipe.seconds;
    // The dial sweeps across the band: static, whistles where it passes a carrier, and two
    // scraps of far-off voices before the station comes in.
    const Curve whistle{{0.0, 1800.0}, {0.5, 600.0},  {1.0, 2400.0},
                        {1.4, 900.0},  {2.0, 1500.0}, {2.6, 300.0}};
    // Both drifts draw their random knots here, before the loop; reading them with At afterwards
    // uses no random numbers.
    const Drift flutter(rng, 9.0, seconds, 0.35, 1.0);
    const Drift whistleGate(rng, 3.0, seconds, -1.0, 1.0);
    Biquad staticBand(Biquad::Type::BandPass, rate, 1800.0, 0.4);
    std::array<FormantResonator, 3> mouth;
    const std::array<std::array<double, 3>, 4> vowels = {
        {{730, 1090, 2440}, {530, 1840, 2480}, {570, 840, 2410}, {300, 870, 2240}}};
    double tone = 0.0;
    double voice = 0.0;
    std::size_t vowel = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        double y = staticBand.Process(WhiteNoise(rng)) * flutter.At(t);
        // Dividing by the rate makes the chance per second independent of it: about 22 crackles a
        // second at any sample rate.
        if (rng.Chance(22.0 / rate)) y += rng.Bipolar() * 0.9;  // crackle
        // Turns the drift into a gate that is shut for negative values, fully open from 0.5 up,
        // and partly open between: 0.25 gives 0.5. The whistle therefore comes and goes instead of
        // sounding throughout.
        const double gate = Clamp(whistleGate.At(t) * 2.0, 0.0, 1.0);
        y += 0.18 * gate * SineWave(tone);
        // The sweep is accumulated step by step, so the tone bends smoothly. Computing the phase
        // as frequency times t would make it jump around as the frequency changes.
        tone += whistle.At(t) / rate;
        tone = Wrap(tone);

        const bool fragment = (t > 0.85 && t < 1.2) || (t > 1.65 && t < 1.9);
        if (fragment) {
            // The 70 ms grid is counted from the start of the clip, not from the start of a
            // fragment. The filters keep their state when a new vowel is set, so one vowel runs
            // into the next.
            if (n % FramesOf(0.07, rate) == 0) {
                vowel = static_cast<std::size_t>(rng.Int(0, 3));
                for (std::size_t j = 0; j < 3; ++j) mouth[j].Set(rate, vowels[vowel][j], 120.0);
            }
            double v = SawWave(voice, 140.0 / rate);
            // The formants are chained, each one filtering the output of the one before, so `v` is
            // both input and result.
            for (FormantResonator& formant : mouth) v = formant.Process(v);
            const double syllable = 0.5 + 0.5 * SineWave(5.0 * t);
            y += 0.5 * v * syllable;
        }
        voice += 140.0 / rate;
        voice = Wrap(voice);
        out[n] = static_cast<float>(y);
    }
    // The colouring comes after the whole mix, so static, whistle and voice all pass through the
    // same radio.
    RadioColour(out, rate, 0.0, rng);
    return MonoClip(recipe, std::move(out));
}

Clip RenderRadioForest(const Recipe& recipe, Rng& rng) {
    Clip scene = ForestScene(recipe.sampleRate, recipe.RenderFrames(), false, {6.5, 17.0}, rng);
    // Only the left channel is coloured, so this relies on the scene being mono; samples in a
    // right channel would come out untreated. The other two scene channels depend on the same
    // thing.
    RadioColour(scene.left, recipe.sampleRate, 0.04, rng);
    return scene;
}

Clip RenderRadioWaves(const Recipe& recipe, Rng& rng) {
    Clip scene = SeaScene(recipe.sampleRate, recipe.RenderFrames(), false, 6.5, rng);
    RadioColour(scene.left, recipe.sampleRate, 0.04, rng);
    return scene;
}

Clip RenderRadioWind(const Recipe& recipe, Rng& rng) {
    Clip scene = WindScene(recipe.sampleRate, recipe.RenderFrames(), false, 0.8, rng);
    RadioColour(scene.left, recipe.sampleRate, 0.04, rng);
    return scene;
}

Clip RenderHandNoise(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    // MixPanned never lengthens its target, so the clip has to have its full length before the
    // layers are mixed in.
    Clip clip = recipe.Blank();
    const std::size_t frames = clip.Frames();
    // The moment all layers build up to. Each level reaches 1 here and then falls exponentially
    // from 1, so there is no step at the join.
    const double rise = 2.5;
    // Something answers the spell: a swelling rush, a cluster of tones bending upwards,
    // and whispers under it all.
    std::array<double, 4> cluster = {146.83, 155.56, 220.0, 233.08};
    for (std::size_t voice = 0; voice < cluster.size(); ++voice) {
        Signal tone(frames, 0.0F);
        double phase = rng.Uniform();
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            const double p = Clamp(t / rise, 0.0, 1.0);
            // The bend follows p squared, so it starts slowly: 1.75 semitones halfway through the
            // rise and the full 7 at its end, taking 146.83 Hz to about 220 Hz. All voices bend by
            // the same ratio, which keeps the semitone clashes inside the cluster. The vibrato
            // runs at 5 to 8 Hz, different for each voice, so they do not wobble together.
            const double hz = cluster[voice] * Semitones(7.0 * p * p) *
                              (1.0 + 0.006 * SineWave((5.0 + voice) * t));
            const double level = std::pow(p, 1.5) * (t < rise ? 1.0 : std::exp(-(t - rise) / 0.15));
            tone[n] =
                static_cast<float>((SineWave(phase) + 0.3 * std::sin(2.0 * TwoPi * phase)) * level);
            phase += hz / rate;
            phase = Wrap(phase);
        }
        // Alternating sides puts the two notes of each semitone pair in opposite channels.
        MixPanned(clip, tone, 0, 0.18, voice % 2 == 0 ? -0.5 : 0.5);
    }
    Signal rush(frames, 0.0F);
    Signal whisper(frames, 0.0F);
    Signal rumble(frames, 0.0F);
    Svf band;
    PinkNoise pink;
    BrownNoise brown;
    Biquad rumbleFilter(Biquad::Type::LowPass, rate, 80.0, 0.7071);
    std::array<FormantResonator, 3> mouth;
    // The range reaches below zero on purpose of the clamp further down: negative stretches become
    // real silences between the whispers.
    const Drift breath(rng, 6.0, recipe.seconds, -0.2, 1.0);
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double p = Clamp(t / rise, 0.0, 1.0);
        const double level = std::pow(p, 2.0) * (t < rise ? 1.0 : std::exp(-(t - rise) / 0.12));
        // Sweeps from 180 to 2800 Hz in equal ratios, so p = 0.5 gives about 710 Hz, not the
        // arithmetic middle. Updating every 16 samples saves most of the cost, and n = 0 passes
        // the test, so the filter is set before its first sample.
        if (n % 16 == 0) band.Set(rate, 180.0 * std::pow(2800.0 / 180.0, p), 2.0);
        rush[n] = static_cast<float>(band.Process(pink.Next(rng)).band * level);
        // A new random mouth shape every 90 ms, with only the first two formants moving. The first
        // comes at n = 0, so the noise never passes through unset filters.
        if (n % FramesOf(0.09, rate) == 0) {
            const double f1 = rng.Range(300.0, 800.0);
            const double f2 = rng.Range(900.0, 2200.0);
            mouth[0].Set(rate, f1, 150.0);
            mouth[1].Set(rate, f2, 200.0);
            mouth[2].Set(rate, 2700.0, 300.0);
        }
        double w = WhiteNoise(rng);
        for (FormantResonator& formant : mouth) w = formant.Process(w);
        // The square root brings the whispers in well ahead of the rush: at p = 0.25 they have a
        // factor of 0.5 while the rush, with p squared, has 0.06. They also fade more slowly after
        // the peak.
        whisper[n] = static_cast<float>(w * Clamp(breath.At(t), 0.0, 1.0) * std::sqrt(p) *
                                        (t < rise ? 1.0 : std::exp(-(t - rise) / 0.2)));
        rumble[n] = static_cast<float>(rumbleFilter.Process(brown.Next(rng)) * level);
    }
    MixPanned(clip, rush, 0, 0.8, 0.0);
    MixPanned(clip, whisper, 0, 1.2, -0.3);
    MixPanned(clip, rumble, 0, 2.0, 0.0);
    ApplyReverb(clip, {.roomSize = 0.88,
                       .damping = 0.35,
                       .wet = 0.35,
                       .dry = 0.9,
                       .width = 1.0,
                       .preDelay = 0.02});
    return clip;
}

Clip RenderHandGrab(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal body = MonoBuffer(recipe);
    // The hand lunges, seizes the boy, and the world lurches.
    AddWhoosh(body, rate, 0.0, 0.24, 300.0, 1800.0, 1.5, 0.9, rng);
    // The layers of the impact are placed within 20 ms around 0.2 s so that they fuse into one
    // blow; move them together.
    AddThump(body, rate, 0.2, 90.0, 45.0, 0.12, 1.0);
    static const std::vector<Mode> flesh = {{1.0, 0.02, 1.0}, {2.3, 0.012, 0.6}, {4.1, 0.006, 0.3}};
    AddModalHit(body, rate, 0.2, 0.7, 180.0, flesh, 0.008, 2500.0, rng);
    AddWhoosh(body, rate, 0.19, 0.18, 2000.0, 800.0, 0.7, 0.3, rng);
    AddCreak(body, rate, 0.26, 0.3, Curve{{0.0, 60.0}, {0.3, 30.0}},
             Curve{{0.0, 0.0}, {0.05, 0.2}, {0.3, 0.0}}, 250.0, rng);
    // The metal has its own buffer because it is panned and scaled apart from the body. Its
    // strengths are multiplied by the 0.6 of the later mix, so 0.3 ends up as 0.18.
    Signal metal = MonoBuffer(recipe);
    AddMetalScreech(metal, rate, 0.2, 1.1, 740.0, 1.414, 3.0, 0.3, rng);
    AddMetalScreech(metal, rate, 0.21, 1.0, 1108.0, 1.37, 2.5, 0.22, rng);
    Clip clip = recipe.Blank();
    MixPanned(clip, body, 0, 1.0, 0.0);
    MixPanned(clip, metal, 0, 0.6, 0.25);
    ApplyReverb(clip, {.roomSize = 0.75,
                       .damping = 0.45,
                       .wet = 0.25,
                       .dry = 1.0,
                       .width = 1.0,
                       .preDelay = 0.015});
    return clip;
}

Clip RenderFall(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    // A body dropping onto the boards: the rush of the fall, the heavy landing, an elbow,
    // a small bounce, and bits of the room rattling after.
    AddWhoosh(out, rate, 0.0, 0.3, 200.0, 900.0, 1.0, 0.5, rng);
    AddThump(out, rate, 0.28, 75.0, 38.0, 0.15, 1.2);
    // The three knocks halve in strength, 1.0, 0.5 and 0.25, while the gap between them doubles
    // from 80 to 160 ms.
    AddWoodKnock(out, rate, 0.28, 1.0, 2.2, 0.3, rng);
    AddWoodKnock(out, rate, 0.36, 0.5, 1.6, 0.5, rng);
    AddWoodKnock(out, rate, 0.52, 0.25, 1.0, 0.4, rng);
    for (int i = 0; i < 4; ++i) {
        // The rattles begin after the last knock at 0.52 s and stay weaker than its 0.25, so they
        // read as aftermath and not as further blows.
        AddWoodKnock(out, rate, rng.Range(0.55, 1.0), rng.Range(0.08, 0.15), 0.3, 0.8, rng);
    }
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, {.roomSize = 0.5,
                       .damping = 0.5,
                       .wet = 0.15,
                       .dry = 1.0,
                       .width = 1.0,
                       .preDelay = 0.008});
    return clip;
}

Clip RenderDoorOpen(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    // Handle down, latch free, the hinge complaining as the door swings, air moving.
    AddMetalClink(out, rate, 0.02, 0.5, 1900.0, rng);
    // A curve with a single point is constant, so this short creak keeps one rate and one load
    // throughout.
    AddCreak(out, rate, 0.03, 0.09, Curve{{0.0, 200.0}}, Curve{{0.0, 0.15}}, 1800.0, rng);
    AddMetalClink(out, rate, 0.14, 0.8, 2800.0, rng);
    AddWoodKnock(out, rate, 0.14, 0.3, 0.8, 0.6, rng);
    // Curve times count from the start of the creak, not of the clip, and here they end at its
    // 0.75 s length. The load starts and ends at 0 so that the creak has no hard edges.
    AddCreak(out, rate, 0.25, 0.75, Curve{{0.0, 90.0}, {0.3, 160.0}, {0.75, 120.0}},
             Curve{{0.0, 0.0}, {0.1, 0.6}, {0.6, 0.5}, {0.75, 0.0}}, 900.0, rng);
    AddWhoosh(out, rate, 0.2, 1.0, 150.0, 500.0, 0.7, 0.35, rng);
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, SmallRoom);
    return clip;
}

Clip RenderDoorCreak(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    const Curve pulses{{0.0, 28.0},  {0.4, 55.0}, {1.0, 95.0},
                       {1.5, 140.0}, {1.8, 80.0}, {2.1, 40.0}};
    const Curve load{{0.0, 0.0}, {0.15, 0.7}, {1.2, 1.0}, {1.8, 0.8}, {2.1, 0.0}};
    AddCreak(out, rate, 0.05, 2.1, pulses, load, 380.0, rng);
    // A thinner squeal from the hinge pin rides on the groan of the wood.
    const Curve squeal{{0.0, 42.0},  {0.4, 80.0},  {1.0, 140.0},
                       {1.5, 210.0}, {1.8, 120.0}, {2.1, 60.0}};
    // The squeal stays silent for the first 0.3 s and ends 0.1 s before the groan, so it emerges
    // from it and dies first. Its pulse curve is roughly 1.5 times the groan's at the same times;
    // change the two together to keep them moving as one hinge.
    const Curve squealLoad{{0.0, 0.0}, {0.3, 0.0}, {0.8, 0.3}, {1.6, 0.35}, {2.0, 0.0}};
    AddCreak(out, rate, 0.05, 2.1, squeal, squealLoad, 1100.0, rng);
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(
        clip,
        {.roomSize = 0.55, .damping = 0.5, .wet = 0.2, .dry = 1.0, .width = 1.0, .preDelay = 0.01});
    return clip;
}

Clip RenderPaperRustle(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    // Two handling gestures; each a shower of tiny crinkles and a slide of paper on paper.
    const std::array<std::pair<double, double>, 2> gestures = {{{0.04, 0.42}, {0.5, 0.88}}};
    for (const auto& [begin, end] : gestures) {
        const double length = end - begin;
        // Gaps of 2 to 14 ms average 8 ms, which gives a 0.38 s gesture somewhere near 48
        // crinkles, many of them overlapping.
        for (double t = begin; t < end; t += rng.Range(0.002, 0.014)) {
            // Half a sine arch: 0 at the start of the gesture, 1 in the middle and back to 0 at
            // the end.
            const double shape = std::sin(Pi * (t - begin) / length);
            const std::size_t grain = FramesOf(rng.Range(0.002, 0.012), rate);
            // A fresh filter for each crinkle gives it its own pitch and keeps ringing from the
            // previous one out of it.
            Biquad band(Biquad::Type::BandPass, rate, rng.Range(1200.0, 6500.0),
                        rng.Range(1.5, 3.0));
            const std::size_t at = FramesOf(t, rate);
            const double level = shape * rng.Range(0.2, 1.0);
            // The second condition stops a crinkle near the end of the buffer from writing past
            // it. The decay reaches about 2% by the last sample, so the grain ends without a
            // click.
            for (std::size_t n = 0; n < grain && at + n < out.size(); ++n) {
                const double decay = std::exp(-4.0 * static_cast<double>(n) / grain);
                out[at + n] += static_cast<float>(band.Process(WhiteNoise(rng)) * decay * level);
            }
            if (rng.Chance(0.4) && at < out.size()) {
                out[at] += static_cast<float>(rng.Bipolar() * 0.3 * shape);
            }
        }
        // One filter runs through the whole gesture, so the slide is a continuous sound beneath
        // the separate grains.
        Biquad slide(Biquad::Type::BandPass, rate, 3000.0, 0.7);
        for (std::size_t n = FramesOf(begin, rate); n < FramesOf(end, rate) && n < out.size();
             ++n) {
            const double t = static_cast<double>(n) / rate;
            out[n] += static_cast<float>(slide.Process(WhiteNoise(rng)) * 0.15 *
                                         std::sin(Pi * (t - begin) / length));
        }
    }
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, {.roomSize = 0.35,
                       .damping = 0.5,
                       .wet = 0.08,
                       .dry = 1.0,
                       .width = 1.0,
                       .preDelay = 0.004});
    return clip;
}

Clip RenderPickUp(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    AddWhoosh(out, rate, 0.0, 0.22, 500.0, 2200.0, 0.9, 0.6, rng);
    AddWoodKnock(out, rate, 0.03, 0.35, 0.4, 0.5, rng);
    AddWhoosh(out, rate, 0.18, 0.22, 1800.0, 700.0, 0.8, 0.25, rng);
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, SmallRoom);
    return clip;
}

Clip RenderStinger(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Clip clip = recipe.Blank();
    const std::size_t frames = clip.Frames();
    Signal impact(frames, 0.0F);
    AddThump(impact, rate, 0.0, 95.0, 32.0, 0.9, 1.0);
    // Only the thump is saturated, since the noise is added afterwards. The gain of 1.6 flattens
    // its loud start while SoftClip keeps it within +-1.
    for (float& x : impact) x = static_cast<float>(SoftClip(x * 1.6));
    Biquad darken(Biquad::Type::LowPass, rate, 3000.0, 0.7071);
    PinkNoise pink;
    // By 1.5 s the noise has decayed to exp(-6), about 0.25%, so stopping there is not heard. The
    // second condition covers clips shorter than that.
    for (std::size_t n = 0; n < FramesOf(1.5, rate) && n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        impact[n] += static_cast<float>(darken.Process(pink.Next(rng)) * 0.5 * std::exp(-t / 0.25));
    }
    MixPanned(clip, impact, 0, 1.0, 0.0);

    // A stab of strings crushed into semitones, sinking as it dies.
    const std::array<double, 6> cluster = {62, 63, 68, 74, 75, 80};
    for (std::size_t i = 0; i < cluster.size(); ++i) {
        Signal voice(frames, 0.0F);
        Biquad tone(Biquad::Type::LowPass, rate, 3000.0, 0.7071);
        // Braced initialisers are evaluated from left to right, so the three draws have a fixed
        // order.
        std::array<double, 3> phases = {rng.Uniform(), rng.Uniform(), rng.Uniform()};
        // Offsets in semitones. Being unequal, they make the three saws beat at different speeds,
        // which sounds like several players on one note.
        constexpr std::array<double, 3> detune = {-0.12, 0.0, 0.11};
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            // The pitch sinks by 0.3 semitones over three seconds and then holds.
            const double hz = MidiToHz(cluster[i] - 0.3 * Clamp(t / 3.0, 0.0, 1.0));
            double y = 0.0;
            for (std::size_t d = 0; d < phases.size(); ++d) {
                // The same step goes to SawWave and to the phase. SawWave needs the true step to
                // limit its bandwidth, so the two must not differ.
                const double step = hz * Semitones(detune[d]) / rate;
                y += SawWave(phases[d], step);
                phases[d] += step;
                phases[d] = Wrap(phases[d]);
            }
            voice[n] =
                static_cast<float>(tone.Process(y) * SmoothStep(t / 0.01) * std::exp(-t / 1.2));
        }
        // Spreads the six voices evenly from -0.7 to 0.7, 0.28 apart. The cluster needs at least
        // two notes, or the divisor is zero.
        MixPanned(clip, voice, 0, 0.07, -0.7 + 1.4 * static_cast<double>(i) / (cluster.size() - 1));
    }
    Signal metal(frames, 0.0F);
    AddMetalScreech(metal, rate, 0.0, 2.5, 1250.0, 1.41, 4.0, 0.35, rng);
    AddMetalScreech(metal, rate, 0.02, 2.2, 1870.0, 1.37, 3.0, 0.25, rng);
    MixPanned(clip, metal, 0, 1.0, 0.3);
    ApplyReverb(
        clip,
        {.roomSize = 0.9, .damping = 0.3, .wet = 0.4, .dry = 1.0, .width = 1.0, .preDelay = 0.02});
    return clip;
}

Clip RenderClosetStuck(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    // Three tugs at a door that will not give: the handle clinks, the door bangs against
    // its frame a few times and springs back; on the last tug the wood strains.
    for (const double tug : {0.05, 0.6, 1.2}) {
        AddMetalClink(out, rate, tug, 0.4, 2100.0 * rng.Range(0.97, 1.03), rng);
        double t = tug + 0.04;
        double strength = 0.8;
        const int knocks = rng.Int(3, 5);
        // Each knock has 65% of the strength of the one before: 0.8, 0.52, 0.34 and so on. With at
        // most five knocks and gaps up to 35 ms the burst is over by 0.18 s after the tug, ahead
        // of the spring-back at 0.25 s.
        for (int k = 0; k < knocks; ++k) {
            AddWoodKnock(out, rate, t, strength, 1.3, 0.55, rng);
            t += rng.Range(0.018, 0.035);
            strength *= 0.65;
        }
        AddWoodKnock(out, rate, tug + 0.25, 0.3, 1.2, 0.4, rng);
    }
    AddCreak(out, rate, 1.22, 0.25, Curve{{0.0, 45.0}, {0.25, 70.0}},
             Curve{{0.0, 0.0}, {0.08, 0.35}, {0.25, 0.0}}, 320.0, rng);
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, {.roomSize = 0.5,
                       .damping = 0.5,
                       .wet = 0.12,
                       .dry = 1.0,
                       .width = 1.0,
                       .preDelay = 0.006});
    return clip;
}

Clip RenderStove(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    // Gas level, flame, roar and thump all take their timing from this value. It has to stay later
    // than the last tick at 0.7 s.
    const double ignition = 0.78;
    // The igniter ticks three times, gas hisses, then the burner catches with a soft whump
    // and settles into a flickering roar.
    static const std::vector<Mode> spark = {{1.0, 0.002, 1.0}, {1.6, 0.0015, 0.6}};
    for (const double click : {0.05, 0.38, 0.7}) {
        AddMetalClink(out, rate, click, 0.45, 3800.0, rng);
        AddModalHit(out, rate, click, 0.6, 5200.0, spark, 0.0003, 10000.0, rng);
    }
    Biquad gasHigh(Biquad::Type::HighPass, rate, 2500.0, 0.7);
    Biquad gasLow(Biquad::Type::LowPass, rate, 8000.0, 0.7);
    Svf flame;
    Biquad roar(Biquad::Type::LowPass, rate, 700.0, 0.7071);
    PinkNoise pink;
    BrownNoise brown;
    const Drift flicker(rng, 10.0, recipe.seconds, 0.7, 1.0);
    for (std::size_t n = FramesOf(0.08, rate); n < out.size(); ++n) {
        // The hiss builds from 0.06 to 0.1 while unburnt gas flows, passing 0.08 at 0.43 s, then
        // drops to 0.03 once the flame consumes it.
        const double t = static_cast<double>(n) / rate;
        const double gasLevel =
            t < ignition ? Lerp(0.06, 0.1, (t - 0.08) / (ignition - 0.08)) : 0.03;
        double y = gasLow.Process(gasHigh.Process(WhiteNoise(rng))) * gasLevel *
                   SmoothStep((t - 0.08) / 0.05);
        if (t >= ignition) {
            const double since = t - ignition;
            // Ignition rarely falls on a multiple of 16. Until the next one the filter's default
            // coefficients give a low output of zero, which goes unheard because the swell also
            // starts from zero.
            if (n % 16 == 0) {
                flame.Set(rate, since < 0.15 ? Lerp(150.0, 2000.0, since / 0.15) : 2000.0, 0.7);
            }
            // Both branches give 1 at 0.15 s, so the whump peaks without a jump and then settles
            // to a steady 0.35.
            const double swell = since < 0.15 ? SmoothStep(since / 0.15)
                                              : 0.35 + 0.65 * std::exp(-(since - 0.15) / 0.25);
            y += flame.Process(pink.Next(rng)).low * swell * 0.8;
            // Pink noise is drawn again here instead of reusing the flame's value, so flame and
            // roar do not follow the same samples.
            y += roar.Process(brown.Next(rng) + 0.5 * pink.Next(rng)) * 0.7 * flicker.At(t) *
                 SmoothStep(since / 0.2);
        }
        out[n] += static_cast<float>(y);
    }
    AddThump(out, rate, ignition, 70.0, 45.0, 0.08, 0.5);
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(clip, SmallRoom);
    return clip;
}

Clip RenderHeartbeat(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    const double beat = 60.0 / 72.0;
    // At 72 beats a minute a beat lasts 0.833 s, so a 10 s loop holds 12. The loop length should
    // be a whole number of beats, or the gap at the wrap differs from the rest. If this rounds to
    // 0, neither loop below runs and the modulo is never reached.
    const auto beatsPerLoop = static_cast<int>(std::lround(recipe.seconds / beat));
    // A heart does not beat like a metronome: each beat of the loop has its own strength
    // and a hair of its own timing, the same every time round.
    std::vector<std::pair<double, double>> beats;
    for (int k = 0; k < beatsPerLoop; ++k)
        beats.emplace_back(rng.Range(0.85, 1.0), rng.Range(-0.01, 0.01));
    // The beats sit on the same grid in the preroll and after the cut, so the wrap falls
    // between two beats like any other gap.
    for (int k = -beatsPerLoop; k < 2 * beatsPerLoop; ++k) {
        // Adding beatsPerLoop before the modulo keeps the index from going negative: with 12
        // beats, k = -3 gives 9, the same beat as one loop later.
        const auto& [strength, shift] =
            beats[static_cast<std::size_t>((k + beatsPerLoop) % beatsPerLoop)];
        const double t = recipe.preroll + 0.4 + k * beat + shift;
        // Beats slightly before the buffer are kept because their later part can still reach into
        // it: at t = -0.3 the second thump lands on frame 0.
        if (t < -1.0 || t >= recipe.RenderSeconds()) continue;
        Signal lub(FramesOf(0.6, rate), 0.0F);
        AddThump(lub, rate, 0.0, 62.0, 42.0, 0.07, strength);
        AddThump(lub, rate, 0.3, 78.0, 50.0, 0.05, 0.7 * strength);
        // The offset is rounded as a signed number because t may be negative, which FramesOf,
        // returning an unsigned count, could not express.
        MixInto(out, lub, static_cast<std::ptrdiff_t>(std::lround(t * rate)));
    }
    // Filtering runs once over the finished buffer, preroll included, so the filter has settled
    // before the loop proper begins.
    Biquad chest(Biquad::Type::LowPass, rate, 180.0, 0.7071);
    for (float& x : out) x = static_cast<float>(SoftClip(chest.Process(x) * 1.3));
    return MonoClip(recipe, std::move(out));
}

Clip RenderFootstep(int variant, const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Signal out = MonoBuffer(recipe);
    // A child's bare foot: the soft heel, then the ball of the foot a moment later, both
    // dull thuds into springy floorboards, with the faint pat of skin on varnish.
    // Boards under a foot are damped by the foot itself: many modes, none ringing long.
    static const std::vector<Mode> floor = {{1.0, 0.035, 1.0}, {1.7, 0.03, 0.8},  {2.6, 0.025, 0.7},
                                            {3.9, 0.02, 0.5},  {5.3, 0.015, 0.4}, {7.4, 0.01, 0.3},
                                            {10.1, 0.007, 0.2}};
    const double heel = 0.005;
    // The ball lands 45 to 75 ms after the heel. This time also anchors the extra sounds of some
    // variants below.
    const double ball = heel + rng.Range(0.045, 0.075);
    const double weight = rng.Range(0.85, 1.0);
    // Heel and ball share one random board pitch, with the ball 10% higher, so both seem to strike
    // the same floor.
    const double boards = rng.Range(95.0, 130.0);
    AddThump(out, rate, heel, 115.0, 70.0, 0.025, 0.8 * weight);
    AddModalHit(out, rate, heel, 0.5 * weight, boards, floor, 0.0045, 1800.0, rng);
    AddWhoosh(out, rate, heel, 0.012, 1400.0, 1700.0, 1.0, 0.3 * weight, rng);
    const double toe = rng.Range(0.4, 0.6);
    AddThump(out, rate, ball, 140.0, 85.0, 0.018, 0.5 * toe);
    AddModalHit(out, rate, ball, 0.35 * toe, boards * 1.1, floor, 0.004, 2200.0, rng);
    // The variant number only chooses these extras; other differences between steps come from the
    // random draws above. They follow those draws, so an extra does not alter the main thuds.
    if (variant == 1 || variant == 4) {
        AddWhoosh(out, rate, ball + 0.01, 0.03, 1800.0, 2400.0, 1.0, 0.06, rng);
    }
    // One board in five has a little give to it.
    if (variant == 3) {
        AddCreak(out, rate, ball + 0.02, 0.12, Curve{{0.0, 70.0}, {0.12, 45.0}},
                 Curve{{0.0, 0.0}, {0.03, 0.08}, {0.12, 0.0}}, 420.0, rng);
    }
    Biquad soft(Biquad::Type::LowPass, rate, 5000.0, 0.7071);
    // Softens the dry step before the reverb, so the room only receives the dulled sound.
    soft.ProcessInPlace(out);
    Clip clip = MonoClip(recipe, std::move(out));
    ApplyReverb(
        clip,
        {.roomSize = 0.4, .damping = 0.6, .wet = 0.1, .dry = 1.0, .width = 1.0, .preDelay = 0.005});
    return clip;
}

}  // namespace SoundSynth
