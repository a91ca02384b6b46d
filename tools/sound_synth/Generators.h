#pragma once

#include <string_view>
#include <vector>

#include "sound_synth/Catalogue.h"

// The render functions behind the catalogue, one per kind of sound. Each draws only from
// the generator it is given and returns Recipe::RenderFrames() frames (one-shots may add a
// tail); the catalogue finishes them.
namespace SoundSynth {

// Voice blips, one per typed character of dialogue; `variant` is 0 to 2.
Clip RenderVoiceBlip(std::string_view speaker, int variant, const Recipe& recipe, Rng& rng);
// The English speaker labels that name the voice clips, in speaker-code order with the son
// (who has no code) first.
std::vector<std::string_view> VoiceLabels();
double VoiceBlipSeconds(std::string_view speaker, int variant);
// A child's bare foot on the wooden floor; `variant` is 0 to 4.
Clip RenderFootstep(int variant, const Recipe& recipe, Rng& rng);

// Effects.
Clip RenderClick(const Recipe& recipe, Rng& rng);
Clip RenderTape(const Recipe& recipe, Rng& rng);
Clip RenderRadioNoise(const Recipe& recipe, Rng& rng);
Clip RenderRadioForest(const Recipe& recipe, Rng& rng);
Clip RenderRadioWaves(const Recipe& recipe, Rng& rng);
Clip RenderRadioWind(const Recipe& recipe, Rng& rng);
Clip RenderHandNoise(const Recipe& recipe, Rng& rng);
Clip RenderHandGrab(const Recipe& recipe, Rng& rng);
Clip RenderFall(const Recipe& recipe, Rng& rng);
Clip RenderDoorOpen(const Recipe& recipe, Rng& rng);
Clip RenderDoorCreak(const Recipe& recipe, Rng& rng);
Clip RenderPaperRustle(const Recipe& recipe, Rng& rng);
Clip RenderPickUp(const Recipe& recipe, Rng& rng);
Clip RenderStinger(const Recipe& recipe, Rng& rng);
Clip RenderClosetStuck(const Recipe& recipe, Rng& rng);
Clip RenderStove(const Recipe& recipe, Rng& rng);
Clip RenderHeartbeat(const Recipe& recipe, Rng& rng);

// Ambience beds.
Clip RenderHouseNight(const Recipe& recipe, Rng& rng);
Clip RenderForestNight(const Recipe& recipe, Rng& rng);
Clip RenderVoid(const Recipe& recipe, Rng& rng);
Clip RenderRain(const Recipe& recipe, Rng& rng);

// Music.
Clip RenderMainMenuLullaby(const Recipe& recipe, Rng& rng);
Clip RenderEnding(const Recipe& recipe, Rng& rng);
Clip RenderTension(const Recipe& recipe, Rng& rng);
Clip RenderHorrorBed(const Recipe& recipe, Rng& rng);

}  // namespace SoundSynth
