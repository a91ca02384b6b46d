#pragma once
// Registers the chapter base, the chapter scripts and the ending with the reflection registry,
// so scenes, cutscene signals and authored actions can reach them. Safe to call again.

namespace Engine {
class Registry;
}

namespace Dusklore {
void RegisterChapterTypes(Engine::Registry& registry);
}
