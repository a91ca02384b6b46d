#pragma once
// The adapter for AppLovin MAX: interstitials and rewarded ads for the waterfalls (letter
// "M") and app-open ads as the second choice after Google. Used only on devices that pass the
// orchestrator's memory gate: below it the network is never initialised, loaded or shown.
// The network holds the loaded ads by unit id; the adapter keeps the unit ids (copied from
// the Android holder before every load and show, so remote ids take effect at the next
// request) and the pending reward callback. Callbacks come to the main thread first.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ads/AdsConfig.h"
#include "platform/core/Runtime.h"

namespace Services {
class AdNetwork;
class FullScreenAd;
}  // namespace Services

namespace TrevikAds {

class MaxAdsManager : public Engine::Component {
public:
    bool ShowDebug = false;
    std::function<void(bool)> rewardCallback;
    std::shared_ptr<AdsConfigAndroid> ads;
    std::string AppOpenAdUnitId;
    std::string adUnitId;
    std::string RewardedadUnitId;

    static MaxAdsManager* Instance();

    void Awake() override;
    void Start() override;

    void Init();
    void GetIds();
    void InitializeAppOpen();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    void LoadInterstitial();
    bool isInterstitialLoaded() const;
    void ShowInterstitialAd();

    void LoadRewardedAd();
    bool isRewardedLoaded() const;
    void ShowRewardedAd(std::function<void(bool)> callback);

    void LoadAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();

    void AppOpenState(bool status);
    void OpenDebugger();
    void Logger(const std::string& text) const;

private:
    enum Kind { kAppOpen, kInterstitial, kRewarded };
    Services::AdNetwork& Network() const;
    bool GateOpen() const;
    std::shared_ptr<Services::FullScreenAd> Ready(int kind) const;
    void Load(int kind);
    void Show(int kind);

    // The network keeps loaded ads only while someone holds them: the last one per unit.
    std::map<std::pair<int, std::string>, std::shared_ptr<Services::FullScreenAd>> held_;
    bool initialising_ = false;  // one set of network subscriptions, however often Init runs
    static inline Engine::Ref<MaxAdsManager> instance_;
};

}  // namespace TrevikAds
