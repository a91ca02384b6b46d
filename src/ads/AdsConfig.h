#pragma once
// The ad-unit id holders, data assets that the adapters read at each request. The Android
// holder is the one the running game uses; the iOS holder is filled from its text file and
// read by nothing else. Defaults are those of a freshly made holder; the packaged asset,
// then the packaged text file, then the remote file (Android only) override them, in memory
// only: every run starts again from the packaged values.
//
// `FieldSetter` tables name every public field, so a text file or a tool can set one by its
// exact (case-sensitive) name.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Resources.h"

namespace TrevikAds {

class AdsConfigAndroid : public Engine::Asset {
public:
    std::string LowBanner = "default";
    std::string BannerID = "default";
    std::string AppOpenID = "default";
    std::string LowAppOpenID = "default";
    std::string LowInterstitialID = "default";
    std::string InterstitialID = "default";
    std::string RewardedID = "default";
    std::string RewardedInterstitial = "default";
    std::string NativeBanner = "default";
    std::string LowNativeBanner = "default";
    std::string AdmobAppID = "default";
    std::string AppLovinBannerID = "default";
    std::string AppLovinAppOpenID = "default";
    std::string AppLovinInterstitialID = "default";
    std::string AppLovinRewardedID = "default";
    std::string AppLovinNativeBannerID = "default";
    std::string AppLovinSDKKey = "default";
    std::string LevelPlayKey = "default";
    std::string AppName = "default";
    std::string PackageName = "default";
    std::string Version = "default";
    int32_t BundleCode = 1;
    std::string PrivacyPolicy = "policylink";
    std::string JsonLink;
};

class AdsConfigIOS : public Engine::Asset {
public:
    std::string LowBanner = "default";
    std::string BannerID = "default";
    std::string AppOpenID = "default";
    std::string InterstitialID = "default";
    std::string RewardedID = "default";
    std::string RewardedInterstitial = "default";
    std::string NativeBanner = "default";
    std::string LowNativeBanner = "default";
    std::string AdmobAppID = "default";
    std::string AppLovinBannerID = "default";
    std::string AppLovinAppOpenID = "default";
    std::string AppLovinInterstitialID = "default";
    std::string AppLovinRewardedID = "default";
    std::string AppLovinNativeBannerID = "default";
    std::string AppLovinSDKKey = "default";
    std::string LevelPlayKey = "default";
    std::string AppName = "default";
    std::string PackageName = "default";
    std::string Version = "default";
    std::string BundleCode = "0";
    std::string APPID = "default";
    std::string PrivacyPolicy = "policylink";
    std::string JsonLink;
};

// One public field of a holder, by name: a text field or a 32-bit integer field.
template <class Holder>
struct HolderField {
    const char* name;
    std::variant<std::string Holder::*, int32_t Holder::*> member;
};

// Every public field, in declaration order.
const std::vector<HolderField<AdsConfigAndroid>>& FieldsOf(const AdsConfigAndroid*);
const std::vector<HolderField<AdsConfigIOS>>& FieldsOf(const AdsConfigIOS*);

// A decimal 32-bit integer: optional sign and digits, white space allowed around it; none for
// anything else (empty, letters, a fraction, out of range).
std::optional<int32_t> ParseInt32(const std::string& text);

}  // namespace TrevikAds
