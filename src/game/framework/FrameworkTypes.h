#pragma once
// Registers the framework's components and data assets.

namespace Engine {
class Registry;
}

namespace Dusklore {
void RegisterFrameworkTypes(Engine::Registry& registry);
}
