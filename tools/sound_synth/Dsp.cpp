/*
 * Supplies the signal-processing parts the sounds are built from: unit conversions, mixing,
 * envelopes, oscillators, noise, filters, a delay line and a reverb. Oscillators measure phase in
 * cycles, not radians. Filters, noise sources, delays and the reverb carry state from one sample
 * to the next, so each channel needs its own filter or noise source, fed in time order. The Set
 * methods turn a frequency and a sample rate into coefficients, holding the frequency below half
 * the rate. ApplyReverb runs a fresh Reverb over a whole clip or signal in place.
 */
#include "sound_synth/Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SoundSynth {

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// The floor keeps the logarithm finite: a gain of zero or less reads as -240 dB.
double GainToDb(double gain) {
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

// Note 69 is 440 Hz and 81 is 880 Hz; fractions of a note are fine.
double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Gives a frequency ratio, not a frequency: 12 gives 2, -12 gives 0.5.
double Semitones(double semitones) {
    return std::pow(2.0, semitones / 12.0);
}

// The upper bound is applied last, so it wins if lo is greater than hi.
double Clamp(double x, double lo, double hi) {
    return std::min(std::max(x, lo), hi);
}

// Does not limit t; values outside 0 to 1 extrapolate.
double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Flat at both ends, so a ramp made with it starts and stops without a corner; 0.25 gives 0.156.
// Because t is clamped, callers can pass a running time over a ramp length and get 1 from the
// ramp's end onwards.
double SmoothStep(double t) {
    t = Clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A mono clip leaves right empty, so check Stereo() before indexing it.
Clip::Clip(int rate, std::size_t frames, bool stereo) : sampleRate(rate), left(frames, 0.0F) {
    if (stereo) right.assign(frames, 0.0F);
}

// Rounds to the nearest frame: 0.0005 seconds at 22050 is 11.025, so 11. Negative times become 0
// before the cast, which could not represent them.
std::size_t FramesOf(double seconds, int rate) {
    return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * rate));
}

// Adds to what is there and never lengthens the target; whatever falls outside it is dropped.
void MixInto(Signal& target, const Signal& source, std::ptrdiff_t offset, double gain) {
    const auto targetSize = static_cast<std::ptrdiff_t>(target.size());
    const auto sourceSize = static_cast<std::ptrdiff_t>(source.size());
    // Signed arithmetic lets a source start before the target. With 100 target and 10 source
    // frames, offset -3 puts source frames 3 to 9 at 0 to 6, and offset 95 puts frames 0 to 4 at
    // 95 to 99. An offset past the end leaves the range empty.
    const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(0, -offset);
    const std::ptrdiff_t end = std::min(sourceSize, targetSize - offset);
    for (std::ptrdiff_t i = begin; i < end; ++i) {
        target[static_cast<std::size_t>(i + offset)] +=
            static_cast<float>(source[static_cast<std::size_t>(i)] * gain);
    }
}

void MixPanned(Clip& target, const Signal& source, std::ptrdiff_t offset, double gain, double pan) {
    if (!target.Stereo()) {
        MixInto(target.left, source, offset, gain);
        return;
    }
    // Maps pan -1 to 1 onto a quarter circle. The squares of cosine and sine add up to 1, so the
    // power stays even as a sound moves; pan -0.4 gives 0.891 left and 0.454 right.
    const double angle = (Clamp(pan, -1.0, 1.0) + 1.0) * Pi / 4.0;
    MixInto(target.left, source, offset, gain * std::cos(angle));
    MixInto(target.right, source, offset, gain * std::sin(angle));
}

void Scale(Signal& signal, double gain) {
    for (float& x : signal) x = static_cast<float>(x * gain);
}

// An empty or silent signal gives 0, so test the result before dividing by it.
float Peak(const Signal& signal) {
    float peak = 0.0F;
    for (const float x : signal) peak = std::max(peak, std::fabs(x));
    return peak;
}

// Nearly straight for small inputs and bounded by 1 either way: 0.1 stays about 0.1, while 1
// becomes 0.76.
double SoftClip(double x) {
    return std::tanh(x);
}

