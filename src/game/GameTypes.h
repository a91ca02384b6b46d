#pragma once
// Registers every component, asset and authored struct of the game, and the game's
// class-wide start hooks. Idempotent.

namespace Engine {
class Registry;
}

namespace Dusklore {
void RegisterGameTypes(Engine::Registry& registry);
}
