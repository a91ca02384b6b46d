#pragma once
// GLSL sources of the renderer's own passes. Internal to the renderer.

#include <string>

namespace Engine::Shaders {

// The part of the scene and shadow vertex shaders that bends skinned meshes.
extern const char* const kSkinning;
extern const std::string kSceneVertex;
extern const char* const kSceneFragment;
extern const std::string kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kPostFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace Engine::Shaders
