#pragma once
// Registers the render components (Camera, MeshRenderer, Light, RenderSettings,
// PostProcessVolume, CameraEffect), the "Material" data asset, and the resource loaders for
// post profiles (PostProfiles/*.json) and pictures (*.png as UI sprites). Authored values
// out of range refuse the file naming the field. Safe to call twice.

namespace Engine {
class Registry;
void RegisterRenderTypes(Registry& registry);
}  // namespace Engine
