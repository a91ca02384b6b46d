#pragma once
// Plain data that describes one frame to the renderer. The scene code fills a FrameDesc
// every frame; the renderer keeps nothing of it between frames except registered textures.
//
// Space. Everything in here is in the game's frame: Y up, Z forward, X right (left-handed).
//  - DrawItem::model maps the built-in mesh's local space to the world.
//  - CameraDesc::view maps the world to camera space, where the camera sits at the origin,
//    looks along +Z, with +Y up and +X to the right; glm::lookAtLH(eye, target, up) builds
//    exactly that. The renderer makes the projection itself (glm::perspectiveLH_NO), so
//    the pipeline never flips handedness and front faces are the ones wound clockwise on
//    screen (see MeshBuilder.h).
//  - LightDesc positions and directions are world positions and world directions.
//  - Screen space (UiQuad) is in framebuffer pixels with the origin at the bottom-left
//    and y up, the same space the window reports pointer and touch positions in.
//
// Colours. Material, light, ambient, fog and clear colours are authored as a colour picker
// shows them (sRGB); the renderer linearises them before lighting. UiQuad colours are
// applied to the final image as given.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class FullScreenEffect;

// The built-in meshes, all centred on the origin of their local space:
//  Box 1x1x1; Plane 1x1 in XZ facing +Y; Quad 1x1 in XY facing -Z (towards a camera
//  that looks along +Z); Sphere diameter 1; Cylinder diameter 1, height 2 along Y;
//  Capsule diameter 1, total height 2 along Y.
enum class MeshKind { Box, Plane, Quad, Sphere, Cylinder, Capsule };
inline constexpr int MeshKindCount = 6;

// Procedural textures made on the CPU when the renderer starts.
enum class TextureKind { None, Wood, Wallpaper, Fabric, Carpet, Tiles, Bark, Grass, Noise };
inline constexpr int TextureKindCount = 9;

struct Material {
    glm::vec4 color{1, 1, 1, 1};       // base colour, sRGB; alpha multiplies opacity
    glm::vec3 emissionColor{0, 0, 0};  // sRGB
    float emissionStrength = 0;        // emission = linear(emissionColor) * strength
    TextureKind texture = TextureKind::None;
    uint32_t textureId = 0;        // a registered texture; overrides `texture` when set
    glm::vec2 textureScale{1, 1};  // how many times the texture repeats across the UVs
    float roughness = 0.8f;        // 0 glossy .. 1 matte
    bool unlit = false;            // colour, texture and emission only; still fogged
    float alpha = 1;               // extra opacity factor (fades); below 1 blends
    // Named parameters the game sets on materials. The renderer reads:
    //  "_Wrap"      0..1, light wrapping round the terminator (cloth, skin), default 0
    //  "_Specular"  0..1, strength of highlights, default 0.25
    // Anything else is kept for game code and ignored here.
    std::map<std::string, float> floats;

    float Opacity() const { return color.w * alpha; }
    bool IsTransparent() const { return Opacity() < 0.999f; }
    float Float(const std::string& name, float fallback) const;
};

struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    // A mesh registered with GlRenderer::RegisterMesh, drawn instead of `mesh` when set; its
    // local bounds come with it (around the pose when skinned).
    uint32_t meshId = 0;
    glm::vec3 boundsMin{0}, boundsMax{0};
    // A skinned mesh: per joint slot, the matrix from the mesh's bind pose to the local space
    // `model` maps to the world. Empty for rigid meshes.
    std::vector<glm::mat4> joints;
    glm::mat4 model{1.0f};
    Material material;
    bool castShadows = true;     // into the directional light's shadow map
    bool receiveShadows = true;  // samples that shadow map
    // Non-zero tags are reported by GlRenderer::VisibleTags() when the item was inside
    // the camera's view in the last frame (the game's "became visible" triggers use it).
    uint64_t tag = 0;
};

enum class LightType { Directional, Point, Spot };

