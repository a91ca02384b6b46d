#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "sound_synth/Foley.h"
#include "sound_synth/Generators.h"

// The music: a score of notes for one turn of the loop, played by small synthesised
// instruments. The score is played over the preroll, the turn itself and the blend after
// it, exactly the same each time, so the turn begins with the ringing of the notes before
// it and the loop wraps with nothing to hear.
namespace SoundSynth {

namespace {

struct Note {
    double start;  // seconds into the turn
    double length;
    double midi;
    double velocity;
};

std::ptrdiff_t FrameAt(double seconds, int rate) {
    return static_cast<std::ptrdiff_t>(std::lround(seconds * rate));
}

// Renders each note of the score once, with render(note) giving its sound as a clip, and
// mixes it in wherever a turn of the loop plays it: over the preroll, the turn itself and
// the blend after it, including notes begun before the buffer that still ring into it.
// Every turn thus holds the very same samples.
template <typename Render>
void PlayLooped(Clip& into, const std::vector<Note>& score, const Recipe& recipe, Render render) {
    const double end = recipe.RenderSeconds();
    for (const Note& note : score) {
        Clip sound;
        bool rendered = false;
        for (int turn = -2; turn <= 2; ++turn) {
            const double at = recipe.preroll + note.start + turn * recipe.seconds;
            if (at < -recipe.preroll - recipe.seconds || at >= end) continue;
            if (!rendered) {
                sound = render(note);
                rendered = true;
            }
            for (int c = 0; c < into.Channels(); ++c) {
                MixInto(into.Channel(c), sound.Channel(sound.Stereo() ? c : 0),
                        FrameAt(at, into.sampleRate));
            }
        }
    }
}

// A mono sound placed in the stereo field.
Clip Panned(int rate, const Signal& sound, double gain, double pan) {
    Clip clip(rate, sound.size(), true);
    MixPanned(clip, sound, 0, gain, pan);
    return clip;
}

double LoopHz(double hz, double loopSeconds) {
    return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

// Gain that takes the last tenth of a note smoothly to nothing, so cutting its tail
// cannot click.
double TailFade(std::size_t n, std::size_t length) {
    const double remaining =
        static_cast<double>(length - n) / std::max<std::size_t>(length / 10, 1);
    return std::min(1.0, remaining);
}

// A comb tine plucked by a pin: a clear fundamental, and high inharmonic partials that
// die within a moment and give the "ting". `detuneCents` puts a second, slightly
// mistuned copy of the fundamental in, as on a worn old box.
Signal MusicBoxNote(int rate, double hz, double velocity, double detuneCents, Rng& rng) {
    const double decay = 1.5 * std::pow(440.0 / hz, 0.35);
    const std::size_t length = FramesOf(decay * 5.0, rate);
    struct Partial {
        double ratio;
        double level;
        double decay;
    };
    const std::array<Partial, 5> partials = {
        {{1.0, 1.0, decay},
         {1.0 * std::pow(2.0, detuneCents / 1200.0), 0.3, decay},
         {2.0, 0.18, decay * 0.45},
         {4.95, 0.22, 0.08},
         {8.7, 0.1, 0.035}}};
    Signal note(length, 0.0F);
    for (const Partial& partial : partials) {
        const double partialHz = hz * partial.ratio;
        if (partialHz >= 0.45 * rate) continue;
        Resonator tine(rate, partialHz, partial.decay);
        const std::size_t rings = std::min(length, FramesOf(partial.decay * 7.0, rate));
        for (std::size_t n = 0; n < rings; ++n) {
            note[n] += static_cast<float>(tine.Process(n == 0 ? partial.level : 0.0));
        }
    }
    // The pin's click.
    Biquad click(Biquad::Type::HighPass, rate, 3000.0, 0.7);
    for (std::size_t n = 0; n < FramesOf(0.002, rate); ++n) {
        note[n] += static_cast<float>(click.Process(WhiteNoise(rng)) * 0.05);
    }
    // The tail is cut at -43 dB; a short fade keeps the cut from clicking.
    const std::size_t fade = FramesOf(0.1, rate);
    for (std::size_t n = 0; n < fade; ++n) {
        note[length - 1 - n] =
            static_cast<float>(note[length - 1 - n] * static_cast<double>(n) / fade);
    }
    Scale(note, velocity);
    return note;
}

// A celesta-like bell: a frequency-modulated sine whose brightness fades faster than its
// tone.
Signal BellNote(int rate, double hz, double velocity) {
    const double decay = 1.8 * std::pow(440.0 / hz, 0.3);
    const std::size_t length = FramesOf(decay * 5.0, rate);
    Signal note(length, 0.0F);
    double carrier = 0.0;
    double modulator = 0.0;
    double brightness = 1.0;
    double ring = 1.0;
    const double brightnessStep = std::exp(-1.0 / (0.25 * rate));
    const double ringStep = std::exp(-1.0 / (decay * rate));
    for (std::size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double index = 2.2 * brightness + 0.2;
        const double level = SmoothStep(t / 0.003) * ring * (1.0 - static_cast<double>(n) / length);
        brightness *= brightnessStep;
        ring *= ringStep;
        note[n] = static_cast<float>(SineWave(carrier + index / TwoPi * SineWave(modulator)) *
                                     level * velocity);
        carrier += hz / rate;
        modulator += hz * 3.5 / rate;
        carrier = Wrap(carrier);
        modulator = Wrap(modulator);
    }
    return note;
}

// A soft, round bass: sine and a little octave, struck and let ring.
Signal SoftBassNote(int rate, double hz, double seconds, double velocity) {
    const Adsr shape{.attack = 0.02, .decay = 0.8, .sustain = 0.4, .release = 0.4};
    const Signal envelope = shape.Render(rate, seconds);
    const std::size_t length = envelope.size();
    Signal note(length, 0.0F);
    for (std::size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / rate;
        note[n] = static_cast<float>((SineWave(hz * t) + 0.25 * SineWave(2.0 * hz * t)) *
                                     envelope[n] * velocity * TailFade(n, length));
    }
    return note;
}

// An ensemble of detuned saws through a gentle low-pass, for string and choir pads. Each
// channel gets its own detuning, which spreads the pad across the stereo field.
Clip PadNote(int rate, double hz, double seconds, double velocity, const Adsr& shape,
             double cutoffHz, int voices, double spreadCents, Rng& rng) {
    const Signal envelope = shape.Render(rate, seconds);
    const std::size_t length = envelope.size();
    Clip clip(rate, length, true);
    for (int c = 0; c < clip.Channels(); ++c) {
        Signal& note = clip.Channel(c);
        std::vector<double> phases(static_cast<std::size_t>(voices));
        std::vector<double> steps(static_cast<std::size_t>(voices));
        for (int v = 0; v < voices; ++v) {
            phases[static_cast<std::size_t>(v)] = rng.Uniform();
            const double cents =
                spreadCents * (2.0 * (v + 0.5) / voices - 1.0) + rng.Bipolar() * 2.0;
            steps[static_cast<std::size_t>(v)] = hz * std::pow(2.0, cents / 1200.0) / rate;
        }
        Biquad tone1(Biquad::Type::LowPass, rate, cutoffHz, 0.6);
        Biquad tone2(Biquad::Type::LowPass, rate, cutoffHz * 1.5, 0.6);
        for (std::size_t n = 0; n < length; ++n) {
            double y = 0.0;
            for (std::size_t v = 0; v < phases.size(); ++v) {
                y += SawWave(phases[v], steps[v]);
                phases[v] += steps[v];
                phases[v] = Wrap(phases[v]);
            }
            note[n] = static_cast<float>(tone2.Process(tone1.Process(y)) * envelope[n] * velocity /
                                         voices * TailFade(n, length));
        }
    }
    return clip;
}

// Pitches of a chord's root, third and fifth from the root and whether it is minor.
struct Chord {
    int root;  // pitch class, 0 = C
    bool minor;
};

int InRange(int pitchClass, int low) {
    int midi = low - (low % 12) + pitchClass;
    while (midi < low) midi += 12;
    return midi;
}

constexpr int C = 0, D = 2, E = 4, F = 5, G = 7, A = 9;

}  // namespace

Clip RenderMainMenuLullaby(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Clip clip = recipe.Blank();
    const double beat = 60.0 / 72.0;
    // A waltz-time lullaby in A minor, twelve bars; the last bar leads back to the first.
    struct Bar {
        Chord chord;
        std::vector<std::array<double, 3>> melody;  // beat, beats long, midi
    };
    const std::vector<Bar> bars = {
        {{A, true}, {{0, 1, 69}, {1, 1, 72}, {2, 1, 76}}},
        {{A, true}, {{0, 1.5, 74}, {1.5, 0.5, 72}, {2, 1, 71}}},
        {{F, false}, {{0, 1, 69}, {1, 1, 72}, {2, 1, 77}}},
        {{E, false}, {{0, 2, 76}, {2, 1, 68}}},
        {{A, true}, {{0, 1, 69}, {1, 1, 72}, {2, 1, 76}}},
        {{C, false}, {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 1, 76}}},
        {{D, true}, {{0, 1, 74}, {1, 1, 77}, {2, 1, 81}}},
        {{E, false}, {{0, 2, 80}, {2, 1, 76}}},
        {{F, false}, {{0, 1, 77}, {1, 1, 76}, {2, 1, 74}}},
        {{D, true}, {{0, 1, 72}, {1, 1, 74}, {2, 1, 77}}},
        {{E, false}, {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 71}}},
        {{E, false}, {{0, 2, 68}, {2, 1, 71}}},
    };
    // The score is fixed once, little human unevenness included, so every turn of the loop
    // is played the same.
    std::vector<Note> melody;
    std::vector<Note> accompaniment;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const double barStart = static_cast<double>(b) * 3.0 * beat;
        for (const auto& [onBeat, beats, midi] : bars[b].melody) {
            melody.push_back({barStart + onBeat * beat + rng.Range(-0.008, 0.008), beats * beat,
                              midi, rng.Range(0.8, 0.95)});
        }
        const int root = InRange(bars[b].chord.root, 52);
        const int third = InRange((bars[b].chord.root + (bars[b].chord.minor ? 3 : 4)) % 12, 60);
        const int fifth = InRange((bars[b].chord.root + 7) % 12, 59);
        accompaniment.push_back({barStart + rng.Range(-0.006, 0.006), beat,
                                 static_cast<double>(root), rng.Range(0.5, 0.58)});
        accompaniment.push_back({barStart + beat + rng.Range(-0.006, 0.006), beat,
                                 static_cast<double>(fifth), rng.Range(0.32, 0.38)});
        accompaniment.push_back({barStart + 2.0 * beat + rng.Range(-0.006, 0.006), beat,
                                 static_cast<double>(third), rng.Range(0.32, 0.38)});
    }
    // Each tine of an old box is a little out of tune, always by the same amount.
    std::map<int, double> tuning;
    for (int midi = 40; midi < 100; ++midi) tuning[midi] = rng.Range(-9.0, 9.0);
    const auto cents = [&](double midi) { return tuning[static_cast<int>(midi)]; };

    Clip box(rate, clip.Frames(), true);
    Rng clicks = rng.Fork(3);
    const auto pluck = [&](const Note& note) {
        const double hz = MidiToHz(note.midi + cents(note.midi) / 100.0);
        // Low tines sit to the left of the comb, high ones to the right.
        return Panned(rate, MusicBoxNote(rate, hz, note.velocity, 6.0, clicks), 1.0,
                      Clamp((note.midi - 66.0) / 18.0, -0.6, 0.6));
    };
    PlayLooped(box, melody, recipe, pluck);
    PlayLooped(box, accompaniment, recipe, pluck);

    // The spring of the box is tired: the whole comb wavers slowly in pitch.
    const double wowHz = LoopHz(0.45, recipe.seconds);
    const double wowDepth = 0.0009 * rate;
    for (int c = 0; c < 2; ++c) {
        DelayLine line(static_cast<std::size_t>(wowDepth * 2.0 + 8.0));
        Signal& channel = box.Channel(c);
        for (std::size_t n = 0; n < channel.size(); ++n) {
            const double t = static_cast<double>(n) / rate;
            line.Push(channel[n]);
            channel[n] = static_cast<float>(line.Tap(wowDepth * (1.0 + SineWave(wowHz * t))));
        }
    }
    for (int c = 0; c < 2; ++c) MixInto(clip.Channel(c), box.Channel(c), 0);

    // Under it, hardly there, the low A of a dark room.
    const double droneHz = LoopHz(MidiToHz(45), recipe.seconds);
    const double swayHz = LoopHz(1.0 / 7.5, recipe.seconds);
    for (int c = 0; c < 2; ++c) {
        Signal& out = clip.Channel(c);
        const double fifthHz = LoopHz(MidiToHz(52) + (c == 0 ? -0.15 : 0.15), recipe.seconds);
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = static_cast<double>(n) / rate;
            const double sway = 0.7 + 0.3 * SineWave(swayHz * t + c / TwoPi);
            out[n] += static_cast<float>((SineWave(droneHz * t) + 0.5 * SineWave(fifthHz * t)) *
                                         0.035 * sway);
        }
    }
    ApplyReverb(clip, {.roomSize = 0.85,
                       .damping = 0.45,
                       .wet = 0.32,
                       .dry = 0.85,
                       .width = 1.0,
                       .preDelay = 0.025});
    return clip;
}

