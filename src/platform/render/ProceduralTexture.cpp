/*
 * Computes each surface texture pixel by pixel as a pure function of u and v. Generate picks one
 * shading function by kind, samples it at the pixel centres and stores the clamped result as
 * bytes. The shading functions build on hashed lattice noise whose cells wrap at the edges, and
 * their stripes, boards and threads come in whole numbers, which is what makes opposite edges
 * meet. Seeds are fixed constants, so there is no state to carry between calls.
 */
#include "platform/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace Engine {

namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Mixes the coordinates in unsigned arithmetic, where overflow wraps instead of being undefined.
// The low 24 bits fit a float exactly, so the result covers 0..1 with both ends possible.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Value noise with `px` by `py` lattice cells over u, v in 0..1, wrapping at the edges so
// the texture tiles.
float TileNoise2(float u, float v, int px, int py, int seed) {
    float x = u * px, y = v * py;
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Eases the blend so the slope is zero at each lattice point and the cells leave no visible
    // creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Wraps cell numbers into 0..px-1 and 0..py-1: with px 4, the right neighbour of cell 3 is
    // cell 0. Adding px before the second remainder keeps negative numbers in range too.
    auto at = [&](int cx, int cy) {
        return Hash(((cx % px) + px) % px, ((cy % py) + py) % py, seed);
    };
    float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

float TileNoise(float u, float v, int period, int seed) {
    return TileNoise2(u, v, period, period, seed);
}

// Each octave doubles the cell count, which stays whole and so still tiles, and halves the weight.
// Dividing by the summed weights (0.875 for three octaves) brings the result back to 0..1.
float Fbm(float u, float v, int period, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * TileNoise(u, v, period << o, seed + o * 101);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Noise with different cell counts across and down: streaks, fibres, grain.
float StretchedNoise(float u, float v, int periodU, int periodV, int seed) {
    return TileNoise2(u, v, periodU, periodV, seed);
}

// Rises from 0 at e0 to 1 at e1 with flat ends; e0 and e1 must differ or it divides by zero.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

glm::vec3 Wood(float u, float v) {
    // Boards: grain runs along u, each board its own shade, rings long and gently wavering.
    float boards = 4;
    float b = std::floor(v * boards);
    float bv = v * boards - b;
    int board = static_cast<int>(b);
    float wobble = StretchedNoise(u, v, 2, 8, 11 + board) * 1.2f + Fbm(u, v, 8, 2, 12) * 0.15f;
    float ring = std::fmod(bv * 3.0f + wobble * 1.5f + Hash(board, 0, 14) * 3, 1.0f);
    // Falls to 0 at both ends of the ring, which hides the jump where fmod wraps from 1 to 0.
    float band = Smooth(0.0f, 0.2f, ring) * (1 - Smooth(0.5f, 1.0f, ring));
    float fibre = StretchedNoise(u, v, 8, 128, 13);
    float seam = 1 - Smooth(0.0f, 0.04f, std::min(bv, 1 - bv));
    glm::vec3 dark(0.27f, 0.15f, 0.07f), light(0.52f, 0.33f, 0.17f);
    glm::vec3 c = glm::mix(dark, light, band * 0.7f + fibre * 0.3f);
    c *= 0.85f + 0.3f * Hash(board, 1, 15);
    return c * (1 - 0.6f * seam);
}

glm::vec3 Wallpaper(float u, float v) {
    // Vertical stripes, every other one carrying a damask-like ogee motif.
    float stripes = 4;
    float s = u * stripes;
    // The stripe count must be even, or two alike would meet where the texture repeats.
    int stripe = static_cast<int>(std::floor(s)) % 2;
    float su = s - std::floor(s);
    float base = stripe ? 0.80f : 0.72f;
    float edge = 1 - Smooth(0.0f, 0.03f, su) * (1 - Smooth(0.97f, 1.0f, su));
    float motif = 0;
    if (stripe) {
        float mu = (su - 0.5f) * 2;  // -1..1 across the stripe
        float mv = std::sin(v * kTwoPi * 4);
        float ogee = std::abs(mu) - 0.55f * (1 - std::abs(mv)) * std::cos(mu * 1.7f);
        motif = 1 - Smooth(-0.05f, 0.05f, ogee);
        // From v 0 to 1 the angle grows by 8 pi, four whole turns, so the curls join at the edge.
        float curl = std::sin((mu * 3 + v * 8) * kTwoPi * 0.5f);
        motif = std::max(motif * 0.8f, Smooth(0.92f, 1.0f, curl) * 0.4f);
    }
    float paper = Fbm(u, v, 16, 3, 21) * 0.08f;
    float value = base - motif * 0.18f - edge * 0.1f + paper;
    return glm::vec3(value * 1.02f, value, value * 0.94f);
}

glm::vec3 Fabric(float u, float v) {
    // Plain weave: warp and weft threads over and under in a checker.
    float threads = 32;
    float x = u * threads, y = v * threads;
    // An even thread count keeps the checker intact across the edges.
    bool warpOnTop = (static_cast<int>(std::floor(x)) + static_cast<int>(std::floor(y))) % 2 == 0;
    float across = warpOnTop ? x - std::floor(x) : y - std::floor(y);
    float along = warpOnTop ? y - std::floor(y) : x - std::floor(x);
    float thread =
        std::sin(across * glm::pi<float>()) * (0.75f + 0.25f * std::sin(along * 3.14159f));
    float slub = StretchedNoise(u, v, 8, 64, 31) * 0.15f;
    float value = 0.55f + 0.3f * thread + slub;
    return glm::vec3(value);
}

glm::vec3 Carpet(float u, float v) {
    float tufts = TileNoise(u, v, 128, 41);
    float fibres = TileNoise(u, v, 64, 42) * 0.5f + TileNoise(u, v, 256, 43) * 0.5f;
    float wear = Fbm(u, v, 4, 3, 44);
    float value = 0.5f + 0.25f * fibres + 0.15f * tufts - 0.15f * wear;
    return glm::vec3(value * 1.02f, value * 0.98f, value * 0.96f);
}

glm::vec3 Tiles(float u, float v) {
    float count = 4;
    float x = u * count, y = v * count;
    float fx = x - std::floor(x), fy = y - std::floor(y);
    // Measures the distance to the nearest edge on each axis; grout fades out over 4% of a tile.
    float grout = std::max(1 - Smooth(0.0f, 0.04f, std::min(fx, 1 - fx)),
                           1 - Smooth(0.0f, 0.04f, std::min(fy, 1 - fy)));
    float tone = Hash(static_cast<int>(x), static_cast<int>(y), 51) * 0.08f;
    float glaze = Fbm(u, v, 8, 3, 52) * 0.06f;
    float tile = 0.82f + tone + glaze;
    return glm::vec3(glm::mix(tile, 0.35f, grout));
}

glm::vec3 Bark(float u, float v) {
    // Deep vertical furrows that wander a little.
    float wander = Fbm(u, v, 4, 3, 61) * 0.8f;
    // The absolute sine repeats every pi, so u from 0 to 1 crosses ten ridges and tiles.
    float ridges = std::abs(std::sin((u * 10 + wander) * glm::pi<float>()));
    float cracks = StretchedNoise(u, v, 32, 4, 62);
    float value = Smooth(0.1f, 0.9f, ridges) * 0.7f + cracks * 0.3f;
    glm::vec3 deep(0.09f, 0.06f, 0.04f), top(0.36f, 0.28f, 0.20f);
    return glm::mix(deep, top, value);
}

glm::vec3 Grass(float u, float v) {
    // Cells are eight times narrower across than down, which draws the noise out into upright
    // blades.
    float blades = StretchedNoise(u, v, 128, 16, 71);
    float patches = Fbm(u, v, 4, 3, 72);
    float value = blades * 0.6f + patches * 0.4f;
    glm::vec3 dry(0.30f, 0.33f, 0.12f), lush(0.12f, 0.32f, 0.08f), dark(0.05f, 0.14f, 0.04f);
    glm::vec3 c = glm::mix(dark, lush, Smooth(0.2f, 0.7f, value));
    return glm::mix(c, dry, Smooth(0.6f, 0.9f, patches) * 0.5f);
}

glm::vec3 Noise(float u, float v) {
    return glm::vec3(0.25f + 0.75f * Fbm(u, v, 8, 5, 81));
}

}  // namespace

PixelImage ProceduralTexture::Generate(TextureKind kind, int size) {
    std::function<glm::vec3(float, float)> shade;
    switch (kind) {
        case TextureKind::None:
            shade = [](float, float) { return glm::vec3(1); };
            break;
        case TextureKind::Wood:
            shade = Wood;
            break;
        case TextureKind::Wallpaper:
            shade = Wallpaper;
            break;
        case TextureKind::Fabric:
            shade = Fabric;
            break;
        case TextureKind::Carpet:
            shade = Carpet;
            break;
        case TextureKind::Tiles:
            shade = Tiles;
            break;
        case TextureKind::Bark:
            shade = Bark;
            break;
        case TextureKind::Grass:
            shade = Grass;
            break;
        case TextureKind::Noise:
            shade = Noise;
            break;
    }
    PixelImage image;
    image.width = image.height = size;
    image.rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at centres keeps u and v strictly between 0 and 1: at size 64 they run from
            // 0.0078 to 0.9922.
            glm::vec3 c = glm::clamp(shade((x + 0.5f) / size, (y + 0.5f) / size), 0.0f, 1.0f);
            uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            p[3] = 255;
        }
    return image;
}

}  // namespace Engine
