/*
 * Turns packaged text and one downloaded JSON body into values in the ad id holders and switches
 * on the orchestrator. Start applies the text files, then either finishes or starts the routine
 * that hands the body to ApplyRemoteText, which runs parseIDs and AssignIds on one list element
 * after another. Text lines reach a field by its name through SetField, remote values through
 * fixed copies. An exception out of AssignIds is the signal to stop, and whatever was written
 * before it stays. The holders must exist before Start runs, which Awake sees to.
 */
#include "ads/AdsConfigLoader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ads/AdsManager.h"
#include "ads/GoogleAdsManager.h"
#include "ads/MaxAdsManager.h"
#include "ads/NativeAdsManager.h"
#include "platform/core/AppServices.h"
#include "platform/core/Log.h"
#include "services/Registry.h"

namespace TrevikAds {
namespace {

// A value may hold a lone colon, as a web address does, without being cut.
constexpr const char* kSeparator = "X:X";

// White space alone gives an empty string. Otherwise the length is last minus first plus one: for
// " ab " that is 2 - 1 + 1 = 2 characters.
std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\v\f";
    const size_t begin = s.find_first_not_of(space);
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(space) - begin + 1);
}

// Cuts at each match from left to right and resumes behind it, so n matches give n + 1 pieces:
// "aX:Xb" gives "a" and "b", and an empty string gives one empty piece. The separator must not be
// empty, or the search would match at the same place for ever.
std::vector<std::string> SplitKeepingEmpty(const std::string& s, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at; (at = s.find(separator, from)) != std::string::npos;
         from = at + separator.size())
        pieces.push_back(s.substr(from, at - from));
    pieces.push_back(s.substr(from));
    return pieces;
}

template <class Holder>
void SetHolderField(Holder& config, const std::string& fieldName, const std::string& value) {
    // The null pointer only carries the type that picks the FieldsOf overload for this holder.
    const auto& fields = FieldsOf(static_cast<const Holder*>(nullptr));
    for (const auto& field : fields) {
        if (fieldName != field.name) continue;
        try {
            if (auto* text = std::get_if<std::string Holder::*>(&field.member)) {
                config.*(*text) = value;
            } else if (auto* number = std::get_if<int32_t Holder::*>(&field.member)) {
                // A text that does not parse leaves the field at its former number: "12" sets 12,
                // while "1.2" is logged and changes nothing.
                if (std::optional<int32_t> parsed = ParseInt32(value))
                    config.*(*number) = *parsed;
                else
                    Engine::Log::Error("Failed to parse '" + value + "' as an integer for field " +
                                       fieldName);
            }
        } catch (const std::exception& e) {
            Engine::Log::Error("Error setting field " + fieldName + ": " + e.what());
        }
        // The name was found, so the search ends here even after a failed parse; the error below
        // is for unknown names alone.
        return;
    }
    Engine::Log::Error("Field " + fieldName + " not found in AdsConfig");
}

template <class Holder>
void ApplyTextFile(const IdsTextFile* textFile, Holder& config) {
    // A holder without a text file keeps the values it already has.
    if (!textFile) return;
    for (const std::string& line : SplitKeepingEmpty(textFile->text, "\n")) {
        // Trimming first drops the carriage return that a Windows line ending leaves behind. A
        // line "BannerID X:X" still gives two pieces, the second one empty, and so sets the field
        // to an empty text.
        std::vector<std::string> pieces = SplitKeepingEmpty(Trim(line), kSeparator);
        if (pieces.size() != 2) continue;
        AdsConfigLoader::SetField(config, Trim(pieces[0]), Trim(pieces[1]));
    }
}

// A member read as text: a string as it is, a number as its text; absent (or null) is none.
std::optional<std::string> TextOf(const Engine::Json& node, const char* key) {
    if (!node.is_object()) return std::nullopt;
    auto it = node.find(key);
    if (it == node.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // The number 1 becomes "1" and the literal true becomes "true"; IsOne accepts the first and
    // throws on the second.
    return it->dump();
}

// Throws instead of returning null, so a missing orchestrator ends AssignIds through the handler
// in ApplyRemoteText, after the ids have been written.
AdsManager& Orchestrator() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) throw std::runtime_error("no ads orchestrator");
    return *ads;
}

// Steps 7 to 9 take only a whole number; anything else ends the application there.
bool IsOne(const std::optional<std::string>& value, const char* key) {
    // Absent and unreadable values both become no number and throw below. "1" gives true; "0" and
    // "2" give false without a throw.
    std::optional<int32_t> parsed = value ? ParseInt32(*value) : std::nullopt;
    if (!parsed)
        throw std::invalid_argument(std::string("\"") + key + "\" is " +
                                    (value ? "not an integer: '" + *value + "'" : "absent"));
    return *parsed == 1;
}

}  // namespace

