#pragma once
// GLSL sources of the renderer's own passes. Internal to the renderer.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Shaders {

// The part of the scene and shadow vertex shaders that bends skinned meshes.
extern const char* const kSkinning;
extern const std::string kSceneVertex;
extern const std::string kSceneFragment;
extern const std::string kShadowVertex;
extern const char* const kShadowFragment;
// The finished picture's look (Grade()), shared by the post pass and the scene.
extern const char* const kGrade;
extern const std::string kPostFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// What one build of the scene shaders does; the rest is compiled out.
struct SceneVariant {
    bool lit = true;      // false: albedo and emission only
    bool shadow = false;  // reads the sun's shadow map (sun must be on)
    bool spot = false;    // some of the draw's lamps are spots
    bool sun = false;     // a directional light shines this frame
    int fogMode = 0;      // FogMode: 0 none, 1 exp, 2 exp2, 3 linear
    int lamps = 0;        // point and spot lights on the draw, 0..kMaxLamps
    // Drawn straight into the window: the draw grades its own colour as the post pass
    // would (with the profile's vignette and grain if asked), instead of leaving linear
    // light in the scene target.
    bool grade = false;
    bool vignette = false;
    bool grain = false;
    bool skinned = false;  // the vertices follow the draw's joint table

    static constexpr int kMaxLamps = 8;
    uint32_t Key() const {
        return uint32_t(lit) | uint32_t(shadow) << 1 | uint32_t(spot) << 2 | uint32_t(sun) << 3 |
               uint32_t(fogMode & 3) << 4 | uint32_t(grade) << 6 |
               uint32_t(grade && vignette) << 7 | uint32_t(grade && grain) << 8 |
               uint32_t(skinned) << 9 | uint32_t(lamps) << 10;
    }
    // For the fragment shader; the vertex shader is built with SkinDefines(skinned).
    std::string Defines() const;
};

// What one build of the post shader does.
struct PostVariant {
    bool lens = false;  // lens distortion or chromatic aberration: reads moved texels
    bool vignette = false;
    bool grain = false;
    bool flat = false;  // grades uFlatColor instead of reading the scene picture

    uint32_t Key() const {
        return uint32_t(lens) | uint32_t(vignette) << 1 | uint32_t(grain) << 2 |
               uint32_t(flat) << 3;
    }
    static constexpr uint32_t KeyCount = 16;
    std::string Defines() const;
};

// What the scene and shadow vertex shaders are built with: rigid, or bent by joints.
std::string SkinDefines(bool skinned);

// `source` with `defines` inserted after its first line (the #version line).
std::string WithDefines(std::string_view source, std::string_view defines);

}  // namespace Engine::Shaders
