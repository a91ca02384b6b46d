#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sound_synth/Dsp.h"
#include "sound_synth/Rng.h"

// The list of every sound the game ships, each with the recipe that makes it, and the
// writer that turns the list into WAV files and a manifest under a resources folder.
namespace SoundSynth {

enum class Playback { Once, Loop };

// How one clip is made and what it is for.
struct Recipe {
    std::string name;  // resource name below "Sounds/", without extension: "SFX/Click"
    std::string purpose;
    Playback playback = Playback::Once;
    int sampleRate = 22050;
    bool stereo = false;
    double seconds = 1.0;    // a one-shot's length, or one turn of a loop
    double preroll = 0.0;    // loops: rendered before the cut, so tails are already ringing
    double crossfade = 0.0;  // loops: blended over the wrap
    double fadeIn = 0.002;   // one-shots
    double fadeOut = 0.015;  // one-shots
    std::function<Clip(const Recipe&, Rng&)> render;

    // What the render function has to produce: a loop needs its preroll and crossfade too.
    double RenderSeconds() const;
    std::size_t RenderFrames() const { return FramesOf(RenderSeconds(), sampleRate); }
    // A clip of RenderFrames() frames, silent, in this recipe's format.
    Clip Blank() const { return Clip(sampleRate, RenderFrames(), stereo); }
    std::string ResourcePath() const { return "Sounds/" + name; }
};

const std::vector<Recipe>& Catalogue();
const Recipe* FindRecipe(std::string_view name);

// Renders and finishes one clip; the same recipe always gives the same samples.
Clip RenderClip(const Recipe& recipe);

struct WrittenClip {
    const Recipe* recipe;
    std::filesystem::path file;  // relative to the resources folder
    std::size_t frames;
};

// Writes every clip as `resourcesDir`/Sounds/<name>.wav, then Sounds/manifest.txt, and
// returns what it wrote. Throws std::runtime_error when a file cannot be written.
std::vector<WrittenClip> WriteSoundSet(const std::filesystem::path& resourcesDir);

// One manifest line: file, loop or once, rate, channels, seconds.
std::string ManifestLine(const WrittenClip& clip);

}  // namespace SoundSynth
