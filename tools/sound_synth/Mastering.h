#pragma once

#include <cstddef>

#include "sound_synth/Dsp.h"

// The last stage every clip goes through before it is written: no DC offset, no click at
// either end, one common peak level, and for loops a seamless wrap.
namespace SoundSynth {

// Peak level of every finished clip, just below full scale so a mixer has headroom for
// resampling overshoot.
inline constexpr double TargetPeakDb = -1.0;

// A one-shot: high-pass below hearing, short raised-cosine fades at both ends, the
// remaining mean taken out without touching the ends, then normalised.
Clip FinishOneShot(Clip rendered, double fadeInSeconds, double fadeOutSeconds);

// A loop of `length` frames cut from `rendered` at `start`: the `crossfade` frames that
// follow the cut are blended into its head, so the last frame of the loop is followed by
// the frame that followed it in the rendered sound. `rendered` must hold at least
// start + length + crossfade frames.
Clip FinishLoop(const Clip& rendered, std::size_t start, std::size_t length, std::size_t crossfade);

// Removes frequencies below `hz` with a second-order high-pass.
void HighPass(Clip& clip, double hz);
void FadeEdges(Clip& clip, double inSeconds, double outSeconds);
// Scales both channels together so the larger peak sits at `peakDb`. A silent clip is
// left as it is.
void NormalisePeak(Clip& clip, double peakDb);

}  // namespace SoundSynth
