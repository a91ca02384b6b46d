// The names services use in the log, in services.json and on the sandbox screens.

#include <cctype>
#include <string>

#include "services/AdNetwork.h"
#include "services/Analytics.h"
#include "services/AppLifecycle.h"
#include "services/Consent.h"
#include "services/SandboxConfig.h"

namespace Services {

// The switch has no default, so a compiler can warn when a network is added without a name; "?" is
// left for a value outside the enum's names.
const char* NetworkName(NetworkId id) {
    switch (id) {
        case NetworkId::Aurora:
            return "Aurora";
        case NetworkId::Meridian:
            return "Meridian";
        case NetworkId::Iris:
            return "Iris";
    }
    return "?";
}

// Each letter is the first one of the name NetworkName gives.
char NetworkLetter(NetworkId id) {
    switch (id) {
        case NetworkId::Aurora:
            return 'A';
        case NetworkId::Meridian:
            return 'M';
        case NetworkId::Iris:
            return 'I';
    }
    return '?';
}

// AdFormatFromKey reads these same strings back, so they must stay distinct, and changing one
// changes which text is accepted.
const char* AdFormatKey(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MediumRectangle:
            return "medium_rectangle";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "?";
}

// Tries every value from 0 to kAdFormatCount - 1 against AdFormatKey, so the enum must run without
// gaps from 0 and the count must follow it. The match is exact, upper and lower case included;
// anything else gives nullopt.
std::optional<AdFormat> AdFormatFromKey(const std::string& key) {
    for (int i = 0; i < kAdFormatCount; ++i)
        if (key == AdFormatKey(static_cast<AdFormat>(i))) return static_cast<AdFormat>(i);
    return std::nullopt;
}

// Defined by exclusion: a format added later counts as full screen unless it is named here.
bool IsFullScreen(AdFormat format) {
    return format != AdFormat::Banner && format != AdFormat::MediumRectangle;
}

const char* AdErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::None:
            return "none";
        case AdErrorCode::InternalError:
            return "internal error";
        case AdErrorCode::InvalidRequest:
            return "invalid request";
        case AdErrorCode::NetworkError:
            return "network error";
        case AdErrorCode::NoFill:
            return "no fill";
        case AdErrorCode::NotInitialized:
            return "not initialized";
        case AdErrorCode::NotConnected:
            return "not connected";
        case AdErrorCode::Timeout:
            return "timeout";
        case AdErrorCode::NotReady:
            return "not ready";
        case AdErrorCode::AlreadyShowing:
            return "already showing";
        case AdErrorCode::Expired:
            return "expired";
        case AdErrorCode::ShowFailed:
            return "show failed";
    }
    return "unknown";
}

// A width of zero or less is taken as 320, so the result is always usable.
BannerSize BannerSize::AnchoredAdaptive(int screenWidth) {
    // Phones get about 50 px, wide screens up to 90, in proportion to the width.
    int width = screenWidth > 0 ? screenWidth : 320;
    // Whole-number arithmetic, then held between 50 and 90: 320 gives 50, 480 gives 75, and 1280
    // would give 200 and is cut to 90. From a width of 576 the cap holds.
    int height = width * 50 / 320;
    if (height < 50) height = 50;
    if (height > 90) height = 90;
    return {width, height, true};
}

const char* AppStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "?";
}

const char* ConsentRegionKey(ConsentRegion region) {
    switch (region) {
        case ConsentRegion::Eea:
            return "EEA";
        case ConsentRegion::Uk:
            return "UK";
        case ConsentRegion::Other:
            return "other";
    }
    return "?";
}

namespace {
// The position in this table is the numeric value of the DependencyStatus, in both directions, so
// entries must keep the enum's order.
constexpr const char* kDependencyNames[] = {
    "Available",
    "UnavailableDisabled",
    "UnavailableInvalid",
    "UnavailableMissing",
    "UnavailablePermission",
    "UnavailableUpdating",
    "UnavailableUpdaterequired",
    "UnavailableOther",
};
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    // The status is used as an index without a check, so it must be one that has an entry in the
    // table.
    return kDependencyNames[static_cast<int>(status)];
}

// The reverse lookup; it needs the exact spelling of the table and gives nullopt for any other
// text.
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kDependencyNames)); ++i)
        if (name == kDependencyNames[i]) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

// Returns the first problem found as words to put in a message, or an empty string when the name
// may be used.
std::string EventNameProblem(std::string_view name) {
    // Has to come first, because the letter check below reads name[0].
    if (name.empty()) return "empty";
    if (name.size() > kMaxEventNameLength) return "longer than 40 characters";
    // The cast matters: isalpha is undefined for negative values, which a plain char can hold for
    // bytes beyond ASCII.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return "does not start with a letter";
    // Compares the start only, with case: "sys_boot" is refused, while "system" passes because its
    // first four characters are "syst". A name shorter than the prefix simply doesn't match.
    for (std::string_view prefix : {"aurora_", "sandbox_", "sys_"})
        if (name.substr(0, prefix.size()) == prefix)
            return "reserved prefix " + std::string(prefix);
    // "level_up2" passes and "level-up" fails at the hyphen.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return "holds a character other than letters, digits and _";
    return {};
}

}  // namespace Services
