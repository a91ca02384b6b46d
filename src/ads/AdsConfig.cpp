/*
 * Pairs config member names with pointers to those members, one table per platform, so a holder's
 * fields can be reached by name. The argument of FieldsOf is never read: its type alone picks the
 * overload, so a null pointer of that type will do. ParseInt32 uses no table and turns text into a
 * number or nothing.
 */
#include "ads/AdsConfig.h"

#include <cctype>
#include <charconv>

namespace TrevikAds {

// The key is the member's identifier itself, so renaming a member also renames its key: AppName
// gives "AppName" and &H::AppName.
#define DUSK_FIELD(holder, name) \
    { #name, &holder::name }

const std::vector<HolderField<AdsConfigAndroid>>& FieldsOf(const AdsConfigAndroid*) {
    using H = AdsConfigAndroid;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<HolderField<H>> fields = {
        DUSK_FIELD(H, LowBanner),
        DUSK_FIELD(H, BannerID),
        DUSK_FIELD(H, AppOpenID),
        DUSK_FIELD(H, LowAppOpenID),
        DUSK_FIELD(H, LowInterstitialID),
        DUSK_FIELD(H, InterstitialID),
        DUSK_FIELD(H, RewardedID),
        DUSK_FIELD(H, RewardedInterstitial),
        DUSK_FIELD(H, NativeBanner),
        DUSK_FIELD(H, LowNativeBanner),
        DUSK_FIELD(H, AdmobAppID),
        DUSK_FIELD(H, AppLovinBannerID),
        DUSK_FIELD(H, AppLovinAppOpenID),
        DUSK_FIELD(H, AppLovinInterstitialID),
        DUSK_FIELD(H, AppLovinRewardedID),
        DUSK_FIELD(H, AppLovinNativeBannerID),
        DUSK_FIELD(H, AppLovinSDKKey),
        DUSK_FIELD(H, LevelPlayKey),
        DUSK_FIELD(H, AppName),
        DUSK_FIELD(H, PackageName),
        DUSK_FIELD(H, Version),
        DUSK_FIELD(H, BundleCode),
        DUSK_FIELD(H, PrivacyPolicy),
        DUSK_FIELD(H, JsonLink),
    };
    return fields;
}

const std::vector<HolderField<AdsConfigIOS>>& FieldsOf(const AdsConfigIOS*) {
    using H = AdsConfigIOS;
    // Unlike the Android table, this one has APPID and lacks LowAppOpenID and LowInterstitialID.
    static const std::vector<HolderField<H>> fields = {
        DUSK_FIELD(H, LowBanner),
        DUSK_FIELD(H, BannerID),
        DUSK_FIELD(H, AppOpenID),
        DUSK_FIELD(H, InterstitialID),
        DUSK_FIELD(H, RewardedID),
        DUSK_FIELD(H, RewardedInterstitial),
        DUSK_FIELD(H, NativeBanner),
        DUSK_FIELD(H, LowNativeBanner),
        DUSK_FIELD(H, AdmobAppID),
        DUSK_FIELD(H, AppLovinBannerID),
        DUSK_FIELD(H, AppLovinAppOpenID),
        DUSK_FIELD(H, AppLovinInterstitialID),
        DUSK_FIELD(H, AppLovinRewardedID),
        DUSK_FIELD(H, AppLovinNativeBannerID),
        DUSK_FIELD(H, AppLovinSDKKey),
        DUSK_FIELD(H, LevelPlayKey),
        DUSK_FIELD(H, AppName),
        DUSK_FIELD(H, PackageName),
        DUSK_FIELD(H, Version),
        DUSK_FIELD(H, BundleCode),
        DUSK_FIELD(H, APPID),
        DUSK_FIELD(H, PrivacyPolicy),
        DUSK_FIELD(H, JsonLink),
    };
    return fields;
}

#undef DUSK_FIELD

// Outer whitespace and one sign are allowed: " +7 " gives 7, while "", "+" and "+-7" give nullopt.
std::optional<int32_t> ParseInt32(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin < end && text[begin] == '+') {
        ++begin;  // from_chars takes '-' only, so a '+' is stepped over, never "+-"
        if (begin < end && text[begin] == '-') return std::nullopt;
    }
    if (begin == end) return std::nullopt;
    int32_t value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Overflow such as 2147483648 sets ec; "12a" parses as 12 without error, but ptr stops at the
    // 'a', short of last.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

}  // namespace TrevikAds
