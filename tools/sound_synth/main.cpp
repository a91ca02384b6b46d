// dusk_sound_synth OUTDIR: renders every sound of the game into OUTDIR/Sounds/ as WAV files
// with a manifest. Run by the build; the same sources always give the same bytes.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "sound_synth/Catalogue.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argc > 0 ? argv[0] : "dusk_sound_synth");
        return 2;
    }
    try {
        const auto begin = std::chrono::steady_clock::now();
        const auto written = SoundSynth::WriteSoundSet(std::filesystem::path(argv[1]));
        double audio = 0.0;
        for (const auto& clip : written) {
            audio += static_cast<double>(clip.frames) / clip.recipe->sampleRate;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        std::printf("dusk_sound_synth: %zu clips, %.1f s of sound, in %.2f s\n", written.size(),
                    audio, took.count());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dusk_sound_synth: %s\n", error.what());
        return 1;
    }
    return 0;
}
