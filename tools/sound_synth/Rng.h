#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace SoundSynth {

// The one source of randomness of the sound generator: a PCG32 generator, so a seed always
// gives the same numbers on every machine and every build, and the generated sounds are
// byte-identical from build to build. Each clip seeds its own generator from its name, so
// adding or changing one clip never changes another.
class Rng {
public:
    explicit Rng(std::uint64_t seed, std::uint64_t stream = 0x2545F4914F6CDD1DULL)
        : increment((stream << 1U) | 1U) {
        NextU32();
        state += seed;
        NextU32();
    }

    std::uint32_t NextU32() {
        const std::uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
        const auto rotation = static_cast<std::uint32_t>(old >> 59U);
        return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
    }

    // Uniform in [0, 1).
    double Uniform() { return NextU32() * (1.0 / 4294967296.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform in [-1, 1).
    double Bipolar() { return 2.0 * Uniform() - 1.0; }
    // Uniform whole number in [lo, hi].
    int Int(int lo, int hi) {
        const auto span = static_cast<std::uint32_t>(hi - lo + 1);
        return lo + static_cast<int>(NextU32() % span);
    }
    bool Chance(double p) { return Uniform() < p; }
    // Roughly normal (sum of four uniforms), mean 0 and deviation 1; bounded, which keeps
    // jitter from ever producing a wild outlier.
    double Gauss() {
        return (Uniform() + Uniform() + Uniform() + Uniform() - 2.0) * 1.7320508075688772;
    }

    // A generator for a named part of a clip, independent of how many numbers this one
    // has already drawn.
    Rng Fork(std::uint64_t salt) const { return Rng(state ^ (salt * 0x9E3779B97F4A7C15ULL), salt); }

    static std::uint64_t SeedFromName(std::string_view name) {
        std::uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001B3ULL;
        }
        return hash;
    }

private:
    std::uint64_t state = 0;
    std::uint64_t increment;
};

}  // namespace SoundSynth
