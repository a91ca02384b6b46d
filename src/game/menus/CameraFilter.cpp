/*
 * Hands the scene's filter volume to the picker, throwing at creation if there is no picker.
 */
#include "game/menus/CameraFilter.h"

#include "game/menus/CameraFilterManager.h"

namespace Dusklore {

void CameraFilter::Awake() {
    CameraFilterManager* manager = CameraFilterManager::Instance();
    if (!manager)
        throw Engine::MissingReferenceError(
            "no CameraFilterManager in the scene for the filter volume");
    manager->m_CurrentCameraFilter = this;
}

void CameraFilter::Start() {
    // An authored volume wins; the lookup only fills an empty reference.
    if (!m_Volume) m_Volume = GetComponent<Engine::PostProcessVolume>();
}

}  // namespace Dusklore
