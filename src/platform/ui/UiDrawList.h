#pragma once
// What the UI hands the renderer each frame: quads in drawing order (later ones on top), in
// screen pixels with the origin at the bottom-left. The UI never talks to the GPU; a texture
// is named by what it shows (a sprite, a page of the glyph atlas) and, when a texture source
// is set, also by the renderer's own id, so the renderer only copies the quads across.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/ScreenRect.h"

namespace Engine {

class Component;
class GlyphAtlas;
class Sprite;

enum class UiTextureKind : uint8_t { White, Sprite, GlyphPage };

struct UiTexture {
    UiTextureKind kind = UiTextureKind::White;
    const Sprite* sprite = nullptr;  // Sprite: the picture, alive while its image holds it
    GlyphAtlas* atlas = nullptr;     // GlyphPage: the atlas and its page (coverage only)
    int page = 0;
    bool operator==(const UiTexture&) const = default;
};

struct UiDrawQuad {
    ScreenRect rect;
    // Region of the texture, 0..1 from its top row: (u0, v0) shows at the rect's top-left
    // corner and (u1, v1) at its bottom-right.
    Vec4 uv{0, 0, 1, 1};
    Color color{1, 1, 1, 1};  // straight alpha, already faded by the groups above
    UiTexture texture;
    uint32_t textureId = 0;  // the renderer's texture from the texture source; 0 plain white
    bool clipped = false;    // pixels outside `clip` are not drawn (scroll views)
    ScreenRect clip;
    const Component* source = nullptr;  // the graphic that made the quad
};

struct UiDrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<UiDrawQuad> quads;
};

// The renderer's side of the textures: called while the frame's draw list is built, once per
// texture per frame, so an implementation can upload on first use and re-upload what changed
// (a sprite's `version`, an atlas page's PageVersion).
class UiTextureSource {
public:
    virtual ~UiTextureSource() = default;
    // The renderer's texture for a sprite; 0 draws the quad plain.
    virtual uint32_t SpriteTexture(const Sprite& sprite) = 0;
    // The renderer's texture for one page of a glyph atlas (one coverage channel).
    virtual uint32_t GlyphPageTexture(GlyphAtlas& atlas, int page) = 0;
};

}  // namespace Engine