Clip RenderEnding(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Clip clip = recipe.Blank();
    const double beat = 1.0;  // sixty a minute, four to a bar, eight bars
    struct Bar {
        Chord chord;
        std::vector<std::array<double, 3>> melody;
    };
    // Morning after: the same box tune's shape, but in F major and at rest.
    const std::vector<Bar> bars = {
        {{F, false}, {{0, 2, 84}, {2, 1, 81}, {3, 1, 77}}},
        {{C, false}, {{0, 2, 79}, {2, 1, 76}, {3, 1, 72}}},
        {{A, true}, {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 2, 76}}},
        {{G, false}, {{0, 1, 74}, {1, 1, 79}, {2, 2, 83}}},
        {{F, false}, {{0, 2, 81}, {2, 1, 84}, {3, 1, 81}}},
        {{C, false}, {{0, 3, 79}, {3, 1, 76}}},
        {{D, true}, {{0, 1, 77}, {1, 1, 76}, {2, 1, 74}, {3, 1, 77}}},
        {{G, false}, {{0, 2, 79}, {2, 2, 74}}},
    };
    std::vector<Note> melody;
    std::vector<Note> bass;
    std::vector<Note> pad;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const double barStart = static_cast<double>(b) * 4.0 * beat;
        for (const auto& [onBeat, beats, midi] : bars[b].melody) {
            melody.push_back({barStart + onBeat * beat + rng.Range(-0.01, 0.01), beats * beat, midi,
                              rng.Range(0.7, 0.85)});
        }
        const Chord& chord = bars[b].chord;
        bass.push_back({barStart, 3.5 * beat, static_cast<double>(InRange(chord.root, 40)), 0.6});
        for (const int interval : {0, chord.minor ? 3 : 4, 7}) {
            pad.push_back({barStart, 4.0 * beat,
                           static_cast<double>(InRange((chord.root + interval) % 12, 55)), 0.22});
        }
    }
    Rng padRng = rng.Fork(5);
    const Adsr padShape{.attack = 1.2, .decay = 3.0, .sustain = 0.8, .release = 1.2};
    PlayLooped(clip, pad, recipe, [&](const Note& note) {
        return PadNote(rate, MidiToHz(note.midi), note.length, note.velocity, padShape, 900.0, 4,
                       9.0, padRng);
    });
    PlayLooped(clip, bass, recipe, [&](const Note& note) {
        return Panned(rate, SoftBassNote(rate, MidiToHz(note.midi), note.length, note.velocity),
                      1.0, 0.0);
    });
    PlayLooped(clip, melody, recipe, [&](const Note& note) {
        return Panned(rate, BellNote(rate, MidiToHz(note.midi), note.velocity), 0.45,
                      Clamp((note.midi - 79.0) / 12.0, -0.5, 0.5));
    });
    ApplyReverb(clip, {.roomSize = 0.88,
                       .damping = 0.5,
                       .wet = 0.3,
                       .dry = 0.85,
                       .width = 1.0,
                       .preDelay = 0.03});
    return clip;
}

