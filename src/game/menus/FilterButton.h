#pragma once
// One button of the filter picker, made from the picker's button template: it shows its
// filter's picture, the ad badge exactly when the filter costs a rewarded ad, and on a
// press (its Button's onClick calls Select) tells the picker which entry it stands for.
// Binding it again replaces its picture, badge and callback.

#include <functional>

#include "game/menus/FilterData.h"
#include "platform/ui/Image.h"

namespace Dusklore {

class FilterButton : public Engine::Component {
public:
    FilterData m_Data;
    Engine::Ref<Engine::Image> m_Image;
    Engine::Ref<Engine::SceneObject> AdIcon;

    void Init(const FilterData& data, std::function<void(int)> selectCallBack);
    void Select();

private:
    std::function<void(int)> OnSelect;
};

}  // namespace Dusklore
