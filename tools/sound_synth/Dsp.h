#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "sound_synth/Rng.h"

// The building blocks every sound of the game is made from: buffers, oscillators,
// envelopes, filters, noise colours, delay lines and a reverb. All processing is in
// double precision inside, float in the buffers, and has no hidden state beyond the objects
// themselves, so a sound renders the same every time.
namespace SoundSynth {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double TwoPi = 2.0 * Pi;

double DbToGain(double db);
double GainToDb(double gain);
double MidiToHz(double note);
// Frequency ratio of a pitch offset in semitones.
double Semitones(double semitones);
double Clamp(double x, double lo, double hi);
double Lerp(double a, double b, double t);
// 0 to 1 with zero slope at both ends.
double SmoothStep(double t);
// A phase in cycles brought back into 0..1. Inline and branchy rather than a call to floor,
// which without newer instruction sets is a library call in every oscillator's inner loop.
inline double Wrap(double phase) {
    while (phase >= 1.0) phase -= 1.0;
    while (phase < 0.0) phase += 1.0;
    return phase;
}

using Signal = std::vector<float>;

// A rendered sound: one or two channels of float samples at one rate. Mono clips keep
// `right` empty.
struct Clip {
    int sampleRate = 22050;
    Signal left;
    Signal right;

    Clip() = default;
    Clip(int rate, std::size_t frames, bool stereo);

    std::size_t Frames() const { return left.size(); }
    bool Stereo() const { return !right.empty(); }
    int Channels() const { return Stereo() ? 2 : 1; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
    Signal& Channel(int index) { return index == 0 ? left : right; }
    const Signal& Channel(int index) const { return index == 0 ? left : right; }
};

// Frames in `seconds` at `rate`, rounded to the nearest frame.
std::size_t FramesOf(double seconds, int rate);

// Adds `source` into `target` starting at frame `offset` (which may be negative); whatever
// falls outside `target` is dropped.
void MixInto(Signal& target, const Signal& source, std::ptrdiff_t offset, double gain = 1.0);
// Adds a mono signal into a clip with constant-power panning, -1 left to 1 right. A mono
// clip takes the signal unpanned.
void MixPanned(Clip& target, const Signal& source, std::ptrdiff_t offset, double gain, double pan);
void Scale(Signal& signal, double gain);
float Peak(const Signal& signal);
// Soft saturation that keeps small signals linear and never exceeds +-1.
double SoftClip(double x);

// Attack-decay-sustain-release level of a note whose key is held for `hold` seconds:
// a linear rise over `attack`, an exponential fall with time constant `decay` towards
// `sustain`, and after the release an exponential fall with time constant `release`.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;

    double At(double t, double hold) const;
    // The whole envelope sampled at `rate`, Length(hold) long: the same shape as At, by
    // running products instead of an exponential per sample.
    Signal Render(int rate, double hold) const;
    // Time after which the level stays below -40 dB; notes are cut there, under a short
    // fade, since a long release is only ever heard inside a mix.
    double Length(double hold) const;
};

// A piecewise-linear curve through (time, value) points, flat before the first and after
// the last. Used for pitch sweeps, filter sweeps and hand-drawn loudness shapes.
class Curve {
public:
    Curve() = default;
    Curve(std::initializer_list<std::pair<double, double>> points);

    void Add(double time, double value);
    double At(double time) const;

private:
    std::vector<std::pair<double, double>> points;
};

// A slowly wandering random value: fresh targets `rate` times a second, joined by smooth
// cosine steps. Models gusts, flicker and unsteady hands.
class Drift {
public:
    Drift(Rng& rng, double rate, double seconds, double lo, double hi);

    double At(double time) const;

private:
    double rate;
    std::vector<double> knots;
};

// A phase in cycles (0 to 1) that can change frequency every sample.
class Phasor {
public:
    explicit Phasor(double startPhase = 0.0) : phase(startPhase) {}

