#pragma once
// The switches that allow or forbid the top banner and the second banner slot. The first one
// created registers itself; there is no lookup fallback.

namespace TrevikAds {

class NativeAdsManager {
public:
    bool RemoveBannerAds = false;  // the player removed the top banner for a while
    bool CanShowBanner = true;     // top-banner requests are allowed
    bool CanShowNative = true;     // second-slot requests are allowed

    static NativeAdsManager* Instance();
    static void SetInstance(NativeAdsManager* instance);
};

}  // namespace TrevikAds
