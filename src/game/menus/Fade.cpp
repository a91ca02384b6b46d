/*
 * Recolours the mesh only when fade differs from oldFade; both start at 0, so the authored colour
 * stays until then.
 */
#include "game/menus/Fade.h"

namespace Dusklore {

void Fade::Update() {
    if (fade == oldFade) return;
    oldFade = fade;
    Engine::MeshRenderer& r = *render;
    Engine::Material& surface = r.material ? r.material->surface : r.surface;
    surface.color = {1, 1, 1, fade};
}

}  // namespace Dusklore
