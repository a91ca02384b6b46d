#pragma once
// What every outside service hands back when something did not work: a code that callers may
// branch on and a text for the log. Codes are per service (the ad networks' are AdErrorCode,
// the consent library's ConsentErrorCode); 0 never means an error.

#include <cstdint>
#include <functional>
#include <string>

namespace Services {

struct ServiceError {
    int code = 0;
    std::string message;
};

// A subscription to a service's notifications; pass it back to unsubscribe. 0 is none.
using SubscriptionId = uint64_t;

}  // namespace Services
