/*
 * Init keeps its own copy of the entry, so Select reports the Index held when the button was last
 * bound.
 */
#include "game/menus/FilterButton.h"

namespace Dusklore {

void FilterButton::Init(const FilterData& data, std::function<void(int)> selectCallBack) {
    m_Data = data;
    m_Image->sprite = data.m_Sprite;
    AdIcon->SetActive(data.OnRewarded());
    OnSelect = std::move(selectCallBack);
}

void FilterButton::Select() {
    if (OnSelect) OnSelect(m_Data.Index);
}

}  // namespace Dusklore
