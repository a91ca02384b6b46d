/*
 * Keeps one shared pointer, null until set, and never deletes it.
 */
#include "ads/AdsManager.h"

namespace TrevikAds {
namespace {
AdsManager* current = nullptr;
}

AdsManager* AdsManager::Instance() { return current; }
void AdsManager::SetInstance(AdsManager* instance) { current = instance; }

}  // namespace TrevikAds
