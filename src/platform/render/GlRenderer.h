#pragma once
// Draws one FrameDesc with OpenGL 3.3 core: the lit, fogged scene into an HDR target, the
// camera's optional full-screen effect, the post pass (the filter profile and the
// brightness setting) into the window, and the UI quads on top. It keeps nothing of a frame
// but the picture it leaves in the window's back buffer; textures registered with it stay
// until unregistered or the renderer goes.
//
// Needs the GL context current for every call, from Init to destruction; the window that
// owns the context must outlive the renderer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/MeshBuilder.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

enum class TextureWrap { Clamp, Repeat, Mirror };

struct TextureOptions {
    bool repeat = false;   // wrap instead of clamping (tiling a picture over a wall)
    bool mipmaps = false;  // for pictures seen small and far in the scene
    // A model's sampler: texel by texel when enlarged or shrunk, the nearest mipmap only, and
    // a wrap per axis that wins over `repeat`.
    bool nearestMagnified = false, nearestMinified = false, nearestMipmap = false;
    std::optional<TextureWrap> wrapS, wrapT;
};

struct RenderStats {
    int itemsDrawn = 0;
    int itemsCulled = 0;  // outside the view
    int drawCalls = 0;
    int triangles = 0;        // handed to the scene pass (pieces of a cut surface each count)
    int shadowTriangles = 0;  // handed to the shadow pass
    int skinnedItems = 0;     // drawn items bent by their joints
    int lights = 0;           // point and spot lights given to the shader this frame
    int shadowCasters = 0;    // items drawn into the shadow map (0: no shadow pass)
    int uiQuads = 0;
    // The scene was graded as it was drawn, straight into the window, with no post pass
    // (no blended item in view, no camera effect, no lens effects, and a window with a
    // depth buffer).
    bool straightToWindow = false;
};

class GlRenderer {
public:
    static constexpr int MaxLightsPerItem = 8;  // point and spot lights on one draw item
    static constexpr int MaxFrameLights = 32;   // nearest to the camera first when there are more
    static constexpr int ProceduralTextureSize = 256;
    static constexpr int MaxJoints = 64;  // joint slots of one skinned draw

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds shaders, meshes and the procedural textures. Empty on success, else why not.
    std::string Init();
    bool Ready() const;

    // Draws the frame into the default framebuffer of `width` x `height` pixels (the
    // window's drawable size). The caller swaps buffers afterwards.
    void Render(const FrameDesc& frame, int width, int height);

    // `channels` 1 (coverage: white with that alpha, as text atlases are), 2 (grey and
    // alpha), 3 (RGB) or 4 (RGBA); rows from the top of the picture, tightly packed.
    // Returns 0 when the arguments make no texture. Quads and materials naming an id that
    // is not (or no longer) registered draw plain white.
    uint32_t RegisterTexture(int width, int height, int channels, const uint8_t* pixels,
                             TextureOptions options = {});
    // Replaces the pixels, and the size and channels if they differ. False for an unknown id.
    bool UpdateTexture(uint32_t id, int width, int height, int channels, const uint8_t* pixels);
    void UnregisterTexture(uint32_t id);

    // A mesh of a model, kept on the GPU until unregistered; draw items name it by id.
    // Indices must lie inside the vertices and joint slots below MaxJoints (the model
    // reader makes sure of both). Returns 0 when the data makes no mesh.
    uint32_t RegisterMesh(const MeshData& data);
    void UnregisterMesh(uint32_t id);

    // The last rendered frame from the back buffer, rows from the top. Call after Render
    // and before the window swaps (after a swap the back buffer's content is undefined).
    PixelImage ReadPixels() const;
    bool WritePng(const std::string& path) const;

    // Tags of the draw items that were inside the camera's view in the last frame.
    const std::vector<uint64_t>& VisibleTags() const;
    const RenderStats& Stats() const;
    // Round built-in meshes seen small, far in fog or only as a shadow are drawn from coarser
    // levels (MeshBuilder::DetailFor), so their outlines stray by under a pixel. Off draws
    // every one at full detail, for comparing pictures. On by default.
    void SetLevelOfDetail(bool on);
    // Whether the scene is drawn into a half-float target (else 8-bit, without headroom).
    bool HdrTarget() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
