/*
 * Draws all random numbers from one shared generator that starts from seed 1, so each result
 * depends on the seed and on every draw made before it.
 */
#include "platform/core/Random.h"

namespace Engine {
namespace {
std::mt19937_64& Engine64() {
    static std::mt19937_64 generator(1);
    return generator;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine64().seed(seed); }

std::mt19937_64& Random::Generator() { return Engine64(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Our own mapping, so runs repeat across standard libraries.
    uint64_t span = static_cast<uint64_t>(maxExclusive - min);
    return min + static_cast<int>(Engine64()() % span);
}

// The shift keeps 53 bits, which the factor 2^-53 scales below 1; rounding to float can still give
// exactly 1.
float Random::Value() { return static_cast<float>((Engine64()() >> 11) * (1.0 / 9007199254740992.0)); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace Engine