    // Returns the phase before advancing.
    double Next(double hz, double rate);
    double Phase() const { return phase; }

private:
    double phase;
};

// Band-limited waveforms from a phase in cycles and the per-sample phase step.
double SawWave(double phase, double step);
double SquareWave(double phase, double step, double width = 0.5);
// A sine of a phase in cycles; any real phase, not only 0..1.
double SineWave(double cycles);

// Uniform white noise in -1..1.
double WhiteNoise(Rng& rng);

// Pink (-3 dB per octave) noise, roughly unit peak.
class PinkNoise {
public:
    double Next(Rng& rng);

private:
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};

// Brown (-6 dB per octave) noise: a leaky integral of white noise, roughly unit peak.
class BrownNoise {
public:
    double Next(Rng& rng);

private:
    double value = 0;
};

// The classic second-order filters (low-pass, high-pass, band-pass, notch, peaking and
// shelving), in transposed direct form II with double state. Coefficients may be reset
// while running for sweeps.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Notch, Peak, LowShelf, HighShelf };

    Biquad() = default;
    Biquad(Type type, double rate, double hz, double q, double gainDb = 0.0);

    void Set(Type type, double rate, double hz, double q, double gainDb = 0.0);
    double Process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    void ProcessInPlace(Signal& signal);

private:
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

// State-variable filter (trapezoidal integrators), which stays stable and quiet when its
// frequency moves every sample: the filter for swept noise and formants.
class Svf {
public:
    struct Output {
        double low;
        double band;
        double high;
    };

    void Set(double rate, double hz, double q);
    Output Process(double x) {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }

private:
    double g = 0, k = 1, a1 = 1, a2 = 0, a3 = 0;
    double ic1 = 0, ic2 = 0;
};

// One-pole low-pass; the high-pass is the input minus the low-pass.
class OnePole {
public:
    void Set(double rate, double hz);
    double LowPass(double x) {
        state += coefficient * (x - state);
        return state;
    }
    double HighPass(double x) { return x - LowPass(x); }

private:
    double coefficient = 1.0;
    double state = 0.0;
};

// A two-pole resonator that rings at `hz` with an exponential decay of time constant
// `decay` seconds; a unit impulse in gives a sine of unit amplitude out. Banks of these
// are the modes of struck wood, metal and glass.
class Resonator {
public:
    Resonator() = default;
    Resonator(double rate, double hz, double decay);

    double Process(double x) {
        const double y = gain * x + c1 * y1 + c2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double gain = 0, c1 = 0, c2 = 0, y1 = 0, y2 = 0;
};

// Vowel formant resonator with unity gain at 0 Hz, so a cascade of them keeps the
// relative levels of the formants as a vocal tract does.
class FormantResonator {
public:
    void Set(double rate, double hz, double bandwidth);
    double Process(double x) {
        const double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
};

// A circular delay line read at fractional delays (linear interpolation).
class DelayLine {
public:
    explicit DelayLine(std::size_t capacity);

    void Push(double x);
    // The sample pushed `delay` frames before the latest one (0 is the latest).
    double Tap(double delay) const;

private:
    std::vector<float> buffer;
    std::size_t write = 0;
};

struct ReverbParams {
    double roomSize = 0.7;  // 0..1, longer tails towards 1
    double damping = 0.4;   // 0..1, darker tails towards 1
    double wet = 0.3;
    double dry = 1.0;
    double width = 1.0;      // 0 mono tail .. 1 fully decorrelated tail
    double preDelay = 0.01;  // seconds
};

// A Schroeder-style reverb: eight damped comb filters in parallel and four all-passes in
// series per channel, the right channel tuned slightly apart for a wide tail.
class Reverb {
public:
    Reverb(int rate, const ReverbParams& params);

    void Process(double inLeft, double inRight, double& outLeft, double& outRight);

private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        double store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        std::size_t index = 0;
    };

    double ProcessChannel(double input, std::vector<Comb>& combs, std::vector<AllPass>& passes);

    ReverbParams params;
    double feedback;
    double damp;
    DelayLine preLeft;
    DelayLine preRight;
    double preDelayFrames;
    std::vector<Comb> combsLeft, combsRight;
    std::vector<AllPass> passesLeft, passesRight;
};

// Runs the whole clip through a reverb. A mono clip stays mono; `tailSeconds` of room are
// added at the end first so the tail is not cut.
void ApplyReverb(Clip& clip, const ReverbParams& params, double tailSeconds = 0.0);
void ApplyReverb(Signal& signal, int rate, const ReverbParams& params);

}  // namespace SoundSynth
