#pragma once
// Registers the UI's component types and their authored fields with the registry. Safe to
// call twice. Colours read as "#RRGGBBAA" (or [r, g, b, a]), points and anchors as [x, y],
// events as lists of authored calls; choices are read by name ("overlay", "center", ...).

namespace Engine {
class Registry;
void RegisterUiTypes(Registry& registry);
}  // namespace Engine
