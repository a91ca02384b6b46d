#pragma once
// The render module's frame work. Once per frame, in the runtime's render step (after every
// update, late update and the UI's layout), it
//  - works out which mesh renderers are inside the view of any enabled camera and tells the
//    enabled components of each object whose answer changed OnBecameVisible or
//    OnBecameInvisible (switched-off components hear nothing); this runs with or without a
//    window, so headless runs and tests see the same triggers a player would;
//  - with a renderer attached, describes the frame from the scene — the main camera (its
//    field of view from the camera rig while the rig drives it), every enabled mesh renderer
//    its camera's culling mask lets through, the lights, the ambient light and fog of the
//    RenderSettings, the profile of the winning PostProcessVolume, the "_Brightness" of the
//    brightness material, the CameraEffect on the main camera, and the UI's quads — and has
//    the renderer draw it into the window's back buffer at the application's screen size.
//
// With a renderer attached it is also the UI's texture source: sprites and the pages of the
// glyph atlas are uploaded the first time a frame draws them and again when their version
// moves; textures of sprites that have gone are given back.
//
// GL resources (textures, effect programs, temporary targets) are made only while a renderer
// is attached, with its context current. Detach (SetRenderer(nullptr)) before the context
// goes; that frees them.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiDrawList.h"

namespace Engine {

class GlRenderer;
class FullScreenEffect;
class MaterialAsset;
class MeshRenderer;
class ModelUploads;
class RenderTargetPool;
struct LifeBlock;

class RenderSystem final : public Subsystem, public UiTextureSource {
public:
    // The resource read for "_Brightness" when no RenderSettings names a material.
    static constexpr const char* DefaultBrightnessMaterial = "Materials/Brightness";
    static constexpr const char* BrightnessParameter = "_Brightness";

    // The runtime's render system, or none.
    static RenderSystem* Instance();

    explicit RenderSystem(Runtime& runtime, GlRenderer* renderer = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Attaches the window's renderer (its context current), or detaches with nullptr, which
    // frees every GL resource this system made.
    void SetRenderer(GlRenderer* renderer);
    GlRenderer* Renderer() const { return renderer_; }

    void OnFrameBegin() override;
    void OnRender() override;

    // Visibility now, as the render step does it (tools and tests between frames).
    void UpdateVisibility();
    // Describes the frame now into Frame(), as the render step does with a renderer; works
    // without one too (no texture or effect is made then).
    const FrameDesc& BuildFrame();
    // The last frame described.
    const FrameDesc& Frame() const { return frame_; }
    // Frames handed to the renderer.
    int FramesDrawn() const { return framesDrawn_; }
    // Skinned models bend with their joints (the default). Off, they are drawn rigid in their
    // bind pose and no joint table is worked out: how the frame benchmark weighs skinning.
    void SetSkinning(bool on) { skinning_ = on; }
    bool Skinning() const { return skinning_; }
    // The temporary targets camera effects draw through; none until one ran.
    const RenderTargetPool* EffectPool() const { return effectPool_.get(); }

    // UiTextureSource
    uint32_t SpriteTexture(const Sprite& sprite) override;
    uint32_t GlyphPageTexture(GlyphAtlas& atlas, int page) override;

private:
    struct SpriteEntry {
        uint32_t id = 0;
        uint64_t version = 0;
        std::shared_ptr<LifeBlock> life;
    };
    struct PageEntry {
        uint32_t id = 0;
        uint64_t version = 0;
    };
    struct EffectEntry {
        std::shared_ptr<LifeBlock> life;
        std::unique_ptr<FullScreenEffect> effect;  // none: its passes could not be had
    };

    void Deliver(MeshRenderer& renderer, bool visible);
    float BrightnessNow();
    FullScreenEffect* EffectFor(const MaterialAsset& material);
    void ReleaseGpu();
    void ForgetGoneSprites();
    int ViewportWidth() const;
    int ViewportHeight() const;

    Runtime& runtime_;
    GlRenderer* renderer_ = nullptr;
    FrameDesc frame_;
    int framesDrawn_ = 0;
    std::vector<Ref<MeshRenderer>> visible_;
    std::shared_ptr<MaterialAsset> defaultBrightness_;
    bool lookedForBrightness_ = false;
    bool skinning_ = true;
    std::unique_ptr<RenderTargetPool> effectPool_;
    std::unique_ptr<ModelUploads> models_;
    std::map<const MaterialAsset*, EffectEntry> effects_;
    std::unordered_map<const Sprite*, SpriteEntry> sprites_;
    std::map<std::pair<const GlyphAtlas*, int>, PageEntry> pages_;
};

// Adds the render system to a runtime once; a later call returns the same one, attaching
// `renderer` to it when one is given (the window program attaches its renderer to the
// system the game's assembly added headless).
RenderSystem& AddRender(Runtime& runtime, GlRenderer* rendererOrNull);

}  // namespace Engine