Clip RenderTension(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    Clip clip = recipe.Blank();
    const double beat = 0.6;  // a hundred a minute
    const double bar = 4.0 * beat;
    // Low strings in close clusters, moving every two bars, always rubbing a semitone.
    const std::vector<std::array<double, 4>> clusters = {
        {38, 45, 50, 51}, {34, 41, 46, 47}, {38, 45, 50, 51}, {39, 46, 51, 52}, {38, 45, 50, 51}};
    std::vector<Note> strings;
    std::vector<Note> hits;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const double start = static_cast<double>(i) * 2.0 * bar;
        for (const double midi : clusters[i]) strings.push_back({start, 2.0 * bar, midi, 0.5});
        hits.push_back({start, 1.0, 0.0, 1.0});
    }
    Clip pad = recipe.Blank();
    Rng padRng = rng.Fork(7);
    const Adsr bow{.attack = 0.25, .decay = 2.0, .sustain = 0.85, .release = 0.5};
    PlayLooped(pad, strings, recipe, [&](const Note& note) {
        return PadNote(rate, MidiToHz(note.midi), note.length, note.velocity, bow, 700.0, 5, 14.0,
                       padRng);
    });
    // The bows pulse in eighths, and the whole section opens and closes once a loop.
    const double pulseHz = 2.0 / beat;
    const double openHz = LoopHz(1.0 / recipe.seconds, recipe.seconds);
    for (int c = 0; c < 2; ++c) {
        Signal& out = pad.Channel(c);
        Svf body;
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = static_cast<double>(n) / rate;
            const double inPulse =
                std::fmod(t - recipe.preroll + 100.0 * beat, 1.0 / pulseHz) * pulseHz;
            // The stroke falls to exactly nothing by the next one, so the pulse never steps.
            const double stroke =
                (std::exp(-inPulse * 3.5) - std::exp(-3.5)) / (1.0 - std::exp(-3.5));
            const double pulse = 0.35 + 0.65 * stroke * SmoothStep(inPulse / 0.04);
            const double open = 0.5 - 0.5 * std::cos(TwoPi * openHz * (t - recipe.preroll));
            if (n % 32 == 0) body.Set(rate, 350.0 + 1100.0 * open, 0.9);
            out[n] = static_cast<float>(body.Process(out[n]).low * pulse);
        }
        MixInto(clip.Channel(c), out, 0, 1.6);
    }
    // A muffled drum at each change.
    PlayLooped(clip, hits, recipe, [&](const Note&) {
        Signal drum(FramesOf(1.5, rate), 0.0F);
        AddThump(drum, rate, 0.0, 70.0, 45.0, 0.25, 0.8);
        return Panned(rate, drum, 1.0, 0.0);
    });
    // High above, a violin trembling on a D that slips to E flat and back.
    const std::vector<Note> violin = {{0.0, 4.0 * bar, 74, 0.05},
                                      {4.0 * bar, 2.0 * bar, 75, 0.06},
                                      {6.0 * bar, 4.0 * bar, 74, 0.05}};
    const Adsr swell{.attack = 2.5, .decay = 4.0, .sustain = 0.8, .release = 1.5};
    PlayLooped(clip, violin, recipe, [&](const Note& note) {
        const Signal envelope = swell.Render(rate, note.length);
        const std::size_t length = envelope.size();
        Signal tone(length, 0.0F);
        double phase = 0.0;
        for (std::size_t n = 0; n < length; ++n) {
            const double t = static_cast<double>(n) / rate;
            const double tremolo = 0.6 + 0.4 * SineWave(11.0 * t);
            const double vibrato = 1.0 + 0.004 * SineWave(5.2 * t);
            tone[n] = static_cast<float>(
                (SawWave(phase, MidiToHz(note.midi) / rate) * 0.4 + SineWave(phase)) * tremolo *
                envelope[n] * note.velocity * TailFade(n, length));
            phase += MidiToHz(note.midi) * vibrato / rate;
            phase = Wrap(phase);
        }
        Biquad soften(Biquad::Type::LowPass, rate, 3500.0, 0.7071);
        soften.ProcessInPlace(tone);
        return Panned(rate, tone, 1.0, 0.35);
    });
    ApplyReverb(
        clip,
        {.roomSize = 0.8, .damping = 0.5, .wet = 0.25, .dry = 0.9, .width = 1.0, .preDelay = 0.02});
    return clip;
}

