#pragma once
// The in-game filter picker. At start it builds one button per entry of its list, in list
// order under `Container`, each numbered with its position; a press applies that entry's
// profile to the scene's filter volume at once and closes the panel. A filter that is not
// the default also asks for a rewarded ad, but never waits for it: watched or not, the
// filter is on. Every choice is reported as "Filter Selected N". Nothing is saved: the next
// scene starts with its own look.
//
// The buttons are copies of the template `m_FilterButton`, laid out from the template's own
// place, one `buttonSpacing` further for each.

#include <memory>
#include <vector>

#include "game/framework/Singleton.h"
#include "game/menus/CameraFilter.h"
#include "game/menus/FilterButton.h"
#include "game/menus/FilterData.h"

namespace Dusklore {

class CameraFilterManager : public Singleton<CameraFilterManager> {
public:
    Engine::Ref<CameraFilter> m_CurrentCameraFilter;  // set by the CameraFilter itself
    Engine::Ref<Engine::Transform> Container;
    Engine::Ref<Engine::SceneObject> FilterPanel;
    std::shared_ptr<Engine::Template> m_FilterButton;
    std::shared_ptr<CameraFilterList> m_FilterList;
    Engine::Vec2 buttonSpacing{280, 0};  // canvas units from one button to the next
    std::vector<Engine::Ref<FilterButton>> m_Buttons;

    void Start() override { SpawnButton(); }

    void SpawnButton();
    void SelectFilter(int index);
    void RefreshButtons();

private:
    std::function<void(int)> SelectCallback();
};

}  // namespace Dusklore
