/*
 * Starts the supervisor once per component, however often it is enabled, and passes the test
 * button's press on.
 */
#include "popups/PreemptANRs.h"

#include "services/ANRSupervisor.h"

namespace TrevikAds {

void PreemptANRs::OnEnable() {
    if (started_) return;
    started_ = true;
    Services::ANRSupervisor::create();
    Services::ANRSupervisor::start();
}

void PreemptANRs::OnTestButtonClicked() {
    Services::ANRSupervisor::generateANROnMainThreadTEST();
}

}  // namespace TrevikAds
