/*
 * Keeps one shared pointer, null until set; setting null withdraws the facade again.
 */
#include "analytics/TrevikAnalytics.h"

namespace TrevikAds {
namespace {
TrevikAnalytics* current = nullptr;
}

TrevikAnalytics* TrevikAnalytics::Instance() { return current; }
void TrevikAnalytics::SetInstance(TrevikAnalytics* instance) { current = instance; }

}  // namespace TrevikAds
