#include <array>
#include <cmath>
#include <vector>

#include "sound_synth/Foley.h"
#include "sound_synth/Generators.h"

// The beds under the scenes: long loops of a place. Anything tonal runs at a whole number
// of cycles per loop so it wraps in phase; the noise is blended over the wrap.
namespace SoundSynth {

namespace {

// The nearest frequency that completes a whole number of cycles in one turn of the loop.
double LoopHz(double hz, double loopSeconds) {
    return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

// Seconds into the rendered buffer of a time measured from the loop's start.
double OnLoop(const Recipe& recipe, double loopTime) {
    return recipe.preroll + loopTime;
}

}  // namespace

Clip RenderHouseNight(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    const std::size_t frames = recipe.RenderFrames();
    const double seconds = recipe.RenderSeconds();
    Clip clip = recipe.Blank();

    // The air of a sleeping house, and the fridge humming two rooms away.
    const std::array<double, 3> hum = {LoopHz(100.0, recipe.seconds), LoopHz(150.0, recipe.seconds),
                                       LoopHz(200.0, recipe.seconds)};
    const double humSwayHz = LoopHz(0.1, recipe.seconds);
    for (int c = 0; c < clip.Channels(); ++c) {
        Rng channelRng = rng.Fork(static_cast<std::uint64_t>(c) + 1);
        PinkNoise pink;
        Biquad room(Biquad::Type::LowPass, rate, 350.0, 0.7071);
        Signal& out = clip.Channel(c);
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            double fridge = 0.0;
            for (std::size_t k = 0; k < hum.size(); ++k) fridge += SineWave(hum[k] * t) / (k + 1.0);
            fridge *= 0.010 * (0.8 + 0.2 * SineWave(humSwayHz * t));
            out[n] = static_cast<float>(room.Process(pink.Next(channelRng)) * 0.12 + fridge);
        }
    }

    // Distant wind against the windows.
    Clip wind = WindScene(rate, frames, true, 0.3, rng);
    for (int c = 0; c < 2; ++c) {
        Biquad muffle(Biquad::Type::LowPass, rate, 800.0, 0.7071);
        muffle.ProcessInPlace(wind.Channel(c));
        MixInto(clip.Channel(c), wind.Channel(c), 0, 0.12);
    }

    // The hall clock, a tick and a tock a second, and the house settling now and then.
    Signal clock(frames, 0.0F);
    static const std::vector<Mode> escapement = {
        {1.0, 0.008, 1.0}, {1.47, 0.006, 0.7}, {2.3, 0.004, 0.5}, {3.6, 0.002, 0.3}};
    for (double t = std::fmod(recipe.preroll + 0.5, 1.0); t < seconds; t += 1.0) {
        const bool tick = static_cast<long>(std::lround(t - recipe.preroll - 0.5)) % 2 == 0;
        AddModalHit(clock, rate, t, 0.07, tick ? 2400.0 : 2050.0, escapement, 0.0005, 9000.0, rng);
    }
    Signal creaks(frames, 0.0F);
    AddCreak(creaks, rate, OnLoop(recipe, 12.3), 0.6, Curve{{0.0, 35.0}, {0.6, 60.0}},
             Curve{{0.0, 0.0}, {0.2, 0.25}, {0.6, 0.0}}, 300.0, rng);
    AddCreak(creaks, rate, OnLoop(recipe, 22.8), 0.4, Curve{{0.0, 50.0}, {0.4, 30.0}},
             Curve{{0.0, 0.0}, {0.1, 0.15}, {0.4, 0.0}}, 360.0, rng);
    Clip sources(rate, frames, true);
    MixPanned(sources, clock, 0, 1.0, -0.4);
    MixPanned(sources, creaks, 0, 0.5, 0.55);
    ApplyReverb(
        sources,
        {.roomSize = 0.6, .damping = 0.5, .wet = 0.18, .dry = 1.0, .width = 1.0, .preDelay = 0.01});
    for (int c = 0; c < 2; ++c) MixInto(clip.Channel(c), sources.Channel(c), 0);
    return clip;
}

Clip RenderForestNight(const Recipe& recipe, Rng& rng) {
    return ForestScene(recipe.sampleRate, recipe.RenderFrames(), recipe.stereo,
                       {OnLoop(recipe, 7.0), OnLoop(recipe, 21.5)}, rng);
}

Clip RenderVoid(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    const std::size_t frames = recipe.RenderFrames();
    const double loop = recipe.seconds;
    Clip clip = recipe.Blank();
    // Nothing here but a pressure in the ears: low tones slowly beating against each
    // other, a dark breath, and far above a thin ringing.
    struct Tone {
        double hz;
        double level;
        double swayCycles;  // slow swells per loop
    };
    const std::array<Tone, 6> tones = {{{36.71, 1.0, 1},
                                        {55.0, 0.5, 2},
                                        {73.42, 0.4, 3},
                                        {110.3, 0.18, 2},
                                        {155.56, 0.08, 1},
                                        {1174.7, 0.012, 3}}};
    for (int c = 0; c < 2; ++c) {
        Rng channelRng = rng.Fork(static_cast<std::uint64_t>(c) + 5);
        Signal& out = clip.Channel(c);
        const double spread = c == 0 ? -1.0 : 1.0;
        for (const Tone& tone : tones) {
            const double hz = LoopHz(tone.hz + spread * 0.1, loop);
            const double sway = LoopHz(tone.swayCycles / loop, loop);
            const double offset = channelRng.Uniform();
            for (std::size_t n = 0; n < frames; ++n) {
                const double t = static_cast<double>(n) / rate;
                const double level = tone.level * (0.6 + 0.4 * SineWave((sway * t + offset)));
                out[n] += static_cast<float>(SineWave(hz * t) * level * 0.3);
            }
        }
        PinkNoise pink;
        Svf breath;
        const Drift breathLevel(channelRng, 0.15, recipe.RenderSeconds(), 0.1, 1.0);
        const Drift breathTone(channelRng, 0.1, recipe.RenderSeconds(), 180.0, 420.0);
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            if (n % 32 == 0) breath.Set(rate, breathTone.At(t), 3.0);
            out[n] += static_cast<float>(breath.Process(pink.Next(channelRng)).band * 0.25 *
                                         breathLevel.At(t));
        }
    }
    ApplyReverb(
        clip,
        {.roomSize = 0.95, .damping = 0.3, .wet = 0.4, .dry = 0.8, .width = 1.0, .preDelay = 0.04});
    return clip;
}

