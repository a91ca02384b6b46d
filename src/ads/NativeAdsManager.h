#pragma once
// The switches that allow or forbid the top banner and the second banner slot, on the ads
// root object. The first one created registers itself; there is no lookup fallback, so the
// other parts of the framework expect it on the root.

#include "platform/core/Runtime.h"

namespace TrevikAds {

class NativeAdsManager : public Engine::Component {
public:
    bool RemoveBannerAds = false;  // the player removed the top banner for a while
    bool CanShowBanner = true;     // top-banner requests are allowed
    bool CanShowNative = true;     // second-slot requests are allowed

    static NativeAdsManager* Instance() { return instance_.Get(); }
    void Awake() override;

private:
    static inline Engine::Ref<NativeAdsManager> instance_;
};

// On a screen that shows the second slot: while the screen is enabled, the second slot
// replaces the top banner; when it goes, the top banner comes back unless the player has
// removed it for a while.
class NativeAdsController : public Engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace TrevikAds
