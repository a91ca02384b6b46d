#include "game/menus/CameraFilterManager.h"

#include "game/menus/FilterPreview.h"
#include "game/player/GameControlManager.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace Dusklore {

std::function<void(int)> CameraFilterManager::SelectCallback() {
    Engine::Ref<CameraFilterManager> self(this);
    return [self](int index) {
        if (CameraFilterManager* manager = self.Get()) manager->SelectFilter(index);
    };
}

void CameraFilterManager::SpawnButton() {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    for (int i = 0; i < m_FilterList->Count(); ++i) {
        Engine::SceneObject* copy = runtime.Instantiate(*m_FilterButton, Container.Get());
        // A broken template has logged its error; every further copy would fail the same way.
        if (!copy) return;
        FilterButton* button = copy->GetComponentInChildren<FilterButton>(true);
        if (!button)
            throw Engine::MissingReferenceError("the filter button template has no FilterButton");
        if (auto* rect = copy->GetComponent<Engine::RectTransform>())
            rect->anchoredPosition += buttonSpacing * static_cast<float>(i);

        FilterData& entry = m_FilterList->Entry(i);
        entry.Index = i;
        if (!entry.m_Sprite) entry.m_Sprite = MakeFilterPreview(entry.m_Profile.get());
        button->Init(entry, SelectCallback());
        m_Buttons.emplace_back(button);
    }
}

void CameraFilterManager::SelectFilter(int index) {
    const FilterData entry = m_FilterList->Item_Get(index);
    if (GameControlManager* hud = GameControlManager::Instance()) {
        // The filter does not wait for the ad, nor depend on it being watched.
        if (entry.OnRewarded()) hud->RewardedAds();
        hud->Analytics("Filter Selected " + std::to_string(entry.Index));
    }
    // A scene without a filter volume keeps its look, but the picker still closes: a press
    // that did nothing at all would leave the player stuck in front of it.
    CameraFilter* target = m_CurrentCameraFilter.Get();
    if (Engine::PostProcessVolume* volume = target ? target->m_Volume.Get() : nullptr)
        volume->SetProfile(entry.m_Profile);
    else
        Engine::Log::Warning("filter picker: this scene has no filter volume (CameraFilter)");
    FilterPanel->SetActive(false);
}

void CameraFilterManager::RefreshButtons() {
    for (int i = 0; i < static_cast<int>(m_Buttons.size()); ++i) {
        // The list may be another one by now: its entries are numbered here too, so that
        // each button reports the position it shows.
        FilterData& entry = m_FilterList->Entry(i);
        entry.Index = i;
        if (!entry.m_Sprite) entry.m_Sprite = MakeFilterPreview(entry.m_Profile.get());
        m_Buttons[i]->Init(entry, SelectCallback());
    }
}

}  // namespace Dusklore
