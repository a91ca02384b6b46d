#pragma once
// GLSL sources of the renderer's own passes. Internal to the renderer.

namespace Engine::Shaders {

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kPostFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace Engine::Shaders
