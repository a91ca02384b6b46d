#pragma once
// The one entry point through which the game asks for ads. It sits on the ads root object
// and keeps that object alive across scene loads. It decides:
//  - which network serves an interstitial or a rewarded ad: a waterfall over the networks in
//    a configurable order ("A" Google Mobile Ads, "M" AppLovin MAX, "I" LevelPlay);
//  - whether a request is served at all: the ads-disabled switch, the first-ad-miss rule and
//    the 50% rule;
//  - a device-memory gate that keeps the heavier formats off low-memory devices;
//  - the start sequence (consent, the first banner, the first app-open ad) and the loading
//    loop that refills every network after each ad;
//  - the rate-us, more-games and privacy-policy links.
//
// Gameplay never waits for an ad: every show operation catches whatever an adapter throws,
// logs it and returns. Rewarded ads stay available when ads are disabled. Everything runs on
// the main thread; the adapters bring their networks' callbacks there first.

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsOrder.h"
#include "platform/core/Runtime.h"

namespace TrevikAds {

class GoogleAdsManager;
class MaxAdsManager;
class LevelPlayAdsManager;

class AdsManager : public Engine::Component {
public:
    enum class BannerType : int32_t { SmallBanner = 0, LargeBanner = 1, None = 2 };
    enum class BannerPosition : int32_t { Top = 0, Bottom = 1 };
    enum class BannerBehavior : int32_t { HideBanner = 0, DestroyBanner = 1 };
    enum class NativeBehavior : int32_t { HideNative = 0, DestroyNative = 1 };
    enum class Ram : int32_t { None = 0, RAM_1024 = 1, RAM_2048 = 2, RAM_3072 = 3 };

    BannerType Banner = BannerType::None;
    BannerPosition Position = BannerPosition::Top;  // authored only: banners sit at the top
    BannerBehavior BannerBehaviourOnHide = BannerBehavior::DestroyBanner;
    NativeBehavior NativeBehaviourOnHide = NativeBehavior::DestroyNative;
    Ram Memory = Ram::RAM_1024;
    bool ShowAds50Percent = false;
    bool FirstMissAd = false;
    Engine::RoutineHandle co;  // the running loading loop
    Engine::Ref<GoogleAdsManager> googleAdsManager;
    Engine::Ref<MaxAdsManager> maxAdsManager;
    Engine::Ref<LevelPlayAdsManager> levelPlayAdsManager;
    int32_t deviceMem = 0;        // MB, read at start
    int32_t deviceMemNeeded = 0;  // MB needed for the full ad set
    bool Disable = false;         // ads disabled for this app version (remote file)
    bool DisableInhouse = false;  // stored only
    std::string InterstitalAdsOrder = "AIM";
    std::string RewardedAdsOrder = "AIM";
    std::vector<AdsOrder> interstitialOrder;
    std::vector<AdsOrder> rewardedOrder;

    // The orchestrator that registered itself first, else one found in the loaded scenes.
    static AdsManager* Instance();

    void Awake() override;
    void Start() override;

    // The requests the game makes. Virtual so that tests of the game's gateways can stand a
    // recording orchestrator in.
    virtual void ShowBanner();
    virtual void ShowNativeAd();
    virtual void ShowAds();
    virtual void ShowRewardedAds();
    virtual void ShowRewardedAds(std::function<void()> rewardedAction);
    virtual void ShowAppOpenAd();

    void RateUs();
    void MoreGames();
    void OpenPrivacyPolicy();

    void Init();
    void LoadAd();
    void AssignOrder();
    void UpdateList();
    void GetRam();
    bool HaveMemory() const { return deviceMem >= deviceMemNeeded; }
    void ClearMemory();

    // Internal steps, callable but not called from outside.
    void InterstitialAds();
    void RewardedAds(std::function<void(bool)> rewardedAction);
    void AppOpenAds();
    void BannerAds();
    void NativeBannerAds();

    // The memory each class needs, in MB (each needs more than its name says).
    static int32_t MemoryNeeded(Ram memory);
    // The store's app-details page of the application `packageName`.
    static std::string StorePage(const std::string& packageName);

private:
    Engine::Routine StartSequence();
    Engine::Routine LoadingLoop();
    GoogleAdsManager& Google();
    MaxAdsManager& Max();
    LevelPlayAdsManager& LevelPlay();

    bool showAdToggle = true;
    static inline Engine::Ref<AdsManager> instance_;
};

}  // namespace TrevikAds
