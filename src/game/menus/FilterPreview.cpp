#include "game/menus/FilterPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

namespace Dusklore {
namespace {

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The room before any filter, 0..1 per channel; u to the right, v down.
glm::vec3 Room(float u, float v) {
    // Wall above a floor line, both lit from the lamp on the left.
    glm::vec3 c = v < 0.72f ? glm::mix(glm::vec3(0.16f, 0.17f, 0.22f),
                                       glm::vec3(0.24f, 0.21f, 0.2f), v / 0.72f)
                            : glm::vec3(0.2f, 0.13f, 0.08f);
    // The window: moonlight through four panes.
    if (u > 0.62f && u < 0.86f && v > 0.16f && v < 0.52f) {
        bool bar = std::abs(u - 0.74f) < 0.008f || std::abs(v - 0.34f) < 0.012f;
        c = bar ? glm::vec3(0.08f, 0.07f, 0.07f)
                : glm::vec3(0.45f, 0.55f, 0.7f) * (1.1f - 0.6f * v);
    }
    // The dark doorway of a closet.
    if (u > 0.3f && u < 0.46f && v > 0.3f && v < 0.72f) c = glm::vec3(0.04f, 0.035f, 0.03f);
    // The lamp's warm glow.
    float d = std::hypot((u - 0.12f) * 1.78f, v - 0.45f);
    c += glm::vec3(0.9f, 0.6f, 0.3f) * (0.55f * std::exp(-d * d * 14.0f));
    return c;
}

float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

}  // namespace

std::shared_ptr<Engine::Sprite> MakeFilterPreview(const Engine::PostProfileAsset* asset) {
    const Engine::PostProfile look = asset ? asset->profile : Engine::PostProfile{};
    const int w = kFilterPreviewWidth, h = kFilterPreviewHeight;
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->width = w;
    sprite->height = h;
    sprite->rgba.resize(static_cast<size_t>(w) * h * 4);
    const float fringe = look.chromaticAberration * 0.012f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            // Fringing reads red and blue a little apart, further out towards the edges.
            const float spread = fringe * (u - 0.5f) * 2;
            glm::vec3 c(Room(u + spread, v).r, Room(u, v).g, Room(u - spread, v).b);
            c *= std::exp2(look.exposure);
            c *= look.colorFilter;
            const float luma = glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
            c = glm::mix(glm::vec3(luma), c, look.saturation);
            c = (c - 0.5f) * look.contrast + 0.5f;
            const float r = std::hypot((u - 0.5f) * 2, (v - 0.5f) * 2) / std::sqrt(2.0f);
            c *= 1 - look.vignette * Smooth(0.35f, 1.0f, r);
            c += (Hash(x, y) - 0.5f) * look.grain * 0.25f;
            uint8_t* p = &sprite->rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    }
    return sprite;
}

}  // namespace Dusklore
