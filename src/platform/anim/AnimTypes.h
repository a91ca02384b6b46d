#pragma once
// Registers the animation module's component types (Animator, TimelinePlayer) and the loaders
// of animation controllers ("<path>.anim.json") and timelines ("<path>.timeline.json").
// Safe to call twice.

namespace Engine {
class Registry;
void RegisterAnimTypes(Registry& registry);
}  // namespace Engine
