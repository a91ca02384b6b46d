#pragma once
// The surface textures of the house, drawn on the CPU when the renderer starts, so the
// game ships no image files for them. Every texture tiles seamlessly and comes out the
// same on every run. Wood, bark and grass carry their own colour; wallpaper, fabric,
// carpet, tiles and noise are light and nearly neutral so the material colour tints them.

#include "platform/render/PixelImage.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class ProceduralTexture {
public:
    // `size` is the edge in pixels, a power of two (64 and up). None gives plain white.
    static PixelImage Generate(TextureKind kind, int size);
};

}  // namespace Engine
