#pragma once
// What became of a popup, as its completion event reports it.

namespace TrevikAds {

enum class MessageState {
    OK = 0,        // the message popup, whatever button
    YES = 1,       // the dialog's first button
    NO = 2,        // the dialog's second button
    RATED = 3,     // the rate-us popup's first button
    REMIND = 4,    // never raised
    DECLINED = 5,  // the rate-us popup's second button
    CLOSED = 6,    // never raised
};

}  // namespace TrevikAds