void IdsTextFile::RegisterLoader() {
    Engine::Resources::RegisterLoader(
        typeid(IdsTextFile), {".txt"},
        [](const std::string&,
           const std::filesystem::path& file) -> std::shared_ptr<Engine::Asset> {
            // Binary mode keeps the bytes as they are, carriage returns included; the line parser
            // trims those later.
            std::ifstream in(file, std::ios::binary);
            if (!in) throw std::runtime_error("cannot read " + file.string());
            auto asset = std::make_shared<IdsTextFile>();
            std::ostringstream text;
            text << in.rdbuf();
            asset->text = text.str();
            return asset;
        });
}

// Reuses the cached component while it is alive and otherwise searches the runtime and caches what
// it finds. The result is null when there is no runtime or no such component, so callers have to
// check it.
AdsConfigLoader* AdsConfigLoader::Instance() {
    if (AdsConfigLoader* live = instance_.Get()) return live;
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    instance_ = Engine::Runtime::Current().FindObjectOfType<AdsConfigLoader>();
    return instance_.Get();
}

void AdsConfigLoader::Awake() {
    // A second loader does not displace one that is still alive.
    if (!instance_.Get()) instance_ = this;
    // A template without holders still gets fresh ones, so the adapters always have ids.
    if (!adsConfigAndroid) adsConfigAndroid = std::make_shared<AdsConfigAndroid>();
    if (!adsConfigIOS) adsConfigIOS = std::make_shared<AdsConfigIOS>();
}

void AdsConfigLoader::Start() {
    // Has to come before the link is read, because a JsonLink line in the Android text file can
    // set that link.
    LoadIds();
    AdIdsJson = linkOverride.empty() ? adsConfigAndroid->JsonLink : linkOverride;
    if (AdIdsJson.empty()) {
        LoadIds();
        // No fetch will take place, so the flag is raised here; otherwise whoever polls RemoteDone
        // would wait for ever.
        remoteDone_ = true;
        return;
    }
    StartRoutine(DownloadAdIdsFile());
}

// Overwrites just the fields that the text files name, so it can be repeated: the download routine
// calls it again after a failed fetch.
void AdsConfigLoader::LoadIds() {
    LoadIdsFromTextFile(iOSIdsTextFile.get(), *adsConfigIOS);
    LoadIdsFromTextFile(androidIdsTextFile.get(), *adsConfigAndroid);
}

void AdsConfigLoader::LoadIdsFromTextFile(const IdsTextFile* textFile, AdsConfigAndroid& config) {
    ApplyTextFile(textFile, config);
}

void AdsConfigLoader::LoadIdsFromTextFile(const IdsTextFile* textFile, AdsConfigIOS& config) {
    ApplyTextFile(textFile, config);
}

void AdsConfigLoader::SetField(AdsConfigAndroid& config, const std::string& fieldName,
                               const std::string& value) {
    SetHolderField(config, fieldName, value);
}

void AdsConfigLoader::SetField(AdsConfigIOS& config, const std::string& fieldName,
                               const std::string& value) {
    SetHolderField(config, fieldName, value);
}

Engine::Routine AdsConfigLoader::DownloadAdIdsFile() {
    Services::HttpOptions options;
    // The settings are in seconds and the options in milliseconds: 5 becomes 5000.
    options.connectTimeout = std::chrono::milliseconds(static_cast<int64_t>(connectTimeout * 1000));
    options.totalTimeout = std::chrono::milliseconds(static_cast<int64_t>(totalTimeout * 1000));
    std::shared_ptr<Services::HttpRequest> request =
        Services::Registry::Get().Http().Get(AdIdsJson, options);
    co_await Engine::WaitFor(request);
    const Services::HttpResult& result = request->Result();
    // Raised for success and failure alike. The routine does not suspend again after this point,
    // so the body is applied in the same step.
    remoteDone_ = true;
    if (!result.Ok()) {
        LoadIds();
        Engine::Log::Error("Error downloading JSON file: " + result.errorText);
        co_return;
    }
    ApplyRemoteText(result.body);
}

// True means that the body had the right shape, not that every element was applied: an empty list
// gives true, and so does a list stopped at its first element.
bool AdsConfigLoader::ApplyRemoteText(const std::string& body) {
    Engine::Json root = Engine::Json::parse(body, nullptr, false);
    // The order of the tests matters: parsing without exceptions reports bad text as a discarded
    // value, and the key may be looked up only once the root is known to be an object.
    if (root.is_discarded() || !root.is_object() || !root.contains(KEY_ANDROID) ||
        !root[KEY_ANDROID].is_array()) {
        Engine::Log::Error(
            std::string("Error downloading JSON file: ") +
            (root.is_discarded() ? "the file is not JSON" : "the file has no \"Android\" list"));
        return false;
    }
    for (const Engine::Json& element : root[KEY_ANDROID]) {
        try {
            AssignIds(parseIDs(element));
        } catch (const std::exception& e) {
            // Ends the application of the remote file: later elements are not applied.
            Engine::Log::Error(std::string("Remote ad configuration stopped: ") + e.what());
            break;
        }
    }
    return true;
}

