// The framework's types as the scene files and templates know them.

#include "ads/AdsConfigLoader.h"
#include "ads/AdsLoader.h"
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/AppTracking.h"
#include "ads/AppstoreHandler.h"
#include "ads/GDPRManager.h"
#include "ads/GoogleAdsManager.h"
#include "ads/LevelPlayAdsManager.h"
#include "ads/MaxAdsManager.h"
#include "ads/NativeAdsManager.h"
#include "platform/core/Registry.h"

namespace TrevikAds {
namespace {

// An order as authored: [{"Character": "A", "orderNumber": 1}, ...].
void ReadOrder(std::vector<AdsOrder>& out, const Engine::Json& j, Engine::LoadContext& ctx) {
    // The reads at the end of the loop take the checked shape for granted and do not test it
    // again, so a new check belongs above them.
    if (!j.is_array()) ctx.Fail("expected a list of {\"Character\", \"orderNumber\"}");
    // The authored list replaces what the vector held: a list of two read over three entries
    // leaves two. An empty list is accepted and leaves none.
    out.clear();
    for (const Engine::Json& entry : j) {
        // The presence test comes before the key is read. The size test counts bytes, so "A"
        // passes, while "AB", an empty string or a letter that takes two bytes in UTF-8 is
        // refused. A missing orderNumber falls back to a null value, which is no integer and is
        // refused just as 1.5 is.
        if (!entry.is_object() || !entry.contains("Character") || !entry["Character"].is_string() ||
            entry["Character"].get<std::string>().size() != 1 ||
            !entry.value("orderNumber", Engine::Json()).is_number_integer())
            ctx.Fail("an order entry is {\"Character\": one letter, \"orderNumber\": an integer}");
        // Going through unsigned char keeps a byte above 127 from being sign-extended when it
        // widens to char16_t. Entries keep the sequence of the authored list; their numbers are
        // not checked for gaps or duplicates.
        out.emplace_back(static_cast<unsigned char>(entry["Character"].get<std::string>()[0]),
                         entry["orderNumber"].get<int32_t>());
    }
}

// Registers a holder's fields from its FieldsOf table, so their names are not listed a second time
// here. The null pointer only selects the overload for Holder. Each entry keeps its member pointer
// in a variant, and the visit unpacks it so that Field sees the member's real type.
template <class Holder, class Builder>
void HolderFields(Builder builder) {
    for (const auto& field : FieldsOf(static_cast<const Holder*>(nullptr))) {
        std::visit([&](auto member) { builder.Field(field.name, member); }, field.member);
    }
}

}  // namespace

// The quoted names are the ones authored content uses, so renaming a C++ member is harmless as
// long as its string stays the same. State worked out at run time, such as deviceMem, is left out
// on purpose of the field lists.
void RegisterAdsTypes(Engine::Registry& r) {
    IdsTextFile::RegisterLoader();
    HolderFields<AdsConfigAndroid>(r.Asset<AdsConfigAndroid>("AdsConfigAndroid"));
    HolderFields<AdsConfigIOS>(r.Asset<AdsConfigIOS>("AdsConfigIOS"));

    r.Component<AdsSettings>("AdsSettings");
    r.Component<AdsLoader>("AdsLoader");
    r.Component<AdsConfigLoader>("AdsConfigLoader")
        .Field("adsConfigIOS", &AdsConfigLoader::adsConfigIOS)
        .Field("adsConfigAndroid", &AdsConfigLoader::adsConfigAndroid)
        .Field("iOSIdsTextFile", &AdsConfigLoader::iOSIdsTextFile)
        .Field("androidIdsTextFile", &AdsConfigLoader::androidIdsTextFile)
        .Field("connectTimeout", &AdsConfigLoader::connectTimeout)
        .Field("totalTimeout", &AdsConfigLoader::totalTimeout);
    // An order can be authored as a string or as a list. The lists go through FieldFn because
    // ReadOrder has to check each entry.
    r.Component<AdsManager>("AdsManager")
        .Field("Banner", &AdsManager::Banner)
        .Field("Position", &AdsManager::Position)
        .Field("BannerBehaviourOnHide", &AdsManager::BannerBehaviourOnHide)
        .Field("NativeBehaviourOnHide", &AdsManager::NativeBehaviourOnHide)
        .Field("Memory", &AdsManager::Memory)
        .Field("ShowAds50Percent", &AdsManager::ShowAds50Percent)
        .Field("FirstMissAd", &AdsManager::FirstMissAd)
        .Field("Disable", &AdsManager::Disable)
        .Field("InterstitalAdsOrder", &AdsManager::InterstitalAdsOrder)
        .Field("RewardedAdsOrder", &AdsManager::RewardedAdsOrder)
        .FieldFn("interstitialOrder",
                 [](AdsManager& m, const Engine::Json& j, Engine::LoadContext& ctx) {
                     ReadOrder(m.interstitialOrder, j, ctx);
                 })
        .FieldFn("rewardedOrder",
                 [](AdsManager& m, const Engine::Json& j, Engine::LoadContext& ctx) {
                     ReadOrder(m.rewardedOrder, j, ctx);
                 })
        .Method("ShowBanner", &AdsManager::ShowBanner)
        .Method("ShowNativeAd", &AdsManager::ShowNativeAd)
        .Method("ShowAds", &AdsManager::ShowAds)
        .Method("ShowAppOpenAd", &AdsManager::ShowAppOpenAd)
        .Method("RateUs", &AdsManager::RateUs)
        .Method("MoreGames", &AdsManager::MoreGames)
        .Method("OpenPrivacyPolicy", &AdsManager::OpenPrivacyPolicy);
    r.Component<GoogleAdsManager>("GoogleAdsManager")
        .Field("DebugMode", &GoogleAdsManager::DebugMode);
    r.Component<MaxAdsManager>("MaxAdsManager")
        .Field("ShowDebug", &MaxAdsManager::ShowDebug)
        .Method("OpenDebugger", &MaxAdsManager::OpenDebugger)
        .Method("AppOpenState", &MaxAdsManager::AppOpenState);
    r.Component<LevelPlayAdsManager>("LevelPlayAdsManager")
        .Field("ShowDebug", &LevelPlayAdsManager::ShowDebug)
        .Method("LoadDebugger", &LevelPlayAdsManager::LoadDebugger)
        .Method("AppOpenState", &LevelPlayAdsManager::AppOpenState);
    r.Component<NativeAdsManager>("NativeAdsManager");
    r.Component<NativeAdsController>("NativeAdsController");
    r.Component<GDPRManager>("GDPRManager")
        .Method("ShowPolicy", &GDPRManager::ShowPolicy)
        .Method("ResetConsentInformation", &GDPRManager::ResetConsentInformation);

    r.Component<AppstoreHandler>("AppstoreHandler")
        .Method("CloseOverlay", &AppstoreHandler::CloseOverlay)
        .Method("appstoreClosed", &AppstoreHandler::appstoreClosed);
    r.Component<AppTracking>("AppTracking")
        .Field("DelayInTracking", &AppTracking::DelayInTracking)
        .Field("Manual", &AppTracking::Manual)
        .Method("ShowTracking", &AppTracking::ShowTracking);

    Engine::Runtime::AddStartHook("AdsLoader", &AdsLoader::OnRuntimeInitialized);
}

}  // namespace TrevikAds
