#pragma once
// Starts the not-responding supervisor (Services::ANRSupervisor) when its object first
// becomes active. It sits on the gameplay HUD's object, which is made before the first scene
// and lives for the whole run. The authored test control calls OnTestButtonClicked, which
// holds the main thread long enough for a report.

#include "platform/core/Runtime.h"

namespace TrevikAds {

class PreemptANRs : public Engine::Component {
public:
    void OnTestButtonClicked();
    void OnEnable() override;

private:
    bool started_ = false;
};

}  // namespace TrevikAds
