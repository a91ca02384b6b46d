#pragma once
// Asks for the player's permission to track, on the platform that asks for it, after an
// authored delay (unless the request is left to a manual call). This platform does not ask:
// the request has no effect.

#include "platform/core/Runtime.h"

namespace TrevikAds {

class AppTracking : public Engine::Component {
public:
    float DelayInTracking = 0;  // authored, seconds
    bool Manual = false;        // authored: the request waits for a call of ShowTracking

    static AppTracking* Instance() { return _Instance.Get(); }

    void ShowTracking();
    // Whether the request was made (for the tests; the platform hears nothing of it).
    bool Requested() const { return requested_; }

    void Awake() override;
    void Start() override;

private:
    Engine::Routine Tracking();

    static inline Engine::Ref<AppTracking> _Instance;
    bool requested_ = false;
};

}  // namespace TrevikAds
