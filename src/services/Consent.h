#pragma once
// The consent library that comes with the Aurora network: it finds out whether the player's
// consent to advertising is needed, shows the consent form when it is, remembers the answer,
// and says whether ads may be requested.
//
// - Whether consent is needed follows the region of the configuration (services.json
//   "consent.region"): EEA and UK need it, everywhere else does not.
// - The answer is stored in the state folder (consent.json, written atomically) with the
//   date it was given, and asked again 13 months later.
// - CanRequestAds is false until an information update has completed in this run, except
//   that a stored, unexpired answer allows ads from the start (and while offline).
// - Offline, RequestInfoUpdate fails with NetworkError; stored consent still allows ads.
// - A form dismissed without an answer leaves consent Required: ads may not be requested.
//   Either answer (consent or not) lets ads be requested; the answer only decides whether
//   they may be personalised.
//
// Callbacks arrive on the services' worker thread; the caller moves them to the main thread.
// In the window the forms are drawn over the game (see SandboxScreens); headless they answer
// as the configuration says.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/ServiceError.h"

namespace Services {

enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus status);

// What the player answered, when they answered.
enum class ConsentChoice { None, Consented, Declined };

enum class ConsentErrorCode : int {
    None = 0,
    InternalError = 1,
    NetworkError = 2,      // offline
    InvalidOperation = 3,  // a form shown while another is up, or before an update
    TimedOut = 4,
};

using ConsentCallback = std::function<void(const std::optional<ServiceError>& error)>;

class ConsentService {
public:
    virtual ~ConsentService() = default;
    // Updates what the library knows (region, stored answer, expiry). Once per call.
    virtual void RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                   ConsentCallback onComplete) = 0;
    virtual bool CanRequestAds() const = 0;
    virtual ConsentStatus Status() const = 0;
    virtual ConsentChoice Choice() const = 0;
    // Whether the privacy options form should be offered (consent applies in this region).
    virtual bool PrivacyOptionsRequired() const = 0;
    // Shows the consent form if consent is Required; answers at once otherwise. The
    // callback runs when the form is dismissed (or at once), with an error if it could not
    // be shown.
    virtual void LoadAndShowFormIfRequired(ConsentCallback onDismissed) = 0;
    // Shows the form again so the player can change the answer.
    virtual void ShowPrivacyOptionsForm(ConsentCallback onDismissed) = 0;
    // Forgets the stored answer (file included) and what the last update found.
    virtual void Reset() = 0;
};

}  // namespace Services