struct LightDesc {
    LightType type = LightType::Point;
    glm::vec3 color{1, 1, 1};  // sRGB
    float intensity = 1;
    float range = 10;      // point and spot: no light beyond this distance
    float spotAngle = 30;  // spot: full cone angle in degrees
    glm::vec3 position{0, 0, 0};
    glm::vec3 direction{0, 0, 1};  // spot and directional: where the light shines to
    // Flicker dims the light by up to `flickerAmount` (0..1) of its intensity, following a
    // smooth noise at `flickerSpeed` changes per second. Deterministic in the time value.
    float flickerAmount = 0;
    float flickerSpeed = 8;
    float flickerSeed = 0;  // lamps with different seeds flicker out of step

    // The intensity at `time` seconds after flicker: in [intensity*(1-amount), intensity].
    float EffectiveIntensity(float time) const;
};

struct CameraDesc {
    glm::mat4 view{1.0f};   // world to camera, see the top of this file
    float fovDegrees = 60;  // vertical field of view
    float nearPlane = 0.05f;
    float farPlane = 200;
    float aspect = 16.0f / 9.0f;       // width / height of the viewport
    glm::vec4 clearColor{0, 0, 0, 1};  // sRGB; what the sky looks like

    // Camera space to OpenGL clip space (depth -1..1).
    glm::mat4 Projection() const;
    glm::mat4 ViewProjection() const { return Projection() * view; }
    glm::vec3 Position() const;
};

enum class FogMode { None, Exponential, ExponentialSquared, Linear };

struct FogDesc {
    FogMode mode = FogMode::None;
    glm::vec3 color{0, 0, 0};  // sRGB
    float density = 0.05f;     // exponential modes, per metre
    float start = 5;           // linear mode: no fog before start, all fog from end
    float end = 50;

    // How much of the surface colour survives at `distance` metres (1 = no fog).
    float Visibility(float distance) const;
};

// The look of the post pass, one of the game's filter profiles.
struct PostProfile {
    std::string name;                // for logs
    float exposure = 0;              // stops, -10..10
    float contrast = 1;              // 1 keeps, 0 flat grey, up to 4
    float saturation = 1;            // 1 keeps, 0 grey, up to 4
    glm::vec3 colorFilter{1, 1, 1};  // multiplies the image, 0..4 per channel
    float vignette = 0;              // 0..1, how dark the corners get
    float grain = 0;                 // 0..1
    float chromaticAberration = 0;   // 0..1
    float lensDistortion = 0;        // -1 (pincushion) .. 1 (barrel)
};

struct UiRect {
    float x = 0, y = 0;  // bottom-left corner, pixels, y up
    float width = 0, height = 0;
};

struct UiQuad {
    UiRect rect;
    // Region of the texture, in texture units 0..1 measured from the first pixel row
    // handed to RegisterTexture (the top row of an image): (u0, v0) shows at the
    // rect's top-left corner and (u1, v1) at its bottom-right.
    glm::vec4 uv{0, 0, 1, 1};
    glm::vec4 color{1, 1, 1, 1};
    uint32_t textureId = 0;     // 0 plain white; else a registered texture
    float rotationDegrees = 0;  // counter-clockwise about the rect's centre
    // Pixels outside the clip rect are not drawn (scroll views); only when `clipped`.
    bool clipped = false;
    UiRect clip;
};

struct FrameDesc {
    CameraDesc camera;
    std::vector<LightDesc> lights;
    glm::vec3 ambientColor{0.05f, 0.05f, 0.07f};  // sRGB, from above; below is darker
    FogDesc fog;
    std::vector<DrawItem> items;
    std::optional<PostProfile> post;  // none: the default profile
    float brightness = 0;  // the options screen's "_Brightness", added to the final image
    // Optional effect the camera carries, run on the scene image before the post pass.
    FullScreenEffect* cameraEffect = nullptr;
    std::vector<UiQuad> ui;  // drawn in order, over everything
    float time = 0;          // seconds; drives flicker and grain
};

}  // namespace Engine
