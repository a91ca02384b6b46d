/*
 * Keeps one shared pointer, null until set; a later call simply replaces it.
 */
#include "ads/NativeAdsManager.h"

namespace TrevikAds {
namespace {
NativeAdsManager* current = nullptr;
}
NativeAdsManager* NativeAdsManager::Instance() { return current; }
void NativeAdsManager::SetInstance(NativeAdsManager* instance) { current = instance; }
}  // namespace TrevikAds
