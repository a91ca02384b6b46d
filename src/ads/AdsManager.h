#pragma once
// The ads orchestrator as the game reaches it: show an interstitial, a rewarded ad, the
// banner. It lives on the ads root object; until that exists there is no instance, and the
// game's guarded gateways treat that as an error they log and move past. Gameplay never
// waits for an ad.

#include <functional>

namespace TrevikAds {

class AdsManager {
public:
    virtual ~AdsManager() = default;
    static AdsManager* Instance();
    static void SetInstance(AdsManager* instance);

    virtual void ShowAds() = 0;
    virtual void ShowRewardedAds(std::function<void()> onRewarded) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideTopBanner() = 0;
};

}  // namespace TrevikAds
