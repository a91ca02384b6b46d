#pragma once
// Registers the navigation kit's component types (NavIndicator, NavPlayerMarker,
// NavCameraMarker). Safe to call twice.

namespace Engine {
class Registry;
void RegisterNavTypes(Registry& registry);
}  // namespace Engine