// Only collects text and judges nothing; AssignIds decides what an absent value means. An element
// that is not an object gives a record with no values. Holder fields without a counterpart here,
// such as PackageName and AppLovinSDKKey, keep their packaged values.
AdsConfigLoader::AdIdsData AdsConfigLoader::parseIDs(const Engine::Json& node) {
    AdIdsData d;
    d.LowBanner = TextOf(node, "LowBanner");
    d.BannerID = TextOf(node, "BannerID");
    d.AppOpenID = TextOf(node, "AppOpenID");
    d.LowAppOpenID = TextOf(node, "LowAppOpenID");
    d.LowInterstitialID = TextOf(node, "LowInterstitialID");
    d.InterstitialID = TextOf(node, "InterstitialID");
    d.RewardedID = TextOf(node, "RewardedID");
    d.RewardedInterstitial = TextOf(node, "RewardedInterstitial");
    d.NativeBanner = TextOf(node, "NativeBanner");
    d.LowNativeBanner = TextOf(node, "LowNativeBanner");
    d.AdmobAppID = TextOf(node, "AdmobAppID");
    d.AppLovinBannerID = TextOf(node, "AppLovinBannerID");
    d.AppLovinAppOpenID = TextOf(node, "AppLovinAppOpenID");
    d.AppLovinInterstitialID = TextOf(node, "AppLovinInterstitialID");
    d.AppLovinRewardedID = TextOf(node, "AppLovinRewardedID");
    d.AppLovinNativeBannerID = TextOf(node, "AppLovinNativeBannerID");
    d.LevelPlayKey = TextOf(node, "LevelPlayKey");
    d.DisableAdsVersion = TextOf(node, "DisableAdsVersion");
    d.DisableInHouse = TextOf(node, "DisableInHouse");
    d.InterstitialOrder = TextOf(node, "InterstitialOrder");
    d.RewardedOrder = TextOf(node, "RewardedOrder");
    // The member has a leading underscore because a C++ name cannot start with a digit; the JSON
    // key has none.
    d._50PercentAds = TextOf(node, "50PercentAds");
    d.FirstAdMiss = TextOf(node, "FirstAdMiss");
    return d;
}

// Applies one record in a fixed order and may throw part way, so it needs a caller that catches.
// The ids come first because the adapters and the loading pass started below depend on them.
void AdsConfigLoader::AssignIds(const AdIdsData& data) {
    // 1. The unit ids and the LevelPlay key; an absent value is an empty id.
    AdsConfigAndroid& ids = *adsConfigAndroid;
    // There is no fallback to the packaged id: a key left out of the element clears the field.
    auto copy = [](std::string& to, const std::optional<std::string>& from) {
        to = from.value_or("");
    };
    copy(ids.LowBanner, data.LowBanner);
    copy(ids.BannerID, data.BannerID);
    copy(ids.AppOpenID, data.AppOpenID);
    copy(ids.LowAppOpenID, data.LowAppOpenID);
    copy(ids.LowInterstitialID, data.LowInterstitialID);
    copy(ids.InterstitialID, data.InterstitialID);
    copy(ids.RewardedID, data.RewardedID);
    copy(ids.RewardedInterstitial, data.RewardedInterstitial);
    copy(ids.NativeBanner, data.NativeBanner);
    copy(ids.LowNativeBanner, data.LowNativeBanner);
    copy(ids.AdmobAppID, data.AdmobAppID);
    copy(ids.AppLovinBannerID, data.AppLovinBannerID);
    copy(ids.AppLovinAppOpenID, data.AppLovinAppOpenID);
    copy(ids.AppLovinInterstitialID, data.AppLovinInterstitialID);
    copy(ids.AppLovinRewardedID, data.AppLovinRewardedID);
    copy(ids.AppLovinNativeBannerID, data.AppLovinNativeBannerID);
    copy(ids.LevelPlayKey, data.LevelPlayKey);

    // 2. The orders.
    AdsManager& ads = Orchestrator();
    ads.InterstitalAdsOrder = data.InterstitialOrder.value_or("");
    ads.RewardedAdsOrder = data.RewardedOrder.value_or("");
    // 3. The MAX adapter copies its unit ids again.
    if (MaxAdsManager* max = MaxAdsManager::Instance()) max->GetIds();
    // 4. Loading starts again (and a paused game runs).
    ads.LoadAd();
    // 5. The waterfall arrays follow the new strings.
    ads.AssignOrder();
    // 6. Ads off for this version: the version must match exactly.
    if (data.DisableAdsVersion && *data.DisableAdsVersion == Engine::Application::Version()) {
        ads.Disable = true;
        if (NativeAdsManager* switches = NativeAdsManager::Instance())
            switches->CanShowBanner = false;
        if (GoogleAdsManager* google = GoogleAdsManager::Instance()) google->HideBanner();
    } else {
        ads.Disable = false;
    }
    // 7 to 9: whole numbers only; the first that is not one ends the application here.
    ads.DisableInhouse = IsOne(data.DisableInHouse, "DisableInHouse");
    ads.ShowAds50Percent = IsOne(data._50PercentAds, "50PercentAds");
    ads.FirstMissAd = IsOne(data.FirstAdMiss, "FirstAdMiss");
}

}  // namespace TrevikAds
