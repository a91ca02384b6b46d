#pragma once
// The one seeded random generator of the game, so headless runs repeat exactly.

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // An integer in [min, maxExclusive).
    static int Range(int min, int maxExclusive);
    // A float in [min, max].
    static float Range(float min, float max);
    static float Value();  // [0, 1]
    static std::mt19937_64& Generator();
};

}  // namespace Engine
