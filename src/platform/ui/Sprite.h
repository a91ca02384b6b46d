#pragma once
// A picture an Image shows: RGBA pixels kept on the CPU, rows from the top, which the
// renderer uploads the first time a frame draws it (and again when `version` moves). Pictures
// come from files through the loader the renderer registers for them, or are made in code.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Resources.h"

namespace Engine {

class Sprite final : public Asset {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    // The part of the picture shown: (u0, v0) at the image's top-left, (u1, v1) at its
    // bottom-right, in 0..1 of the picture measured from its top row.
    Vec4 uv{0, 0, 1, 1};
    // Code that changes the pixels bumps this so the renderer uploads them again.
    uint64_t version = 0;
};

}  // namespace Engine
