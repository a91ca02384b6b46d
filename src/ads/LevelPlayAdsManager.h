#pragma once
// The adapter for LevelPlay: interstitials and rewarded videos for the waterfalls (letter
// "I"). No banners, no app-open ads, no memory gate; its one setting is the app key of the
// Android holder, used once at initialisation. The network holds the loaded ads; the adapter
// keeps only the pending reward callback. Callbacks come to the main thread first.

#include <functional>
#include <memory>
#include <string>

#include "ads/AdsConfig.h"
#include "platform/core/Runtime.h"

namespace Services {
class AdNetwork;
class FullScreenAd;
struct AdError;
}  // namespace Services

namespace TrevikAds {

class LevelPlayAdsManager : public Engine::Component {
public:
    bool ShowDebug = false;
    std::function<void(bool)> rewardCallback;
    std::shared_ptr<AdsConfigAndroid> ads;

    // The placements the network serves by default; LevelPlay asks for no unit ids.
    static constexpr const char* InterstitialPlacement = "DefaultInterstitial";
    static constexpr const char* RewardedPlacement = "DefaultRewardedVideo";

    // The first adapter created; there is no lookup.
    static LevelPlayAdsManager* Registered() { return instance_.Get(); }

    void Awake() override;
    void Start() override;

    void Init();
    void SdkInitializationCompletedEvent();

    void LoadInterstitial();
    bool isInterstitialLoaded() const;
    void ShowInterstitialAd();

    void LoadRewarded();
    bool isRewardedLoaded() const;
    void ShowRewardedAd(std::function<void(bool)> callback);

    void AppOpenState(bool status);
    void LoadDebugger();
    void Logger(const std::string& text) const;
    void ImpressionSuccessEvent() {}

private:
    Services::AdNetwork& Network() const;
    void Load(bool rewarded);
    void Show(bool rewarded);

    // The network keeps loaded ads only while someone holds them: the last one per format.
    std::shared_ptr<Services::FullScreenAd> heldInterstitial_, heldRewarded_;
    static inline Engine::Ref<LevelPlayAdsManager> instance_;
};

}  // namespace TrevikAds
