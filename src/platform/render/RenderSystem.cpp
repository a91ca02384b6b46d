/*
 * Turns the scene into one FrameDesc per frame and has the attached renderer draw it. OnRender
 * first settles which mesh renderers are in view and tells their objects, then describes the
 * frame, draws it and gives back textures of dead sprites. The UI calls in through SpriteTexture
 * and GlyphPageTexture to swap its images for texture ids. Textures, effects and model uploads are
 * made on first need and cached against the current renderer, so they must be released before
 * renderer_ changes. Without a renderer only the visibility step runs each frame.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraEffect.h"
#include "platform/render/Frustum.h"
#include "platform/render/FullScreenEffect.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelUploads.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTargetPool.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

namespace Engine {
namespace {

// One pointer for the whole process: the system built last wins, and an earlier one does not come
// back when that one goes.
RenderSystem* current = nullptr;

// Copies a quad from the UI's draw list type to the renderer's. Rotation keeps its default of 0,
// and the clip rect is copied even when `clipped` is false, where it has no effect.
UiQuad ToQuad(const UiDrawQuad& q) {
    UiQuad out;
    out.rect = {q.rect.x, q.rect.y, q.rect.width, q.rect.height};
    out.uv = q.uv;
    out.color = q.color;
    out.textureId = q.textureId;
    out.clipped = q.clipped;
    out.clip = {q.clip.x, q.clip.y, q.clip.width, q.clip.height};
    return out;
}

}  // namespace

RenderSystem* RenderSystem::Instance() {
    return current;
}

RenderSystem::RenderSystem(Runtime& runtime, GlRenderer* renderer) : runtime_(runtime) {
    current = this;
    // Goes through SetRenderer, not a plain assignment, so the UI's texture source is set too.
    // With nullptr it returns at once, since renderer_ starts out null.
    SetRenderer(renderer);
}

RenderSystem::~RenderSystem() {
    // Still attached: the owner kept the context to the end (tests do), so it is current.
    if (renderer_) ReleaseGpu();
    // Destroying an older system must not clear the pointer to a newer one.
    if (current == this) current = nullptr;
}

void RenderSystem::SetRenderer(GlRenderer* renderer) {
    // Attaching the same renderer again keeps the caches, so nothing is uploaded twice.
    if (renderer == renderer_) return;
    // Must run while renderer_ still points to the old renderer, which issued the ids being given
    // back.
    if (renderer_) ReleaseGpu();
    renderer_ = renderer;
    if (auto* ui = runtime_.GetSubsystem<UiSystem>())
        ui->SetTextureSource(renderer_ ? this : nullptr);
}

// Needs renderer_ to be set. The default brightness material stays, as it is ordinary data with no
// tie to the renderer.
void RenderSystem::ReleaseGpu() {
    models_.reset();
    // Effects go before the pool, because each was built with a reference to it.
    effects_.clear();
    effectPool_.reset();
    for (auto& [sprite, entry] : sprites_) renderer_->UnregisterTexture(entry.id);
    for (auto& [key, entry] : pages_) renderer_->UnregisterTexture(entry.id);
    sprites_.clear();
    pages_.clear();
}

void RenderSystem::OnFrameBegin() {
    // The UI may have been added after this system; it draws with our textures from then on.
    if (renderer_)
        if (auto* ui = runtime_.GetSubsystem<UiSystem>()) ui->SetTextureSource(this);
}

void RenderSystem::OnRender() {
    // Runs before the frame is described, so an object that a listener hides on this call is
    // already missing from the picture drawn next.
    UpdateVisibility();
    if (!renderer_) return;
    BuildFrame();
    renderer_->Render(frame_, ViewportWidth(), ViewportHeight());
    ++framesDrawn_;
    // Comes after drawing, because the frame just drawn may still name the ids released here.
    ForgetGoneSprites();
}

int RenderSystem::ViewportWidth() const {
    // At least 1, so the aspect ratio never divides by zero: a window reported as 0 by 0 counts as
    // 1 by 1.
    return std::max(1, runtime_.Services().ScreenWidth());
}

int RenderSystem::ViewportHeight() const {
    return std::max(1, runtime_.Services().ScreenHeight());
}

// ---------------------------------------------------------------- visibility

void RenderSystem::UpdateVisibility() {
    const float aspect = float(ViewportWidth()) / float(ViewportHeight());
    struct View {
        const Camera* camera;
        Frustum frustum;
    };
    // Frustums are worked out once per camera here, not again for each renderer tested below.
    std::vector<View> views;
    for (const Camera* c : Camera::Enabled())
        views.push_back({c, Frustum::FromViewProjection(c->Describe(aspect).ViewProjection())});

    // Held as Refs because listeners may destroy renderers before their turn comes.
    std::vector<std::pair<Ref<MeshRenderer>, bool>> changes;
    std::vector<Ref<MeshRenderer>> nowVisible;
    for (MeshRenderer* r : MeshRenderer::Enabled()) {
        // Objects without a listener skip the bounds and frustum work and keep their old flag.
        if (!r->Owner().HearsVisibility()) continue;
        bool inView = false;
        if (!views.empty()) {
            const Aabb bounds = r->WorldBounds();
            const int layer = r->Owner().layer;
            for (const View& v : views) {
                // One camera that sees the layer and whose frustum meets the bounds is enough.
                // With no enabled camera, nothing is in view.
                if (v.camera->SeesLayer(layer) && v.frustum.Intersects(bounds)) {
                    inView = true;
                    break;
                }
            }
        }
        if (inView) nowVisible.emplace_back(r);
        if (inView != r->visible_) changes.emplace_back(r, inView);
    }
    // Renderers switched off or hidden since the last frame are no longer seen.
    for (const Ref<MeshRenderer>& ref : visible_) {
        MeshRenderer* r = ref.Get();
        if (r && r->visible_ && !r->IsActiveAndEnabled()) changes.emplace_back(ref, false);
    }
    visible_ = std::move(nowVisible);

    // Told only after every answer is in, so a listener that hides or moves things changes
    // the next frame's answers, not this one's.
    for (auto& [ref, visible] : changes) {
        if (MeshRenderer* r = ref.Get()) {
            // Set before delivering, since a listener may destroy the renderer and it must not be
            // touched afterwards.
            r->visible_ = visible;
            Deliver(*r, visible);
        }
    }
}

void RenderSystem::Deliver(MeshRenderer& renderer, bool visible) {
    // A snapshot, because a listener may add or remove components and upset a loop over the live
    // list. A component switched on by an earlier listener is not in it and hears nothing this
    // time.
    std::vector<Ref<Component>> targets;
    for (const auto& c : renderer.Owner().Components())
        if (c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    const char* what = visible ? "OnBecameVisible" : "OnBecameInvisible";
    for (const Ref<Component>& target : targets) {
        Component* c = target.Get();
        // An earlier listener may have switched this one off.
        if (!c || !c->IsActiveAndEnabled()) continue;
        Runtime::Guard(c, what, [c, visible] {
            if (visible)
                c->OnBecameVisible();
            else
                c->OnBecameInvisible();
        });
    }
}

// ---------------------------------------------------------------- the frame

const FrameDesc& RenderSystem::BuildFrame() {
    FrameDesc& f = frame_;
    const int width = ViewportWidth(), height = ViewportHeight();
    const float aspect = float(width) / float(height);
    // Clearing a vector keeps its memory, so a steady scene soon stops allocating here. The
    // description is reused, so every field must be set again on each call, or last frame's value
    // would linger.
    f.items.clear();
    f.lights.clear();
    f.ui.clear();
    f.time = static_cast<float>(runtime_.TimeData().realTime);

    Camera* camera = Camera::Main();
    if (camera) {
        f.camera = camera->Describe(aspect);
    } else {
        f.camera = CameraDesc{};
        f.camera.aspect = aspect;
        f.camera.clearColor = {0, 0, 0, 1};
    }

    // Without a main camera no meshes are listed, but lights, fog and UI still are, so menus can
    // draw over the black background.
    if (camera) {
        for (const MeshRenderer* r : MeshRenderer::Enabled()) {
            // Only the layer mask filters here. Objects outside the frustum stay in the list, as
            // they may still cast shadows into view.
            if (!camera->SeesLayer(r->Owner().layer)) continue;
            if (r->Model()) {
                // Models exist only as GPU copies; with no renderer there is nothing to name.
                if (!renderer_) continue;
                if (!models_) models_ = std::make_unique<ModelUploads>(*renderer_);
                // Appends the model's own items to the list, so the single built-in mesh item
                // below is skipped.
                models_->Describe(*r, f.items, skinning_);
                continue;
            }
            DrawItem item;
            item.mesh = r->mesh;
            item.model = r->GetTransform().LocalToWorld();
            item.material = r->EffectiveMaterial();
            item.castShadows = r->castShadows;
            item.receiveShadows = r->receiveShadows;
            f.items.push_back(std::move(item));
        }
    }
    for (const Light* l : Light::Enabled()) f.lights.push_back(l->Describe());

    const RenderSettings* settings = RenderSettings::Active();
    // The fallback is read from a default FrameDesc, so the default ambient colour is kept in one
    // place.
    f.ambientColor = settings ? Vec3(settings->ambientColor) : FrameDesc{}.ambientColor;
    f.fog = settings ? settings->Fog() : FogDesc{};

    const PostProcessVolume* volume = PostProcessVolume::Active();
    // A winning volume without a profile counts as no volume, and the reset clears what an earlier
    // frame left.
    if (volume && volume->Profile())
        f.post = volume->Profile()->profile;
    else
        f.post.reset();

    f.brightness = BrightnessNow();

    f.cameraEffect = nullptr;
    if (camera && renderer_) {
        const CameraEffect* effect = camera->GetComponent<CameraEffect>();
        if (effect && effect->IsActiveAndEnabled() && effect->material &&
            effect->material->HasPasses()) {
            // A null result means the effect could not be built; the frame is then drawn without
            // it.
            if (FullScreenEffect* fx = EffectFor(*effect->material)) {
                // Parameters are passed on every frame, so a value changed on the material shows
                // without rebuilding the effect.
                for (const auto& [name, value] : effect->material->surface.floats)
                    fx->SetFloat(name, value);
                // Borrowed: effects_ keeps ownership.
                f.cameraEffect = fx;
            }
        }
    }

    if (const UiSystem* ui = runtime_.GetSubsystem<UiSystem>()) {
        const auto& quads = ui->DrawList().quads;
        f.ui.reserve(quads.size());
        // Order is kept, because later quads are drawn over earlier ones.
        for (const UiDrawQuad& q : quads) f.ui.push_back(ToQuad(q));
    }
    return f;
}

// Takes the value from the settings' material, else from the default resource, else 0. The default
// material is cached, but its value is read anew on each call, so changes to it show at once.
float RenderSystem::BrightnessNow() {
    const RenderSettings* settings = RenderSettings::Active();
    if (settings && settings->brightnessMaterial)
        return settings->brightnessMaterial->GetFloat(BrightnessParameter, 0);
    // A separate flag, because a null pointer could not tell "not looked yet" from "not there". A
    // missing resource is searched for once, not every frame.
    if (!lookedForBrightness_) {
        lookedForBrightness_ = true;
        // A game without the material simply has no brightness setting: no warning for it.
        if (Resources::Find(DefaultBrightnessMaterial, {".json"}))
            defaultBrightness_ = Resources::Load<MaterialAsset>(DefaultBrightnessMaterial);
    }
    return defaultBrightness_ ? defaultBrightness_->GetFloat(BrightnessParameter, 0) : 0;
}

FullScreenEffect* RenderSystem::EffectFor(const MaterialAsset& material) {
    auto it = effects_.find(&material);
    // The address alone is not enough, as a new material may sit where a freed one was. The entry
    // holds on to its life block, so that block's address cannot be reused and comparing the two
    // pointers is reliable.
    if (it != effects_.end() && it->second.life == material.Life()) return it->second.effect.get();

    EffectEntry entry;
    entry.life = material.Life();
    std::array<std::string, FullScreenEffect::PassCount> passes;
    std::string error;
    if (!material.PassSources(passes, error)) {
        Log::Error("camera effect: " + error);
    } else {
        // One pool serves all effects, so they can reuse each other's temporary targets.
        if (!effectPool_) effectPool_ = std::make_unique<RenderTargetPool>();
        try {
            entry.effect = std::make_unique<FullScreenEffect>(*effectPool_, passes);
        } catch (const std::exception& e) {
            Log::Error("camera effect '" + material.path + "': " + e.what());
        }
    }
    // Taken before the move: ownership passes to the map, but the effect itself stays at the same
    // address.
    FullScreenEffect* result = entry.effect.get();
    // Failures are stored too, with a null effect. The next call finds that entry and returns
    // null, so the error is logged once, not every frame.
    effects_[&material] = std::move(entry);
    return result;
}

// ---------------------------------------------------------------- UI textures

uint32_t RenderSystem::SpriteTexture(const Sprite& sprite) {
    // Id 0 draws as plain white. A sprite with too few bytes is refused because the upload would
    // read past its end: 16 by 16 needs 1024.
    if (!renderer_ || sprite.width <= 0 || sprite.height <= 0 ||
        sprite.rgba.size() < size_t(sprite.width) * size_t(sprite.height) * 4)
        return 0;
    SpriteEntry& e = sprites_[&sprite];
    if (e.id && e.life == sprite.Life()) {
        // Updating in place keeps the id, so quads that already name it stay valid.
        if (e.version != sprite.version) {
            renderer_->UpdateTexture(e.id, sprite.width, sprite.height, 4, sprite.rgba.data());
            e.version = sprite.version;
        }
        return e.id;
    }
    // A new sprite, or a new one where a freed one lived.
    if (e.id) renderer_->UnregisterTexture(e.id);
    e.id = renderer_->RegisterTexture(sprite.width, sprite.height, 4, sprite.rgba.data());
    e.version = sprite.version;
    e.life = sprite.Life();
    return e.id;
}

// Works like SpriteTexture, but a page is square with one byte per pixel: a side of 512 needs
// 262144 bytes.
uint32_t RenderSystem::GlyphPageTexture(GlyphAtlas& atlas, int page) {
    if (!renderer_ || page < 0 || page >= atlas.PageCount()) return 0;
    const int size = atlas.PageSize();
    const auto pixels = atlas.Pixels(page);
    if (pixels.size() < size_t(size) * size_t(size)) return 0;
    PageEntry& e = pages_[{&atlas, page}];
    const uint64_t version = atlas.PageVersion(page);
    if (!e.id) {
        e.id = renderer_->RegisterTexture(size, size, 1, pixels.data());
    } else if (e.version != version) {
        renderer_->UpdateTexture(e.id, size, size, 1, pixels.data());
    } else {
        return e.id;
    }
    // Reached only after an upload; an unchanged page has already returned above. The atlas is
    // told here that its page is on the GPU.
    e.version = version;
    atlas.MarkUploaded(page);
    return e.id;
}

void RenderSystem::ForgetGoneSprites() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        // The sprite may be gone, so the key is never followed. The shared life block outlives it
        // and still tells whether it is alive.
        if (!it->second.life || !it->second.life->alive) {
            renderer_->UnregisterTexture(it->second.id);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

RenderSystem& AddRender(Runtime& runtime, GlRenderer* rendererOrNull) {
    if (RenderSystem* existing = runtime.GetSubsystem<RenderSystem>()) {
        // A null argument leaves an attached renderer in place; detaching takes
        // SetRenderer(nullptr).
        if (rendererOrNull) existing->SetRenderer(rendererOrNull);
        return *existing;
    }
    return runtime.AddSubsystem<RenderSystem>(runtime, rendererOrNull);
}

}  // namespace Engine
