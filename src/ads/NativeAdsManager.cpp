#include "ads/NativeAdsManager.h"

#include "ads/AdsManager.h"
#include "ads/GoogleAdsManager.h"

namespace TrevikAds {

void NativeAdsManager::Awake() {
    if (!instance_.Get()) instance_ = this;
}

// Without the ads root (a run without ads) these screens simply show nothing; the runtime's
// guard would log a missing reference on every open otherwise.
void NativeAdsController::OnEnable() {
    NativeAdsManager* switches = NativeAdsManager::Instance();
    if (!switches) return;
    switches->CanShowBanner = false;
    switches->CanShowNative = true;
    if (GoogleAdsManager* google = GoogleAdsManager::Instance()) google->HideBanner();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowNativeAd();
}

void NativeAdsController::OnDisable() {
    NativeAdsManager* switches = NativeAdsManager::Instance();
    if (!switches) return;
    if (!switches->RemoveBannerAds) switches->CanShowBanner = true;
    switches->CanShowNative = false;
    if (!switches->RemoveBannerAds) {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
    }
    if (GoogleAdsManager* google = GoogleAdsManager::Instance()) google->HideNativeBanner();
}

}  // namespace TrevikAds
