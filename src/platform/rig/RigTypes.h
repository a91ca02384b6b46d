#pragma once
// Registers the camera rig's component types (VirtualCamera, CameraBrain). Safe to call twice.

namespace Engine {
class Registry;
void RegisterRigTypes(Registry& registry);
}  // namespace Engine
