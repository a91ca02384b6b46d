/*
 * Passes popup calls to the registry's bridge and reads the pressed button back from its text.
 */
#include "popups/BridgeCalls.h"

#include <charconv>

#include "services/Registry.h"

namespace TrevikAds {

void CallBridge(const std::string& method, const std::vector<std::string>& arguments) {
    Services::Registry::Get().Popups().Call(method, arguments);
}

std::optional<int16_t> AnswerIndex(const std::string& answer) {
    int16_t index = 0;
    const char* begin = answer.data();
    const char* end = begin + answer.size();
    if (begin != end && *begin == '+') ++begin;  // as a decimal conversion takes it
    const auto [at, error] = std::from_chars(begin, end, index);
    // The whole text must be the number: "1" and "+1" give 1, but "1x", "" and "40000" give none.
    if (error != std::errc() || at != end || begin == end) return std::nullopt;
    return index;
}

}  // namespace TrevikAds
