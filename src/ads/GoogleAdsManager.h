#pragma once
// The adapter for the Google Mobile Ads network, the one network with every format: the top
// banner, the second banner slot (a medium rectangle at the bottom left, the "native
// banner"), interstitials, rewarded ads, rewarded interstitials and app-open ads.
//
// It reads its unit ids from the Android holder at each request, so remote ids take effect
// with the next request; it obeys the orchestrator's memory gate (low-memory units, no
// rewarded kinds below it) and the banner gates of NativeAdsManager; it reports back to the
// orchestrator after every full-screen ad. At most one loaded ad is held per format.
//
// The network answers on its own worker thread. Every callback is carried to the main thread
// (the network's RunOnMainThread) before it touches the adapter, the orchestrator or the
// analytics facade; a callback that arrives after the adapter is gone is dropped.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdsConfig.h"
#include "platform/core/Runtime.h"

namespace Services {
class AdNetwork;
class BannerView;
class FullScreenAd;
struct BannerSize;
}  // namespace Services

namespace TrevikAds {

class GoogleAdsManager : public Engine::Component {
public:
    bool DebugMode = false;
    bool CanShowAppOpen = true;
    std::function<void(bool)> rewardCallback;
    std::shared_ptr<AdsConfigAndroid> ads;
    std::shared_ptr<Services::BannerView> bannerView;
    std::shared_ptr<Services::BannerView> nativeBanner;
    std::shared_ptr<Services::FullScreenAd> interstitialAd;
    std::shared_ptr<Services::FullScreenAd> rewardedAd;
    bool RewardedLoaded = false;
    std::shared_ptr<Services::FullScreenAd> rewardedInterstitialAd;
    bool RewardedInterstitialLoaded = false;
    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};
    std::chrono::system_clock::time_point appOpenExpireTime{};
    std::shared_ptr<Services::FullScreenAd> appOpenAd;

    static GoogleAdsManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init();
    void InitializeAdmob();
    void InitializeAppOpen();

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void RequestBanner();
    void RequestSecondBanner();

    void ShowNativeBanner();
    void HideNativeBanner();
    void DestroyNativeBanner();
    void RequestNativeBanner();
    void RequestSecondNativeBanner();
    bool NativeStatus() const { return nativeBanner != nullptr; }

    void LoadInterstitialAd();
    void ShowInterstitialAd();
    bool isInterstitialLoaded() const;

    void LoadRewardedAd();
    void ShowRewardedAd(std::function<void(bool)> callback);
    bool isRewardedLoaded() const { return RewardedLoaded; }

    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd(std::function<void(bool)> callback);
    bool isRewardedInterLoaded() const { return RewardedInterstitialLoaded; }

    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void DestroyAppOpenAd();
    bool IsAppOpenAdAvailable() const;

    // Whether a full-screen ad of any network is on the screen now.
    bool FullScreenAdUp() const;

    void Print(const std::string& text) const;
    void ClearMemory();

    // The top banner's size for the orchestrator's setting and the device type.
    static Services::BannerSize TopBannerSize(int bannerType, bool tablet, int screenWidth);
    // The second slot's size for the device type.
    static Services::BannerSize SecondSlotSize(bool tablet);

private:
    enum class Slot { Top, Second };
    Services::AdNetwork& Network() const;
    bool GateOpen() const;
    const AdsConfigAndroid& Ids() const;
    void MakeBanner(Slot slot, const std::string& unitId, bool retry);
    Engine::Routine BannerFailure(Slot slot);
    void Load(int kind, const std::string& unitId);
    void Hold(int kind, const std::shared_ptr<Services::FullScreenAd>& ad);
    void Listen(Services::FullScreenAd& ad, int kind);

    uint64_t appStateSubscription_ = 0;
    static inline Engine::Ref<GoogleAdsManager> instance_;
};

}  // namespace TrevikAds
