#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "sound_synth/Generators.h"

// Dialogue is typed out one character at a time with a blip per character, so each blip is
// one short syllable: a voiced source (a sum of harmonics with a speaker's own pitch,
// roll-off, jitter and breath) through a cascade of four formant resonators gliding from
// one vowel to another. Pitch and vocal-tract size tell the speakers apart at a glance.
namespace SoundSynth {

namespace {

enum class Vowel { A, E, I, O, U, Ae, Er, M };

struct Formants {
    std::array<double, 4> hz;
    std::array<double, 4> bandwidth;
};

// An adult man's vowels; smaller vocal tracts scale them up.
Formants FormantsOf(Vowel vowel) {
    switch (vowel) {
        case Vowel::A:
            return {{730, 1090, 2440, 3400}, {90, 110, 160, 250}};
        case Vowel::E:
            return {{530, 1840, 2480, 3500}, {70, 110, 160, 250}};
        case Vowel::I:
            return {{270, 2290, 3010, 3700}, {60, 120, 180, 250}};
        case Vowel::O:
            return {{570, 840, 2410, 3400}, {80, 90, 160, 250}};
        case Vowel::U:
            return {{300, 870, 2240, 3300}, {60, 90, 160, 250}};
        case Vowel::Ae:
            return {{660, 1720, 2410, 3400}, {90, 120, 160, 250}};
        case Vowel::Er:
            return {{490, 1350, 1690, 3300}, {80, 110, 140, 250}};
        case Vowel::M:
            return {{250, 1100, 2300, 3300}, {120, 300, 400, 400}};
    }
    return FormantsOf(Vowel::A);
}

enum class Onset { Soft, Nasal, Plosive, Fricative };

struct Syllable {
    double seconds;
    double pitch;               // semitones from the speaker's base pitch
    double glide;               // semitones of drift over the syllable
    double arch;                // semitones of rise and fall in the middle
    std::array<Vowel, 3> path;  // vowel at the start, the middle and the end
    Onset onset;
    double trill;  // depth of a rolled "rr" flutter, 0 for none
};

struct Speaker {
    std::string_view label;
    double f0 = 200.0;
    double tractScale = 1.0;  // formant frequencies relative to an adult man
    double tilt = 1.3;        // harmonic k has level k^-tilt: higher is darker
    double breath = 0.08;     // aspiration noise relative to voicing
    double jitter = 0.006;    // random change of each period
    double shimmer = 0.05;    // random change of each period's loudness
    double vibratoHz = 5.0;
    double vibratoCents = 10.0;
    double subOctave = 0.0;  // a growl one octave under the voice
    double drive = 0.0;      // saturation, 0 for a clean voice
    double lowCut = 80.0;
    double highCut = 7000.0;
    double bandwidthScale = 1.0;
    double detuneCents = 0.0;  // a second, detuned source: a thin, doubled voice
    double tine = 0.0;         // a music-box tine struck at the start of the syllable
    double hiss = 0.0;         // background hiss of a radio
    std::array<Syllable, 3> syllables{};
};

const std::array<Speaker, 8>& Speakers() {
    using enum Vowel;
    using enum Onset;
    static const std::array<Speaker, 8> speakers = {{
        // The son: a young boy, clear and a little breathy.
        {.label = "SON",
         .f0 = 285,
         .tractScale = 1.28,
         .tilt = 1.25,
         .breath = 0.10,
         .vibratoHz = 5.5,
         .vibratoCents = 15,
         .lowCut = 90,
         .syllables = {{{0.060, 0.0, 1.0, 0.5, {A, A, E}, Soft, 0},
                        {0.055, 1.5, -1.0, 0.5, {O, A, A}, Plosive, 0},
                        {0.065, -1.0, 0.5, 0.8, {E, E, I}, Nasal, 0}}}},
        // The mother: warm and soft, breathier than the father.
        {.label = "MOM",
         .f0 = 215,
         .tractScale = 1.17,
         .tilt = 1.45,
         .breath = 0.14,
         .jitter = 0.005,
         .vibratoCents = 12,
         .highCut = 6500,
         .bandwidthScale = 1.1,
         .syllables = {{{0.070, 0.0, -1.0, 0.6, {E, A, A}, Nasal, 0},
                        {0.065, 1.0, 0.5, 0.4, {A, A, O}, Soft, 0},
                        {0.072, -1.5, -0.5, 0.5, {E, I, I}, Fricative, 0}}}},
        // The father: low and dark, a little grain.
        {.label = "DAD",
         .f0 = 105,
         .tractScale = 0.95,
         .tilt = 1.5,
         .jitter = 0.008,
         .shimmer = 0.07,
         .vibratoHz = 4.5,
         .drive = 0.3,
         .lowCut = 60,
         .highCut = 5000,
         .syllables = {{{0.075, 0.0, -1.5, 0.4, {O, A, A}, Soft, 0},
                        {0.070, 1.0, -0.5, 0.5, {A, Er, Er}, Plosive, 0},
                        {0.078, -1.0, -1.0, 0.3, {U, O, O}, Nasal, 0}}}},
        // The doll: a thin, doubled little voice with a music-box tine in it.
        {.label = "DOLL",
         .f0 = 470,
         .tractScale = 1.40,
         .tilt = 0.9,
         .breath = 0.04,
         .jitter = 0.002,
         .shimmer = 0.02,
         .vibratoHz = 7.0,
         .vibratoCents = 30,
         .lowCut = 350,
         .highCut = 8500,
         .bandwidthScale = 0.8,
         .detuneCents = 8,
         .tine = 0.3,
         .syllables = {{{0.055, 0.0, 2.0, 1.0, {I, E, E}, Soft, 0},
                        {0.050, 2.0, -1.0, 1.0, {E, A, A}, Soft, 0},
                        {0.058, -1.0, 1.0, 1.5, {A, I, I}, Plosive, 0}}}},
        // The cat: a tiny tract, formants sweeping through a meow, a rolled mrr and a mew.
        {.label = "CAT",
         .f0 = 560,
         .tractScale = 1.55,
         .tilt = 1.0,
         .breath = 0.15,
         .jitter = 0.01,
         .shimmer = 0.06,
         .vibratoHz = 6.0,
         .vibratoCents = 25,
         .lowCut = 200,
         .highCut = 9000,
         .bandwidthScale = 0.9,
         .syllables = {{{0.086, 0.0, -3.0, 4.0, {M, Ae, O}, Nasal, 0},
                        {0.080, -4.0, -1.0, 2.0, {M, Er, U}, Nasal, 0.7},
                        {0.070, 2.0, 1.0, 3.0, {I, E, U}, Soft, 0}}}},
        // The kid: a bright child voice, quick syllables.
        {.label = "KID",
         .f0 = 345,
         .tractScale = 1.35,
         .tilt = 1.05,
         .vibratoHz = 6.0,
         .vibratoCents = 20,
         .lowCut = 120,
         .highCut = 9000,
         .bandwidthScale = 0.9,
         .syllables = {{{0.048, 0.0, 2.0, 0.8, {Ae, E, E}, Soft, 0},
                        {0.052, 2.0, 1.0, 0.6, {I, A, A}, Plosive, 0},
                        {0.046, -1.0, 3.0, 0.4, {E, I, I}, Soft, 0}}}},
        // The police officer: a man's middle voice through a handheld radio.
        {.label = "COP",
         .f0 = 135,
         .tractScale = 1.02,
         .tilt = 1.2,
         .breath = 0.06,
         .vibratoHz = 4.0,
         .vibratoCents = 6,
         .drive = 1.5,
         .lowCut = 380,
         .highCut = 3000,
         .hiss = 0.03,
         .syllables = {{{0.065, 0.0, -1.0, 0.3, {A, O, O}, Plosive, 0},
                        {0.062, 1.0, 0.0, 0.4, {E, A, A}, Soft, 0},
                        {0.068, -1.0, -1.5, 0.2, {O, Er, Er}, Fricative, 0}}}},
        // Vexmoor: huge, rough and breathy, a growl an octave under the voice.
        {.label = "VEXMOOR",
         .f0 = 62,
         .tractScale = 0.82,
         .tilt = 1.3,
         .breath = 0.45,
         .jitter = 0.05,
         .shimmer = 0.25,
         .vibratoHz = 3.0,
         .vibratoCents = 20,
         .subOctave = 0.7,
         .drive = 2.5,
         .lowCut = 25,
         .highCut = 3500,
         .bandwidthScale = 1.4,
         .syllables = {{{0.085, 0.0, -2.0, 0.5, {O, U, U}, Soft, 0},
                        {0.082, 1.0, -1.0, 0.5, {A, O, O}, Nasal, 0.3},
                        {0.088, -1.5, -3.0, 0.8, {Er, A, A}, Fricative, 0}}}},
    }};
    return speakers;
}

const Speaker& FindSpeaker(std::string_view label) {
    for (const Speaker& speaker : Speakers()) {
        if (speaker.label == label) return speaker;
    }
    throw std::invalid_argument("no voice for speaker " + std::string(label));
}

Formants Blend(const Formants& a, const Formants& b, double t) {
    Formants out{};
    for (std::size_t j = 0; j < 4; ++j) {
        out.hz[j] = Lerp(a.hz[j], b.hz[j], t);
        out.bandwidth[j] = Lerp(a.bandwidth[j], b.bandwidth[j], t);
    }
    return out;
}

Formants AlongPath(const std::array<Vowel, 3>& path, double progress) {
    if (progress < 0.5) {
        return Blend(FormantsOf(path[0]), FormantsOf(path[1]), SmoothStep(progress * 2.0));
    }
    return Blend(FormantsOf(path[1]), FormantsOf(path[2]), SmoothStep(progress * 2.0 - 1.0));
}

}  // namespace

std::vector<std::string_view> VoiceLabels() {
    std::vector<std::string_view> labels;
    for (const Speaker& speaker : Speakers()) labels.push_back(speaker.label);
    return labels;
}

double VoiceBlipSeconds(std::string_view label, int variant) {
    return FindSpeaker(label).syllables.at(static_cast<std::size_t>(variant)).seconds;
}

Clip RenderVoiceBlip(std::string_view label, int variant, const Recipe& recipe, Rng& rng) {
    const Speaker& speaker = FindSpeaker(label);
    const Syllable& syllable = speaker.syllables.at(static_cast<std::size_t>(variant));
    const int rate = recipe.sampleRate;
    const std::size_t frames = FramesOf(syllable.seconds, rate);
    Clip clip(rate, frames, false);

    // The glottal source: its harmonics up to the band limit, summed with the recurrence
    // sin(k x) = 2 cos(x) sin((k-1) x) - sin((k-2) x), one sine and one cosine a sample
    // however many harmonics there are.
    std::array<double, 81> weights{};
    for (std::size_t k = 1; k < weights.size(); ++k) {
        weights[k] = std::pow(static_cast<double>(k), -speaker.tilt);
    }
    const auto source = [&](double phase, double hz) {
        const auto count = std::min(80, static_cast<int>(0.45 * rate / hz));
        const double x = TwoPi * phase;
        const double twoCos = 2.0 * std::cos(x);
        double previous = 0.0;
        double current = std::sin(x);
        double sum = 0.0;
        for (int k = 1; k <= count; ++k) {
            sum += current * weights[static_cast<std::size_t>(k)];
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        return sum;
    };

    std::array<FormantResonator, 4> tract;
    Biquad burstFilter(Biquad::Type::BandPass, rate, 3800.0 * std::sqrt(speaker.tractScale), 1.2);
    Biquad hissFilter(Biquad::Type::HighPass, rate, 4200.0, 0.7);
    // The tine is tuned to the voice, two and three octaves up, so it colours the pitch
    // rather than fighting it.
    Resonator tineLow(rate, speaker.f0 * Semitones(syllable.pitch) * 4.0, 0.04);
    Resonator tineHigh(rate, speaker.f0 * Semitones(syllable.pitch) * 8.0, 0.015);
    double phase = 0.0;
    double detunedPhase = 0.25;
    double subPhase = 0.0;
    double periodJitter = 1.0;
    double periodLoudness = 1.0;
    const double detune = std::pow(2.0, speaker.detuneCents / 1200.0);
    const double seconds = static_cast<double>(frames) / rate;

    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = t / seconds;
        const double vibrato = speaker.vibratoCents / 100.0 * SineWave(speaker.vibratoHz * t);
        const double semis = syllable.pitch + syllable.glide * progress +
                             syllable.arch * std::sin(Pi * progress) + vibrato;
        const double hz = speaker.f0 * Semitones(semis) * periodJitter;

        if (i % 8 == 0) {
            Formants shape = AlongPath(syllable.path, progress);
            if (syllable.onset == Onset::Nasal && progress < 0.25) {
                shape = Blend(FormantsOf(Vowel::M), shape, SmoothStep(progress / 0.25));
            }
            // A high voice's harmonics lie far apart; formants narrower than their spacing
            // would whistle on one harmonic and drop the next, so they widen with pitch.
            for (std::size_t j = 0; j < 4; ++j) {
                const double bandwidth =
                    shape.bandwidth[j] * speaker.bandwidthScale * std::sqrt(speaker.tractScale);
                tract[j].Set(rate, shape.hz[j] * speaker.tractScale,
                             std::max(bandwidth, 0.35 * hz));
            }
        }

        double voiced = source(phase, hz);
        if (speaker.detuneCents != 0.0) {
            voiced = 0.5 * (voiced + source(detunedPhase, hz * detune));
        }
        const double pulse = 0.5 + 0.5 * std::cos(TwoPi * phase);
        double excitation = voiced * periodLoudness;
        excitation += speaker.breath * WhiteNoise(rng) * (0.5 + 0.5 * pulse) * 2.0;
        excitation += speaker.subOctave * 2.0 * SineWave(subPhase);
        if (syllable.trill > 0.0) {
            excitation *= 1.0 - syllable.trill * (0.5 + 0.5 * std::cos(TwoPi * 28.0 * t));
        }

        // Voicing starts after a plosive's burst and grows through a fricative's hiss.
        double voicing = 1.0;
        double noise = 0.0;
        switch (syllable.onset) {
            case Onset::Plosive:
                voicing = SmoothStep((t - 0.004) / 0.008);
                if (t < 0.008) {
                    noise = burstFilter.Process(WhiteNoise(rng)) * 3.0 * (1.0 - t / 0.008);
                }
                break;
            case Onset::Fricative:
                voicing = SmoothStep((t - 0.006) / 0.014);
                if (t < 0.02) noise = hissFilter.Process(WhiteNoise(rng)) * 0.8 * (1.0 - t / 0.02);
                break;
            case Onset::Nasal:
                voicing = 0.45 + 0.55 * SmoothStep(progress / 0.3);
                break;
            case Onset::Soft:
                break;
        }

        double y = excitation * voicing;
        for (FormantResonator& formant : tract) y = formant.Process(y);
        y += noise;
        if (speaker.tine > 0.0) {
            const double strike = i == 0 ? 1.0 : 0.0;
            y += speaker.tine * (tineLow.Process(strike) + 0.5 * tineHigh.Process(strike));
        }
        clip.left[i] = static_cast<float>(y);

        phase += hz / rate;
        detunedPhase += hz * detune / rate;
        subPhase += 0.5 * hz / rate;
        if (phase >= 1.0) {
            phase -= 1.0;
            periodJitter = 1.0 + speaker.jitter * rng.Gauss();
            periodLoudness = 1.0 + speaker.shimmer * rng.Gauss();
        }
        detunedPhase = Wrap(detunedPhase);
        subPhase = Wrap(subPhase);
    }

    // The level out of the tract depends on the vowel; bring every blip to one level
    // before the speaker's colouring, so saturation bites the same on each.
    const float peak = Peak(clip.left);
    if (peak > 0.0F) Scale(clip.left, 1.0 / peak);
    Biquad lowCut(Biquad::Type::HighPass, rate, speaker.lowCut, 0.7071);
    Biquad highCut(Biquad::Type::LowPass, rate, speaker.highCut, 0.7071);
    Biquad highCut2(Biquad::Type::LowPass, rate, speaker.highCut, 0.7071);
    Biquad presence(Biquad::Type::Peak, rate, 1800.0, 1.0, speaker.hiss > 0.0 ? 4.0 : 0.0);
    for (float& sample : clip.left) {
        double y = lowCut.Process(sample);
        if (speaker.drive > 0.0) {
            y = SoftClip(y * (1.0 + speaker.drive)) / SoftClip(1.0 + speaker.drive);
        }
        y += speaker.hiss * WhiteNoise(rng);
        y = highCut2.Process(highCut.Process(presence.Process(y)));
        sample = static_cast<float>(y);
    }
    return clip;
}

}  // namespace SoundSynth
