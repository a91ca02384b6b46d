#pragma once
// One camera filter of the picker, and the list asset the picker is built from:
//
//   {"asset": "CameraFilterList", "fields": {"Data": [
//       {"m_Profile": "PostProfiles/Filter0", "Default": true},
//       {"m_Profile": "PostProfiles/Filter1", "m_Sprite": "Filters/Sepia"}]}}
//
// A filter that is not the default is paid for with a rewarded ad: its button shows the ad
// badge. An entry with no picture gets one made from its profile when the picker is built.

#include <memory>

#include "game/framework/ScriptableList.h"
#include "platform/render/PostProfileAsset.h"
#include "platform/ui/Sprite.h"

namespace Dusklore {

struct FilterData {
    std::shared_ptr<Engine::Sprite> m_Sprite;
    std::shared_ptr<Engine::PostProfileAsset> m_Profile;
    int32_t Index = 0;  // the entry's position, written when the picker is built
    bool Default = false;

    bool OnRewarded() const { return !Default; }
};

// A filter is looked up by its profile's name ("Filter2").
inline std::string ListTextForm(const FilterData& data) {
    return ListTextForm(data.m_Profile);
}

class CameraFilterList final : public ScriptableList<FilterData> {
public:
    // The entry itself (Item_Get hands out copies), for the picker to number and illustrate.
    FilterData& Entry(int index) { return Data.at(index); }
};

}  // namespace Dusklore