// The attack is a straight line, but decay and release are time constants: after that many seconds
// 37 percent of the distance is left. An attack of 0 skips the division and starts at full level.
double Adsr::At(double t, double hold) const {
    if (t < 0.0) return 0.0;
    const auto held = [this](double time) {
        if (time < attack) return time / attack;
        return sustain + (1.0 - sustain) * std::exp(-(time - attack) / std::max(decay, 1e-6));
    };
    if (t < hold) return held(t);
    // Releases from the level reached at hold, so a note let go early does not jump: with an
    // attack of 0.1 and a hold of 0.05 it falls from 0.5.
    return held(hold) * std::exp(-(t - hold) / std::max(release, 1e-6));
}

// After 4.6 time constants the release is down to 1 percent of its starting level, about -40 dB.
double Adsr::Length(double hold) const {
    return hold + 4.6 * release;
}

// Follows the shape of At() but multiplies by a fixed step per sample, saving an exponential for
// each one.
Signal Adsr::Render(int rate, double hold) const {
    Signal envelope(FramesOf(Length(hold), rate), 0.0F);
    const double decayStep = std::exp(-1.0 / (std::max(decay, 1e-6) * rate));
    const double releaseStep = std::exp(-1.0 / (std::max(release, 1e-6) * rate));
    const std::size_t held = FramesOf(hold, rate);
    // What is left above the sustain level. It starts at the full gap, so the first sample after
    // the attack is exactly 1.
    double above = 1.0 - sustain;
    double level = 0.0;
    for (std::size_t n = 0; n < envelope.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        if (n < held) {
            if (t < attack) {
                level = t / attack;
            } else {
                level = sustain + above;
                above *= decayStep;
            }
        } else {
            // Carries on from the last held level. If hold rounds to no frames, that level is
            // still 0 and the envelope stays silent.
            level *= releaseStep;
        }
        envelope[n] = static_cast<float>(level);
    }
    return envelope;
}

Curve::Curve(std::initializer_list<std::pair<double, double>> list) : points(list) {}

// Does not sort: points must be added in rising time, because At() stops at the first later one.
void Curve::Add(double time, double value) {
    points.emplace_back(time, value);
}

// Holds the first value before the curve and the last one after it; an empty curve is 0. Between
// points it is linear: {0, 35} and {0.6, 60} give 47.5 at 0.3.
double Curve::At(double time) const {
    if (points.empty()) return 0.0;
    if (time <= points.front().first) return points.front().second;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (time < points[i].first) {
            const auto& [t0, v0] = points[i - 1];
            const auto& [t1, v1] = points[i];
            return t1 > t0 ? Lerp(v0, v1, (time - t0) / (t1 - t0)) : v1;
        }
    }
    return points.back().second;
}

Drift::Drift(Rng& random, double knotRate, double seconds, double lo, double hi) : rate(knotRate) {
    const auto count = static_cast<std::size_t>(std::ceil(seconds * knotRate)) + 2;
    knots.reserve(count);
    for (std::size_t i = 0; i < count; ++i) knots.push_back(random.Range(lo, hi));
}

double Drift::At(double time) const {
    const double position = Clamp(time * rate, 0.0, static_cast<double>(knots.size() - 1));
    // Stops at the last knot but one, so index + 1 stays inside; at the very end the fraction is 1
    // and the last knot is returned.
    const auto index = std::min(static_cast<std::size_t>(position), knots.size() - 2);
    const double fraction = position - static_cast<double>(index);
    // A cosine ease makes the curve level at each knot, avoiding audible corners, and keeps it
    // between the two knot values.
    const double weight = 0.5 - 0.5 * std::cos(Pi * fraction);
    return Lerp(knots[index], knots[index + 1], weight);
}

// Returns the phase before advancing it, so the first sample uses the starting phase. Since phase
// is accumulated, hz may change on every call without a click.
double Phasor::Next(double hz, double rate) {
    const double current = phase;
    phase += hz / rate;
    phase = Wrap(phase);
    return current;
}