Clip RenderHorrorBed(const Recipe& recipe, Rng& rng) {
    const int rate = recipe.sampleRate;
    const double loop = recipe.seconds;
    Clip clip = recipe.Blank();
    const std::size_t frames = clip.Frames();
    // A tritone in the cellar: D against A flat, barely moving.
    const std::array<std::pair<double, double>, 4> drones = {
        {{36.71, 1.0}, {51.91, 0.6}, {73.42, 0.35}, {103.83, 0.2}}};
    const double breatheHz = LoopHz(2.0 / loop, loop);
    for (int c = 0; c < 2; ++c) {
        Signal& out = clip.Channel(c);
        for (const auto& [hz, level] : drones) {
            const double tuned = LoopHz(hz + (c == 0 ? -0.07 : 0.07), loop);
            double phase = 0.0;
            Biquad dark(Biquad::Type::LowPass, rate, 260.0, 0.7071);
            for (std::size_t n = 0; n < frames; ++n) {
                const double t = static_cast<double>(n) / rate;
                const double breathe = 0.75 + 0.25 * SineWave(breatheHz * t + level / TwoPi);
                out[n] += static_cast<float>(dark.Process(SawWave(phase, tuned / rate)) * level *
                                             0.35 * breathe);
                phase += tuned / rate;
                phase = Wrap(phase);
            }
        }
    }
    // Strings high up, three notes a semitone or a tritone apart, swelling and fading.
    std::vector<Note> strings = {
        {2.0, 9.0, 74, 0.16}, {5.0, 8.0, 75, 0.12}, {15.0, 10.0, 80, 0.14}, {17.0, 7.0, 81, 0.1}};
    Rng padRng = rng.Fork(9);
    const Adsr slow{.attack = 3.0, .decay = 5.0, .sustain = 0.7, .release = 2.5};
    PlayLooped(clip, strings, recipe, [&](const Note& note) {
        return PadNote(rate, MidiToHz(note.midi), note.length, note.velocity, slow, 2400.0, 4, 18.0,
                       padRng);
    });
    // Bowed metal and far booms, on the same beats every loop.
    Rng metalRng = rng.Fork(11);
    const std::vector<Note> metal = {
        {3.0, 4.0, 78, 0.3}, {11.0, 4.5, 73, 0.25}, {19.5, 4.0, 82, 0.28}};
    PlayLooped(clip, metal, recipe, [&](const Note& note) {
        const std::size_t length = FramesOf(note.length, rate);
        Signal tone(length, 0.0F);
        double carrier = 0.0;
        double modulator = 0.0;
        const double hz = MidiToHz(note.midi);
        for (std::size_t n = 0; n < length; ++n) {
            const double t = static_cast<double>(n) / rate;
            const double p = t / note.length;
            const double level = std::pow(std::sin(Pi * p), 2.0) * note.velocity;
            const double index = 1.5 + 1.5 * std::sin(Pi * p);
            tone[n] =
                static_cast<float>(SineWave(carrier + index / TwoPi * SineWave(modulator)) * level);
            carrier += hz * (1.0 - 0.02 * p) / rate;
            modulator += hz * 1.414 / rate;
            carrier = Wrap(carrier);
            modulator = Wrap(modulator);
        }
        return Panned(rate, tone, 0.25, metalRng.Bipolar() * 0.6);
    });
    const std::vector<Note> booms = {
        {0.5, 1.0, 0, 1.0}, {7.5, 1.0, 0, 0.8}, {14.5, 1.0, 0, 1.0}, {21.5, 1.0, 0, 0.8}};
    PlayLooped(clip, booms, recipe, [&](const Note& note) {
        Signal boom(FramesOf(3.0, rate), 0.0F);
        AddThump(boom, rate, 0.0, 60.0, 30.0, 0.6, note.velocity);
        return Panned(rate, boom, 0.9, 0.0);
    });
    // Something whispering, somewhere close.
    Signal whisper(frames, 0.0F);
    std::array<FormantResonator, 3> mouth;
    const Drift presence(rng, 0.5, recipe.RenderSeconds(), -1.5, 1.0);
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        if (n % FramesOf(0.11, rate) == 0) {
            mouth[0].Set(rate, rng.Range(300.0, 800.0), 150.0);
            mouth[1].Set(rate, rng.Range(900.0, 2200.0), 200.0);
            mouth[2].Set(rate, 2700.0, 300.0);
        }
        double w = WhiteNoise(rng);
        for (FormantResonator& formant : mouth) w = formant.Process(w);
        whisper[n] = static_cast<float>(w * Clamp(presence.At(t), 0.0, 1.0));
    }
    MixPanned(clip, whisper, 0, 0.12, -0.45);
    ApplyReverb(clip, {.roomSize = 0.92,
                       .damping = 0.35,
                       .wet = 0.38,
                       .dry = 0.85,
                       .width = 1.0,
                       .preDelay = 0.03});
    return clip;
}

}  // namespace SoundSynth
