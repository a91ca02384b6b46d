#pragma once
// Registers the front end's components and assets: the splash, the main menu, the mode
// selection, the gallery, the credits roll and fades, the options and pause menu, the
// filter picker and its list, the camera's four-pass effect, and the packaged links.
// Idempotent.

namespace Engine {
class Registry;
}

namespace Dusklore {
void RegisterMenuTypes(Engine::Registry& registry);
}
