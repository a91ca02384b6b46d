#pragma once
// Fills the ad-unit id holders: first from the packaged id text files, then the Android
// holder from the remote JSON file at `JsonLink`, whose switches (network orders, ads off for
// one app version, the 50% rule, the first-ad-miss rule) it pushes into the orchestrator.
//
// Packaged text file, one assignment a line: field name, the separator "X:X", value. Lines
// without exactly one separator (blank lines among them) are skipped silently.
//
// Remote file (HTTP GET, polled once per frame, never blocking a frame):
//   {"Android": [{"BannerID": "...", ..., "InterstitialOrder": "AIM", "50PercentAds": 1,
//                 "FirstAdMiss": "1"}, ...]}
// Each element is applied in turn, the last one winning. A download that fails (no network,
// a refused address, an HTTP error, a timeout, a body over the cap) or a file that is not
// such JSON leaves the packaged values in force and logs one error line. An element whose
// "DisableInHouse", "50PercentAds" or "FirstAdMiss" is absent or not an integer stops being
// applied at that key: what came before stays, the rest of it and later elements do not.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdsConfig.h"
#include "platform/core/Runtime.h"

namespace TrevikAds {

// A packaged text resource (".txt"), such as the id files.
class IdsTextFile : public Engine::Asset {
public:
    std::string text;
    static void RegisterLoader();
};

class AdsConfigLoader : public Engine::Component {
public:
    std::shared_ptr<AdsConfigIOS> adsConfigIOS;
    std::shared_ptr<AdsConfigAndroid> adsConfigAndroid;
    std::shared_ptr<IdsTextFile> iOSIdsTextFile;
    std::shared_ptr<IdsTextFile> androidIdsTextFile;
    static constexpr const char* KEY_IOS = "iOS";
    static constexpr const char* KEY_ANDROID = "Android";
    std::string AdIdsJson;
    // How long the download may take (seconds); the remote file is small.
    float connectTimeout = 5;
    float totalTimeout = 15;

    // One element of the remote file; an absent key is no value at all.
    struct AdIdsData {
        std::optional<std::string> LowBanner, BannerID, AppOpenID, LowAppOpenID, LowInterstitialID,
            InterstitialID, RewardedID, RewardedInterstitial, NativeBanner, LowNativeBanner,
            AdmobAppID, AppLovinBannerID, AppLovinAppOpenID, AppLovinInterstitialID,
            AppLovinRewardedID, AppLovinNativeBannerID, LevelPlayKey, DisableAdsVersion,
            DisableInHouse, InterstitialOrder, RewardedOrder, _50PercentAds, FirstAdMiss;
    };

    // When set, the remote file is fetched from here instead of the holder's JsonLink (the
    // program's --ads-config-url, for trying a remote file without repackaging).
    static inline std::string linkOverride;

    static AdsConfigLoader* Instance();

    void Awake() override;
    void Start() override;

    void LoadIds();
    static void LoadIdsFromTextFile(const IdsTextFile* textFile, AdsConfigAndroid& config);
    static void LoadIdsFromTextFile(const IdsTextFile* textFile, AdsConfigIOS& config);
    static void SetField(AdsConfigAndroid& config, const std::string& fieldName,
                         const std::string& value);
    static void SetField(AdsConfigIOS& config, const std::string& fieldName,
                         const std::string& value);
    Engine::Routine DownloadAdIdsFile();
    // The remote file's fetch has ended (applied or not), or none was asked for.
    bool RemoteDone() const { return remoteDone_; }
    static AdIdsData parseIDs(const Engine::Json& node);
    void AssignIds(const AdIdsData& data);

    // Applies the text of a remote file; false (and one error line) when it is not a
    // configuration at all.
    bool ApplyRemoteText(const std::string& body);

private:
    bool remoteDone_ = false;
    static inline Engine::Ref<AdsConfigLoader> instance_;
};

}  // namespace TrevikAds
