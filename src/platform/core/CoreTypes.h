#pragma once
// Registers the engine core's own types (Transform) with the registry. Safe to call twice.

namespace Engine {
class Registry;
void RegisterCoreTypes(Registry& registry);
}  // namespace Engine
