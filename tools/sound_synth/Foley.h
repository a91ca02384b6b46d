#pragma once

#include <cstddef>
#include <vector>

#include "sound_synth/Dsp.h"
#include "sound_synth/Rng.h"

// Physical little sounds that several clips share: knocks, clinks, creaks, thumps and
// whooshes added into a signal at a time in seconds, the radio's speaker, and the outdoor
// scenes heard both as ambience and through the radio.
namespace SoundSynth {

// One resonant mode of a struck body: frequency relative to the lowest, decay time
// constant in seconds, level.
struct Mode {
    double ratio;
    double decay;
    double level;
};

// Strikes a body with the given modes: a soft-edged contact of `contactSeconds`,
// low-passed at `brightnessHz`, rings them from `baseHz` up.
void AddModalHit(Signal& out, int rate, double at, double strength, double baseHz,
                 const std::vector<Mode>& modes, double contactSeconds, double brightnessHz,
                 Rng& rng);
// A knock on wood: a soft-edged burst that rings the modes of a board. `size` 1 is a
// door; larger boards ring lower and longer. `hardness` 0..1 is felt to metal-hard.
void AddWoodKnock(Signal& out, int rate, double at, double strength, double size, double hardness,
                  Rng& rng);
// A small metal part struck: a handle, a latch, a key. `pitch` is its lowest mode in Hz.
void AddMetalClink(Signal& out, int rate, double at, double strength, double pitch, Rng& rng);
// Stick-slip friction of wood under load: pulses at `pulseHz`, as loud as `pressure`
// (both over seconds from `at`), ringing wooden modes from `pitch` Hz up.
void AddCreak(Signal& out, int rate, double at, double seconds, const Curve& pulseHz,
              const Curve& pressure, double pitch, Rng& rng);
// A dull thump whose pitch falls from `startHz` to `endHz`: body falls, heartbeats, booms.
void AddThump(Signal& out, int rate, double at, double startHz, double endHz, double decay,
              double strength);
// Noise through a band-pass sweeping from `fromHz` to `toHz` with a swelling and fading
// loudness: air moved by a door, a hand, cloth.
void AddWhoosh(Signal& out, int rate, double at, double seconds, double fromHz, double toHz,
               double q, double strength, Rng& rng);

// The sound of the father's radio: its small speaker's band, a little drive and hiss.
void RadioColour(Signal& signal, int rate, double hiss, Rng& rng);

// Night forest: wind in the trees, leaves, crickets, and an owl at `owlTimes` seconds.
Clip ForestScene(int rate, std::size_t frames, bool stereo, const std::vector<double>& owlTimes,
                 Rng& rng);
// Waves rolling in on a shore about every `wavePeriod` seconds.
Clip SeaScene(int rate, std::size_t frames, bool stereo, double wavePeriod, Rng& rng);
// Wind howling through a gap, with gusts; `howl` 0..1 is how strongly it whistles.
Clip WindScene(int rate, std::size_t frames, bool stereo, double howl, Rng& rng);

}  // namespace SoundSynth
