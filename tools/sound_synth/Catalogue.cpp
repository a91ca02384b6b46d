/*
 * Holds the table of sounds and turns it into files. The table is built once, on the first call of
 * Catalogue(), and is shared from then on: lookups and written-clip records point straight into
 * it. RenderClip runs a recipe's render function with a generator seeded from the recipe's name,
 * then passes the result to the one-shot or the loop finisher. WriteSoundSet does this for each
 * recipe in table order and ends with the manifest.
 */
#include "sound_synth/Catalogue.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "sound_synth/Generators.h"
#include "sound_synth/Mastering.h"
#include "sound_synth/Wav.h"

namespace SoundSynth {

namespace {

// Reaches the loops only. One-shots take their rate from the default in Recipe, so changing the
// effects' rate means changing both.
constexpr int EffectRate = 22050;
constexpr int MusicRate = 44100;

// Leaves playback, sample rate and fadeIn at Recipe's defaults; a caller that needs another value
// sets it on the returned recipe, as the voice blips do with fadeIn.
Recipe OneShot(std::string name, std::string purpose, double seconds, double fadeOut,
               std::function<Clip(const Recipe&, Rng&)> render, bool stereo = false) {
    Recipe recipe;
    recipe.name = std::move(name);
    recipe.purpose = std::move(purpose);
    recipe.seconds = seconds;
    recipe.fadeOut = fadeOut;
    recipe.stereo = stereo;
    recipe.render = std::move(render);
    return recipe;
}

// Sets no fades, because RenderClip reads them only for one-shots. The render function has to
// cover preroll, turn and crossfade together: SFX/Forest renders 1 + 24 + 1.5 = 26.5 seconds for a
// 24 second loop.
Recipe Loop(std::string name, std::string purpose, int rate, bool stereo, double seconds,
            double preroll, double crossfade, std::function<Clip(const Recipe&, Rng&)> render) {
    Recipe recipe;
    recipe.name = std::move(name);
    recipe.purpose = std::move(purpose);
    recipe.playback = Playback::Loop;
    recipe.sampleRate = rate;
    recipe.stereo = stereo;
    recipe.seconds = seconds;
    recipe.preroll = preroll;
    recipe.crossfade = crossfade;
    recipe.render = std::move(render);
    return recipe;
}

// A name is at once lookup key, file path and random seed. Two equal names would write to the same
// file and FindRecipe would return only the first; renaming a sound changes its random draws. The
// order here is the order of rendering and of the manifest lines.
std::vector<Recipe> BuildCatalogue() {
    // A loop with a pulse needs a length of whole beats: the heartbeat's 5 * 60 / 72 = 4.167
    // seconds holds exactly five beats at 72 a minute, which is 91875 frames at 22050.
    std::vector<Recipe> recipes = {
        // Effects the story and the menus play by name.
        OneShot("SFX/Click", "menu click on a pointer press, main menu and mode selection", 0.12,
                0.02, RenderClick),
        OneShot("SFX/Tape", "cassette pressed in and its motor whirring as gameplay begins", 2.4,
                0.15, RenderTape),
        OneShot("SFX/Noise", "radio static and whistles at the start of each tuning", 2.8, 0.4,
                RenderRadioNoise),
        Loop("SFX/Forest", "radio channel one: a night forest through the radio", EffectRate, false,
             24.0, 1.0, 1.5, RenderRadioForest),
        Loop("SFX/Wave", "radio channel two: waves on a shore through the radio", EffectRate, false,
             24.0, 1.0, 1.5, RenderRadioWaves),
        Loop("SFX/WindCloset", "radio channel three: wind howling through a closet", EffectRate,
             false, 24.0, 1.0, 1.5, RenderRadioWind),
        OneShot("SFX/HandNoise", "the spell read: a swelling rush, rising tones and whispers", 3.2,
                0.3, RenderHandNoise, true),
        OneShot("SFX/Hand", "the hand lunging and seizing the boy", 1.6, 0.3, RenderHandGrab, true),
        OneShot("SFX/Fall", "a body falling onto the wooden floor", 1.8, 0.3, RenderFall),
        Loop("SFX/Horror4", "horror music bed under one line of the last chapter", MusicRate, true,
             28.0, 6.0, 1.5, RenderHorrorBed),
        // Effects for the house's doors, notes, items and scares.
        OneShot("SFX/DoorOpen", "a door's handle, latch and hinge as it opens", 1.5, 0.2,
                RenderDoorOpen),
        OneShot("SFX/DoorCreak", "a long, slow creak of a door swinging", 2.4, 0.2,
                RenderDoorCreak),
        OneShot("SFX/PaperRustle", "a note or the spell sheet picked up and unfolded", 1.0, 0.1,
                RenderPaperRustle),
        OneShot("SFX/PickUp", "an item taken in hand", 0.6, 0.1, RenderPickUp),
        OneShot("SFX/Stinger", "a horror hit for a scare", 5.0, 0.8, RenderStinger, true),
        OneShot("SFX/ClosetStuck", "a closet door rattling and refusing to open", 2.0, 0.2,
                RenderClosetStuck),
        OneShot("SFX/Stove", "the stove's igniter clicks, the gas catching and burning", 3.4, 0.6,
                RenderStove),
        Loop("SFX/Heartbeat", "a heartbeat at 72 a minute, for fear", EffectRate, false,
             5.0 * 60.0 / 72.0, 1.0, 0.1, RenderHeartbeat),
        // Beds under the scenes.
        Loop("Ambience/HouseNight", "the house at night: room tone, the hall clock, distant wind",
             EffectRate, true, 30.0, 2.0, 2.0, RenderHouseNight),
        Loop("Ambience/Forest", "night forest: wind in the trees, crickets, an owl now and then",
             EffectRate, true, 30.0, 2.0, 2.0, RenderForestNight),
        Loop("Ambience/Void", "the void beyond the closets: a low drone", EffectRate, true, 30.0,
             3.0, 2.0, RenderVoid),
        Loop("Ambience/Rain", "rain on the roof and garden, a gutter dripping, far thunder",
             EffectRate, true, 30.0, 2.0, 2.0, RenderRain),
        // Music.
        Loop("Music/MainMenu", "main menu and gallery: a slow, eerie music-box lullaby", MusicRate,
             true, 30.0, 8.0, 1.0, RenderMainMenuLullaby),
        Loop("Music/Ending", "the ending: bells and strings at rest", MusicRate, true, 32.0, 8.0,
             1.0, RenderEnding),
        Loop("Music/Tension", "chases and danger: pulsing low strings", MusicRate, true, 24.0, 4.0,
             1.0, RenderTension),
    };
    // A voice blip per typed character; three syllables per speaker so a line does not
    // sound like one repeated beep.
    for (const std::string_view label : VoiceLabels()) {
        // Variants count from 0 for the renderer and from 1 in the resource name, so variant 0 of
        // a label becomes "Voice/<label>1".
        for (int variant = 0; variant < 3; ++variant) {
            Recipe recipe = OneShot("Voice/" + std::string(label) + std::to_string(variant + 1),
                                    "dialogue voice blip of " + std::string(label),
                                    VoiceBlipSeconds(label, variant), 0.012,
                                    [label, variant](const Recipe& r, Rng& rng) {
                                        // Runs long after this loop has ended. The label is
                                        // captured as a view, so the text behind it must live as
                                        // long as the catalogue does.
                                        return RenderVoiceBlip(label, variant, r, rng);
                                    });
            // Has to be set before the recipe is moved into the list on the next line.
            recipe.fadeIn = 0.003;
            recipes.push_back(std::move(recipe));
        }
    }
    for (int variant = 0; variant < 5; ++variant) {
        recipes.push_back(OneShot(
            "Footstep/Barefoot" + std::to_string(variant + 1),
            "a child's bare footstep on the wooden floor", 0.32, 0.05,
            [variant](const Recipe& r, Rng& rng) { return RenderFootstep(variant, r, rng); }));
    }
    return recipes;
}

}  // namespace

// A one-shot ignores preroll and crossfade even if they are set. Ambience/HouseNight comes to 2 +
// 30 + 2 = 34 seconds, or 749700 frames at 22050.
double Recipe::RenderSeconds() const {
    return playback == Playback::Loop ? preroll + seconds + crossfade : seconds;
}

// The local static is filled on the first call and is const afterwards, so pointers to its recipes
// stay good until the program exits.
const std::vector<Recipe>& Catalogue() {
    static const std::vector<Recipe> recipes = BuildCatalogue();
    return recipes;
}

// Compares the whole name, case included and without the "Sounds/" prefix; gives nullptr when
// nothing matches.
const Recipe* FindRecipe(std::string_view name) {
    for (const Recipe& recipe : Catalogue()) {
        if (recipe.name == name) return &recipe;
    }
    return nullptr;
}

// Each call starts a fresh generator, so a clip does not depend on which others were rendered
// before it.
Clip RenderClip(const Recipe& recipe) {
    Rng rng(Rng::SeedFromName(recipe.name));
    Clip rendered = recipe.render(recipe, rng);
    if (recipe.playback == Playback::Once) {
        return FinishOneShot(std::move(rendered), recipe.fadeIn, recipe.fadeOut);
    }
    // The three spans lie end to end in the render. With a preroll of 2, a turn of 30 and a
    // crossfade of 2 seconds at 22050, the turn starts at frame 44100, lasts 661500 and is
    // followed by 44100 frames for the blend.
    const std::size_t start = FramesOf(recipe.preroll, recipe.sampleRate);
    const std::size_t length = FramesOf(recipe.seconds, recipe.sampleRate);
    const std::size_t crossfade = FramesOf(recipe.crossfade, recipe.sampleRate);
    // Catches a render function that sized its buffer by seconds instead of RenderFrames(). It is
    // a logic_error because the recipe is at fault, not the disk.
    if (rendered.Frames() < start + length + crossfade) {
        throw std::logic_error("loop " + recipe.name + " rendered too short to cut");
    }
    return FinishLoop(rendered, start, length, crossfade);
}

// The first failure ends the run by exception; clips written before it stay on disk.
std::vector<WrittenClip> WriteSoundSet(const std::filesystem::path& resourcesDir) {
    std::vector<WrittenClip> written;
    for (const Recipe& recipe : Catalogue()) {
        const Clip clip = RenderClip(recipe);
        const std::filesystem::path relative = recipe.ResourcePath() + ".wav";
        const std::filesystem::path file = resourcesDir / relative;
        // The name carries its own subfolder, such as SFX or Music, which may not exist yet; an
        // existing folder is no error.
        std::filesystem::create_directories(file.parent_path());
        if (!WriteWav(file, clip)) throw std::runtime_error("cannot write " + file.string());
        // The pointer refers to the catalogue's own recipe, which is why the loop takes
        // references: a pointer to a copy would dangle after this pass.
        written.push_back({&recipe, relative, clip.Frames()});
    }
    // The manifest goes last: the build takes its presence as proof the set is complete.
    const std::filesystem::path manifest = resourcesDir / "Sounds" / "manifest.txt";
    // The Sounds folder exists by now, created above as a parent of the clips.
    std::ofstream out(manifest, std::ios::trunc);
    out << "# Generated sounds: file, once or loop, sample rate, channels, seconds, purpose\n";
    for (const WrittenClip& clip : written) out << ManifestLine(clip) << '\n';
    if (!out) throw std::runtime_error("cannot write " + manifest.string());
    return written;
}

// A Click clip of 2646 frames gives "Sounds/SFX/Click.wav once 22050 1 0.120 " and then the
// purpose. The seconds come from the frames written, not from the recipe. The purpose stands last
// because it contains spaces, and generic_string keeps forward slashes on every platform.
std::string ManifestLine(const WrittenClip& clip) {
    const Recipe& recipe = *clip.recipe;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d %d %.3f", recipe.sampleRate, recipe.stereo ? 2 : 1,
                  static_cast<double>(clip.frames) / recipe.sampleRate);
    return clip.file.generic_string() + (recipe.playback == Playback::Loop ? " loop " : " once ") +
           numbers + " " + recipe.purpose;
}

}  // namespace SoundSynth