namespace {

// Polynomial correction that rounds off the step of a naive waveform over one sample,
// which removes most of its aliasing.
double PolyBlep(double t, double dt) {
    // t is the phase from 0 to 1 and dt its advance per sample. A stopped oscillator has no step
    // to round off, and this also avoids dividing by zero.
    if (dt <= 0.0) return 0.0;
    // In the sample after the wrap the correction rises from -1 to 0; in the one before, it rises
    // from 0 to 1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double SawWave(double phase, double step) {
    // Subtracted because the saw drops at the wrap: at phase 0 the naive -1 becomes 0, the middle
    // of the jump.
    return 2.0 * phase - 1.0 - PolyBlep(phase, step);
}

double SquareWave(double phase, double step, double width) {
    double value = phase < width ? 1.0 : -1.0;
    // The square has two edges. The rising one sits at phase 0; for the falling one the phase is
    // shifted until width lands on 0, and the correction is subtracted. With width 0.25, phase 0.3
    // shifts to 1.05 and wraps to 0.05.
    value += PolyBlep(phase, step);
    double shifted = phase + 1.0 - width;
    shifted = Wrap(shifted);
    value -= PolyBlep(shifted, step);
    return value;
}

namespace {

constexpr int SineTableSize = 4096;

// One cycle of a sine with a guard point; linear interpolation in it is accurate to about
// -130 dB, far below anything audible, at a fraction of the cost of a library sine.
const std::array<double, SineTableSize + 1>& SineTable() {
    static const std::array<double, SineTableSize + 1> table = [] {
        std::array<double, SineTableSize + 1> values{};
        for (int i = 0; i <= SineTableSize; ++i) values[i] = std::sin(TwoPi * i / SineTableSize);
        return values;
    }();
    return table;
}

}  // namespace

double SineWave(double cycles) {
    const auto& table = SineTable();
    // Subtracting the floor also handles negative input: -0.25 cycles becomes 0.75.
    const double position = (cycles - std::floor(cycles)) * SineTableSize;
    // For a tiny negative input the subtraction can round to exactly 1, giving position 4096. The
    // limit keeps index + 1 on the guard point instead of past the table.
    const auto index = std::min(static_cast<int>(position), SineTableSize - 1);
    const double fraction = position - index;
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

double WhiteNoise(Rng& rng) {
    return rng.Bipolar();
}

double PinkNoise::Next(Rng& rng) {
    const double white = rng.Bipolar();
    // Several one-pole filters with staggered corners share one white sample; their sum falls by
    // roughly 3 dB an octave. The coefficients are fixed, so the corners move with the sample
    // rate.
    b0 = 0.99886 * b0 + white * 0.0555179;
    b1 = 0.99332 * b1 + white * 0.0750759;
    b2 = 0.96900 * b2 + white * 0.1538520;
    b3 = 0.86650 * b3 + white * 0.3104856;
    b4 = 0.55000 * b4 + white * 0.5329522;
    b5 = -0.7616 * b5 - white * 0.0168980;
    const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
    // Set after the sum because it belongs to the next sample: it is the white noise delayed by
    // one.
    b6 = white * 0.115926;
    return pink * 0.2;
}

double BrownNoise::Next(Rng& rng) {
    // A running sum of white noise with a small leak. Without the leak the value would wander off
    // without limit.
    value = 0.996 * value + 0.06 * rng.Bipolar();
    return value;
}

Biquad::Biquad(Type type, double rate, double hz, double q, double gainDb) {
    Set(type, rate, hz, q, gainDb);
}

// Only the coefficients are computed here. gainDb matters to Peak and the two shelves alone; the
// other types ignore it.
void Biquad::Set(Type type, double rate, double hz, double q, double gainDb) {
    // At half the sample rate and beyond the formulas break down. At 22050 the ceiling is 10804.5
    // Hz, so a request for 12000 is lowered to that.
    hz = Clamp(hz, 1.0, 0.49 * rate);
    const double w0 = TwoPi * hz / rate;
    const double cosW = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 1e-3));
    // This is the square root of the linear gain, hence 40 and not 20: the formulas apply it
    // twice. For 6 dB it is 1.41, and its square is 2.
    const double amp = std::pow(10.0, gainDb / 40.0);
    double n0 = 1, n1 = 0, n2 = 0, d0 = 1, d1 = 0, d2 = 0;
    switch (type) {
        case Type::LowPass:
            n0 = (1.0 - cosW) / 2.0;
            n1 = 1.0 - cosW;
            n2 = n0;
            d0 = 1.0 + alpha;
            d1 = -2.0 * cosW;
            d2 = 1.0 - alpha;
            break;
        case Type::HighPass:
            n0 = (1.0 + cosW) / 2.0;
            n1 = -(1.0 + cosW);
            n2 = n0;
            d0 = 1.0 + alpha;
            d1 = -2.0 * cosW;
            d2 = 1.0 - alpha;
            break;
        // Scaled so that the centre frequency passes at gain 1 whatever the q; a higher q only
        // narrows the band.
        case Type::BandPass:
            n0 = alpha;
            n1 = 0.0;
            n2 = -alpha;
            d0 = 1.0 + alpha;
            d1 = -2.0 * cosW;
            d2 = 1.0 - alpha;
            break;
        case Type::Notch:
            n0 = 1.0;
            n1 = -2.0 * cosW;
            n2 = 1.0;
            d0 = 1.0 + alpha;
            d1 = -2.0 * cosW;
            d2 = 1.0 - alpha;
            break;
        case Type::Peak:
            n0 = 1.0 + alpha * amp;
            n1 = -2.0 * cosW;
            n2 = 1.0 - alpha * amp;
            d0 = 1.0 + alpha / amp;
            d1 = -2.0 * cosW;
            d2 = 1.0 - alpha / amp;
            break;
        // Lows reach the full gain and highs stay at 1. The high shelf below is its mirror, with
        // the signs of the cosine terms swapped.
        case Type::LowShelf: {
            const double s = 2.0 * std::sqrt(amp) * alpha;
            n0 = amp * ((amp + 1.0) - (amp - 1.0) * cosW + s);
            n1 = 2.0 * amp * ((amp - 1.0) - (amp + 1.0) * cosW);
            n2 = amp * ((amp + 1.0) - (amp - 1.0) * cosW - s);
            d0 = (amp + 1.0) + (amp - 1.0) * cosW + s;
            d1 = -2.0 * ((amp - 1.0) + (amp + 1.0) * cosW);
            d2 = (amp + 1.0) + (amp - 1.0) * cosW - s;
            break;
        }
        case Type::HighShelf: {
            const double s = 2.0 * std::sqrt(amp) * alpha;
            n0 = amp * ((amp + 1.0) + (amp - 1.0) * cosW + s);
            n1 = -2.0 * amp * ((amp - 1.0) + (amp + 1.0) * cosW);
            n2 = amp * ((amp + 1.0) + (amp - 1.0) * cosW - s);
            d0 = (amp + 1.0) - (amp - 1.0) * cosW + s;
            d1 = 2.0 * ((amp - 1.0) - (amp + 1.0) * cosW);
            d2 = (amp + 1.0) - (amp - 1.0) * cosW - s;
            break;
        }
    }
    // Dividing by d0 makes the leading feedback coefficient 1, so it need not be stored.
    b0 = n0 / d0;
    b1 = n1 / d0;
    b2 = n2 / d0;
    a1 = d1 / d0;
    a2 = d2 / d0;
}

