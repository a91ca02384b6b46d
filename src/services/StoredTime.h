#pragma once
// Dates the services keep in their files, as whole seconds or milliseconds since 1970.
//
// The clock counts nanoseconds and reaches only from 1677 to 2262, so a stored date outside
// 1900 to 2200 is damage: read as it stands, it (or a date a lifetime after it) would
// overflow the clock.

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace Services {

template <class Unit>  // std::chrono::seconds or milliseconds
std::optional<std::chrono::system_clock::time_point> StoredTime(const nlohmann::json& value) {
    using namespace std::chrono;
    constexpr int64_t kEarliest = -2208988800;  // 1900-01-01, in seconds
    constexpr int64_t kLatest = 7258118400;     // 2200-01-01
    const int64_t lo = duration_cast<Unit>(seconds(kEarliest)).count();
    const int64_t hi = duration_cast<Unit>(seconds(kLatest)).count();
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(hi)
                                   : value.get<int64_t>() < lo || value.get<int64_t>() > hi)
        return std::nullopt;
    return system_clock::time_point(
        duration_cast<system_clock::duration>(Unit(value.get<int64_t>())));
}

}  // namespace Services