Clip RenderRain(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    const std::size_t frames = recipe.RenderFrames();
    const double seconds = recipe.RenderSeconds();
    Clip clip = recipe.Blank();
    // The steady hiss of rain on the roof and the garden.
    const Drift heaviness(rng, 0.1, seconds, 0.75, 1.0);
    for (int c = 0; c < 2; ++c) {
        Rng channelRng = rng.Fork(static_cast<std::uint64_t>(c) + 9);
        PinkNoise pink;
        Biquad lowCut(Biquad::Type::HighPass, rate, 300.0, 0.7071);
        Biquad highCut(Biquad::Type::LowPass, rate, 5000.0, 0.7071);
        Signal& out = clip.Channel(c);
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            out[n] = static_cast<float>(highCut.Process(lowCut.Process(pink.Next(channelRng))) *
                                        0.35 * heaviness.At(t));
        }
    }

    // Single drops: a tiny tick for the far ones, a rising bubble note for the near ones.
    Clip drops(rate, frames, true);
    const auto addBubble = [&](Clip& into, double at, double hz, double decay, double level,
                               double pan) {
        Signal bubble(FramesOf(decay * 6.0, rate), 0.0F);
        double phase = 0.0;
        for (std::size_t n = 0; n < bubble.size(); ++n) {
            const double t = static_cast<double>(n) / rate;
            bubble[n] =
                static_cast<float>(SineWave(phase) * std::exp(-t / decay) * SmoothStep(t / 0.0005));
            phase += hz * (1.0 + 0.6 * t / decay) / rate;
        }
        MixPanned(into, bubble, static_cast<std::ptrdiff_t>(FramesOf(at, rate)), level, pan);
    };
    for (double t = 0.0; t < seconds; t += rng.Range(0.0, 1.0 / 200.0)) {
        const std::size_t length = FramesOf(rng.Range(0.001, 0.003), rate);
        Biquad band(Biquad::Type::BandPass, rate, rng.Range(2000.0, 7000.0), 1.5);
        Signal tick(length, 0.0F);
        for (std::size_t n = 0; n < length; ++n) {
            tick[n] = static_cast<float>(band.Process(WhiteNoise(rng)) *
                                         (1.0 - static_cast<double>(n) / length));
        }
        MixPanned(drops, tick, static_cast<std::ptrdiff_t>(FramesOf(t, rate)), rng.Range(0.05, 0.2),
                  rng.Bipolar());
    }
    for (double t = 0.0; t < seconds; t += rng.Range(0.0, 2.0 / 15.0)) {
        addBubble(drops, t, rng.Range(1500.0, 4000.0), rng.Range(0.005, 0.012),
                  rng.Range(0.05, 0.15), rng.Bipolar());
    }
    // A gutter dripping by the window, on the same beat every turn of the loop.
    for (double t = std::fmod(recipe.preroll + 0.3, 1.5); t < seconds; t += 1.5) {
        addBubble(drops, t, 1200.0, 0.015, 0.18, 0.7);
    }
    ApplyReverb(
        drops,
        {.roomSize = 0.6, .damping = 0.5, .wet = 0.15, .dry = 1.0, .width = 1.0, .preDelay = 0.01});
    for (int c = 0; c < 2; ++c) MixInto(clip.Channel(c), drops.Channel(c), 0);

    // Thunder rolling far away, once a loop.
    const double thunderAt = OnLoop(recipe, 14.0);
    const double thunderLength = 7.0;
    const Drift rumble(rng, 4.0, thunderLength, 0.3, 1.0);
    for (int c = 0; c < 2; ++c) {
        Rng channelRng = rng.Fork(static_cast<std::uint64_t>(c) + 13);
        BrownNoise brown;
        Biquad deep(Biquad::Type::LowPass, rate, 120.0, 0.7071);
        Biquad crackle(Biquad::Type::LowPass, rate, 400.0, 0.7071);
        Signal& out = clip.Channel(c);
        const std::size_t begin = FramesOf(thunderAt, rate);
        const std::size_t length = FramesOf(thunderLength, rate);
        for (std::size_t n = 0; n < length && begin + n < frames; ++n) {
            const double t = static_cast<double>(n) / rate;
            const double shape = SmoothStep(t / 0.4) * std::exp(-t / 2.0);
            const double noise = brown.Next(channelRng);
            out[begin + n] += static_cast<float>(
                (deep.Process(noise) * 2.5 + crackle.Process(noise) * 0.4) * shape * rumble.At(t));
        }
    }
    return clip;
}

}  // namespace SoundSynth
