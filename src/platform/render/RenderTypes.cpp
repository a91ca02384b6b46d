/*
 * Does the arithmetic behind the frame description: repeatable light flicker, the camera's
 * projection and position, and fog falloff. Flicker blends hashed lattice values into smooth
 * noise, and out-of-range inputs are mostly clamped where they are used.
 */
#include "platform/render/RenderTypes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {

// Integer hash to [0, 1): the same lattice value every run, so flicker repeats exactly.
float Lattice(int64_t i) {
    uint64_t x = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    // The top 24 bits fit a float exactly, so the largest result stays just below 1.
    return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

float SmoothNoise(double t) {
    // floor, unlike a cast, rounds negative times down, which keeps f within 0 to 1.
    double cell = std::floor(t);
    float f = static_cast<float>(t - cell);
    // The slope is zero at both ends of a cell, so neighbouring cells join without a kink.
    float s = f * f * (3 - 2 * f);
    auto i = static_cast<int64_t>(cell);
    return Lattice(i) + (Lattice(i + 1) - Lattice(i)) * s;
}

}  // namespace

float Material::Float(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

float LightDesc::EffectiveIntensity(float time) const {
    float amount = std::clamp(flickerAmount, 0.0f, 1.0f);
    if (amount <= 0) return intensity;
    // Two octaves: a slow sag with a faster buzz on top, like a failing filament.
    double t = static_cast<double>(time) * flickerSpeed + flickerSeed * 37.17;
    // The weights sum to 1, so n stays within 0 to 1. Intensity 2, amount 0.5 and n 0.4 give 2 *
    // (1 - 0.2) = 1.6.
    float n = 0.65f * SmoothNoise(t) + 0.35f * SmoothNoise(t * 2.7 + 11.0);
    return intensity * (1 - amount * n);
}

glm::mat4 CameraDesc::Projection() const {
    float aspectSafe = aspect > 0 ? aspect : 1.0f;
    float nearSafe = std::max(nearPlane, 1e-4f);
    // Far must stay beyond near, or the projection divides by zero.
    float farSafe = std::max(farPlane, nearSafe * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspectSafe, nearSafe, farSafe);
}

glm::vec3 CameraDesc::Position() const {
    return glm::vec3(glm::inverse(view)[3]);
}

float FogDesc::Visibility(float distance) const {
    distance = std::max(distance, 0.0f);
    switch (mode) {
        case FogMode::None:
            return 1;
        case FogMode::Exponential:
            return std::exp(-density * distance);
        case FogMode::ExponentialSquared: {
            float d = density * distance;
            return std::exp(-d * d);
        }
        case FogMode::Linear:
            // Handles an empty or reversed range as a hard step, avoiding a division by zero. With
            // start 5 and end 50, distance 27.5 gives 0.5.
            if (end <= start) return distance < start ? 1.0f : 0.0f;
            return std::clamp((end - distance) / (end - start), 0.0f, 1.0f);
    }
    return 1;
}

}  // namespace Engine
