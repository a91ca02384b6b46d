/*
 * Turns raw rendered sound into finished clips, along one path for sounds played once and another
 * for loops. Both begin with the same high-pass and end with peak normalisation, because
 * filtering, fading, blending and mean removal all change the peak. In between, a one-shot is
 * faded to zero at its ends, while a loop is cut from the middle of a longer render and its head
 * blended with what followed the cut. Each path takes out the remaining mean in the way that
 * spares its own ends or seam.
 */
#include "sound_synth/Mastering.h"

#include <algorithm>
#include <cmath>

namespace SoundSynth {

namespace {

constexpr double DcCutoffHz = 18.0;

// Subtracts a Hann-shaped bump scaled so that the channel's sum becomes zero; the bump is
// zero at both ends, so faded edges stay silent.
void RemoveMeanInside(Signal& signal) {
    const std::size_t n = signal.size();
    // With one or two samples the window has no usable area, and the division by its sum below
    // would break down.
    if (n < 3) return;
    double sum = 0.0;
    double windowSum = 0.0;
    std::vector<double> window(n);
    for (std::size_t i = 0; i < n; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(TwoPi * static_cast<double>(i) / (n - 1));
        sum += signal[i];
        windowSum += window[i];
    }
    // For five samples the window is 0, 0.5, 1, 0.5, 0 with sum 2; a signal summing to 1 gives
    // scale 0.5, so exactly 1 is subtracted in total.
    const double scale = sum / windowSum;
    for (std::size_t i = 0; i < n; ++i) {
        signal[i] = static_cast<float>(signal[i] - scale * window[i]);
    }
}

// Shifts all samples by the same amount, which leaves the step between a loop's last and first
// frame unchanged.
void RemoveMean(Signal& signal) {
    if (signal.empty()) return;
    double sum = 0.0;
    for (const float x : signal) sum += x;
    const double mean = sum / static_cast<double>(signal.size());
    for (float& x : signal) x = static_cast<float>(x - mean);
}

// Normalised correlation of two equally long stretches, clamped to 0..1.
double Correlation(const Signal& signal, std::size_t a, std::size_t b, std::size_t length) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        ab += static_cast<double>(signal[a + i]) * signal[b + i];
        aa += static_cast<double>(signal[a + i]) * signal[a + i];
        bb += static_cast<double>(signal[b + i]) * signal[b + i];
    }
    if (aa <= 0.0 || bb <= 0.0) return 0.0;
    // Negative correlation counts as none: at -1 the blend's power would reach zero halfway and
    // its correcting gain would have no bound.
    return Clamp(ab / std::sqrt(aa * bb), 0.0, 1.0);
}

}  // namespace

void HighPass(Clip& clip, double hz) {
    for (int c = 0; c < clip.Channels(); ++c) {
        Biquad filter(Biquad::Type::HighPass, clip.sampleRate, hz, 0.7071);
        filter.ProcessInPlace(clip.Channel(c));
    }
}

void FadeEdges(Clip& clip, double inSeconds, double outSeconds) {
    const std::size_t n = clip.Frames();
    // Each fade is held to half the clip, so the two never overlap in a very short sound.
    const std::size_t fadeIn = std::min(FramesOf(inSeconds, clip.sampleRate), n / 2);
    const std::size_t fadeOut = std::min(FramesOf(outSeconds, clip.sampleRate), n / 2);
    for (int c = 0; c < clip.Channels(); ++c) {
        Signal& signal = clip.Channel(c);
        for (std::size_t i = 0; i < fadeIn; ++i) {
            signal[i] = static_cast<float>(
                signal[i] * (0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / fadeIn)));
        }
        for (std::size_t i = 0; i < fadeOut; ++i) {
            const double weight = 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / fadeOut);
            signal[n - 1 - i] = static_cast<float>(signal[n - 1 - i] * weight);
        }
    }
}

void NormalisePeak(Clip& clip, double peakDb) {
    float peak = Peak(clip.left);
    if (clip.Stereo()) peak = std::max(peak, Peak(clip.right));
    if (peak <= 0.0F) return;
    const double gain = DbToGain(peakDb) / peak;
    for (int c = 0; c < clip.Channels(); ++c) Scale(clip.Channel(c), gain);
}

Clip FinishOneShot(Clip rendered, double fadeInSeconds, double fadeOutSeconds) {
    HighPass(rendered, DcCutoffHz);
    FadeEdges(rendered, fadeInSeconds, fadeOutSeconds);
    // This has to follow the fades, which shift the mean themselves.
    for (int c = 0; c < rendered.Channels(); ++c) RemoveMeanInside(rendered.Channel(c));
    NormalisePeak(rendered, TargetPeakDb);
    return rendered;
}

Clip FinishLoop(const Clip& rendered, std::size_t start, std::size_t length,
                std::size_t crossfade) {
    // Filtering the whole render before cutting lets the frames ahead of the cut absorb the
    // filter's start-up, and keeps the sound continuous across the cut's end.
    Clip filtered = rendered;
    HighPass(filtered, DcCutoffHz);
    Clip loop(rendered.sampleRate, length, rendered.Stereo());
    crossfade = std::min(crossfade, length);
    for (int c = 0; c < filtered.Channels(); ++c) {
        const Signal& source = filtered.Channel(c);
        Signal& target = loop.Channel(c);
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(start), length, target.begin());
        // Blending two copies of the same music must not swell by 3 dB, while blending two
        // unrelated stretches of noise must not dip: keep the power constant for the
        // correlation the two stretches actually have.
        const double rho = Correlation(source, start, start + length, crossfade);
        // At the midpoint u and v are both 0.5: identical stretches (rho 1) get gain 1, unrelated
        // ones (rho 0) about 1.41.
        for (std::size_t i = 0; i < crossfade; ++i) {
            const double u = 0.5 - 0.5 * std::cos(Pi * (static_cast<double>(i) + 0.5) / crossfade);
            const double v = 1.0 - u;
            const double norm = 1.0 / std::sqrt(u * u + v * v + 2.0 * rho * u * v);
            target[i] =
                static_cast<float>((u * source[start + i] + v * source[start + length + i]) * norm);
        }
        RemoveMean(target);
    }
    NormalisePeak(loop, TargetPeakDb);
    return loop;
}

}  // namespace SoundSynth
