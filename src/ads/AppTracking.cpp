/*
 * Waits out the delay in a routine that ends in ShowTracking, which sets a flag; Manual skips the
 * routine.
 */
#include "ads/AppTracking.h"

namespace TrevikAds {

void AppTracking::Awake() {
    if (!_Instance) _Instance = this;
}

void AppTracking::Start() {
    if (!Manual) StartRoutine(Tracking());
}

Engine::Routine AppTracking::Tracking() {
    co_await Engine::WaitSeconds(DelayInTracking);
    ShowTracking();
}

void AppTracking::ShowTracking() {
    requested_ = true;
}

}  // namespace TrevikAds