void Biquad::ProcessInPlace(Signal& signal) {
    for (float& x : signal) x = static_cast<float>(Process(x));
}

void Svf::Set(double rate, double hz, double q) {
    hz = Clamp(hz, 1.0, 0.49 * rate);
    // The tangent makes up for the frequency warping of the digital filter, so the cutoff lands on
    // hz. It grows without bound towards half the rate, which the clamp above prevents.
    g = std::tan(Pi * hz / rate);
    k = 1.0 / std::max(q, 1e-3);
    // Solves the filter's feedback loop ahead of time, so retuning costs a tangent and a few
    // divisions; RenderVoid does it every 32 samples.
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void OnePole::Set(double rate, double hz) {
    // The share of the distance to the input covered per sample, between 0 and 1: 100 Hz at 22050
    // gives about 0.028.
    coefficient = 1.0 - std::exp(-TwoPi * Clamp(hz, 0.1, 0.49 * rate) / rate);
}

Resonator::Resonator(double rate, double hz, double decay) {
    const double w = TwoPi * Clamp(hz, 1.0, 0.49 * rate) / rate;
    // The ring falls to 37 percent after decay seconds. The floor on decay avoids a division by
    // zero, and r stays below 1 so the ring dies away.
    const double r = std::exp(-1.0 / (std::max(decay, 1e-5) * rate));
    // A two-pole ring is louder the lower its pitch; this factor evens out the strike level across
    // frequencies.
    gain = std::sin(w);
    c1 = 2.0 * r * std::cos(w);
    c2 = -r * r;
}

// A wider bandwidth, in Hz, dies away faster; it must be positive or the ring never fades.
void FormantResonator::Set(double rate, double hz, double bandwidth) {
    const double r = std::exp(-Pi * bandwidth / rate);
    c = -r * r;
    b = 2.0 * r * std::cos(TwoPi * Clamp(hz, 1.0, 0.49 * rate) / rate);
    // Makes the gain 1 at zero frequency, so a formant shapes the sound without changing its
    // lowest part.
    a = 1.0 - b - c;
}

// Tap() reads two neighbouring samples, so the buffer needs at least two.
DelayLine::DelayLine(std::size_t capacity) : buffer(std::max<std::size_t>(capacity, 2), 0.0F) {}

// Moves on first and then stores, so write marks the newest sample and Tap(0) returns the one just
// pushed.
void DelayLine::Push(double x) {
    write = (write + 1) % buffer.size();
    buffer[write] = static_cast<float>(x);
}

double DelayLine::Tap(double delay) const {
    const double size = static_cast<double>(buffer.size());
    // The limit leaves room for the older neighbour read below; longer delays are shortened to it
    // without notice.
    delay = Clamp(delay, 0.0, size - 2.0);
    const auto whole = static_cast<std::size_t>(delay);
    const double fraction = delay - static_cast<double>(whole);
    // The size is added before subtracting because the indices are unsigned. With size 8, write 2
    // and delay 3.25, first is 7 and second is 6, blended 75 to 25.
    const std::size_t first = (write + buffer.size() - whole) % buffer.size();
    const std::size_t second = (first + buffer.size() - 1) % buffer.size();
    return Lerp(buffer[first], buffer[second], fraction);
}

namespace {

// Delay lengths in frames at 44100; Tuned() scales them to the actual rate. They differ so the
// echoes do not fall together into one pitch, and StereoSpread lengthens the right side's to set
// the two sides apart.
constexpr std::array<int, 8> CombTuning = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> AllPassTuning = {556, 441, 341, 225};
constexpr int StereoSpread = 23;
constexpr double InputGain = 0.015;
constexpr double WetScale = 3.0;

// Tails decay into denormal range, where some processors slow down a hundredfold.
double Flush(double x) {
    return std::fabs(x) < 1e-25 ? 0.0 : x;
}

// 1116 frames at 22050 become 558. At least one frame is kept, as the ring index is taken modulo
// the length.
std::size_t Tuned(int frames, int rate) {
    return static_cast<std::size_t>(std::max(1L, std::lround(frames * rate / 44100.0)));
}

}  // namespace

// Room size maps to a feedback of 0.7 to 0.98, always below 1 so the tail fades; 0.6 gives 0.868.
// Damping maps to 0 to 0.4.
Reverb::Reverb(int rate, const ReverbParams& settings)
    : params(settings),
      feedback(Clamp(settings.roomSize, 0.0, 1.0) * 0.28 + 0.7),
      damp(Clamp(settings.damping, 0.0, 1.0) * 0.4),
      preLeft(FramesOf(settings.preDelay, rate) + 4),
      preRight(FramesOf(settings.preDelay, rate) + 4),
      preDelayFrames(static_cast<double>(FramesOf(settings.preDelay, rate))) {
    for (const int tuning : CombTuning) {
        // Fills just the first member, the buffer; its length is the comb's delay.
        combsLeft.push_back({std::vector<float>(Tuned(tuning, rate), 0.0F)});
        combsRight.push_back({std::vector<float>(Tuned(tuning + StereoSpread, rate), 0.0F)});
    }
    for (const int tuning : AllPassTuning) {
        passesLeft.push_back({std::vector<float>(Tuned(tuning, rate), 0.0F)});
        passesRight.push_back({std::vector<float>(Tuned(tuning + StereoSpread, rate), 0.0F)});
    }
}

double Reverb::ProcessChannel(double input, std::vector<Comb>& combs,
                              std::vector<AllPass>& passes) {
    double sum = 0.0;
    for (Comb& comb : combs) {
        // Read before it is overwritten, so this is the sample from one full buffer length ago.
        const double output = comb.buffer[comb.index];
        // A low-pass inside the feedback loop: each round trip loses more treble than bass, as in
        // a real room.
        comb.store = Flush(output * (1.0 - damp) + comb.store * damp);
        comb.buffer[comb.index] = static_cast<float>(Flush(input + comb.store * feedback));
        comb.index = (comb.index + 1) % comb.buffer.size();
        sum += output;
    }
    // The all-passes run one after another, smearing the combs' echoes into a denser tail. The
    // buffer must be written before sum is replaced, since it needs the stage's input.
    for (AllPass& pass : passes) {
        const double delayed = pass.buffer[pass.index];
        pass.buffer[pass.index] = static_cast<float>(Flush(sum + delayed * 0.5));
        pass.index = (pass.index + 1) % pass.buffer.size();
        sum = delayed - sum;
    }
    return sum;
}

void Reverb::Process(double inLeft, double inRight, double& outLeft, double& outRight) {
    preLeft.Push(inLeft);
    preRight.Push(inRight);
    // Both inputs are merged into one, so the stereo tail comes only from the differing delay
    // lengths. The pre-delay applies to this path, not to the dry sound.
    const double input = (preLeft.Tap(preDelayFrames) + preRight.Tap(preDelayFrames)) * InputGain;
    const double wetLeft = ProcessChannel(input, combsLeft, passesLeft);
    const double wetRight = ProcessChannel(input, combsRight, passesRight);
    // Width 1 keeps each side's tail to itself, and width 0 gives both sides the same mix. A wet
    // of 0.18 at full width gives 0.54 and 0.
    const double wet1 = params.wet * WetScale * (params.width / 2.0 + 0.5);
    const double wet2 = params.wet * WetScale * ((1.0 - params.width) / 2.0);
    outLeft = inLeft * params.dry + wetLeft * wet1 + wetRight * wet2;
    outRight = inRight * params.dry + wetRight * wet1 + wetLeft * wet2;
}

void ApplyReverb(Clip& clip, const ReverbParams& params, double tailSeconds) {
    // Silence is added first so the reverb can ring out into it; the clip ends up longer by
    // tailSeconds.
    const std::size_t tail = FramesOf(tailSeconds, clip.sampleRate);
    clip.left.resize(clip.left.size() + tail, 0.0F);
    if (clip.Stereo()) clip.right.resize(clip.right.size() + tail, 0.0F);
    Reverb reverb(clip.sampleRate, params);
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
        const double inLeft = clip.left[i];
        // A mono clip feeds both inputs and keeps only the left output.
        const double inRight = clip.Stereo() ? clip.right[i] : inLeft;
        double outLeft = 0.0;
        double outRight = 0.0;
        reverb.Process(inLeft, inRight, outLeft, outRight);
        clip.left[i] = static_cast<float>(outLeft);
        if (clip.Stereo()) clip.right[i] = static_cast<float>(outRight);
    }
}

// Keeps the length, so a tail still ringing at the end is cut off; only the left output is used.
void ApplyReverb(Signal& signal, int rate, const ReverbParams& params) {
    Reverb reverb(rate, params);
    for (float& x : signal) {
        double outLeft = 0.0;
        double outRight = 0.0;
        reverb.Process(x, x, outLeft, outRight);
        x = static_cast<float>(outLeft);
    }
}

}  // namespace SoundSynth
