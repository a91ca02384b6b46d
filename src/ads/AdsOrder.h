#pragma once
// One entry of a network order: the network's letter ("A" the Google Mobile Ads network, "M"
// AppLovin MAX, "I" LevelPlay; any other letter stays in the order and is skipped when ads
// are shown) and its 1-based place in the order string.

#include <cstdint>

namespace TrevikAds {

struct AdsOrder {
    char16_t Character = u'A';
    int32_t orderNumber = 0;

    AdsOrder() = default;
    AdsOrder(char16_t character, int32_t number) : Character(character), orderNumber(number) {}
};

}  // namespace TrevikAds
