#pragma once
// The text of settings.json: one object whose members are the keys, each holding exactly one
// of {"int": n}, {"float": x} or {"text": "..."}.
//
// Reading keeps every sound entry and drops the others, naming each: an entry of the wrong
// shape, an integer outside 32 bits, a float that single precision cannot hold (1e300). Of a
// file cut short (or broken further on) the entries before the break are kept. Writing
// produces only what reading accepts: no float that is not finite, texts with invalid UTF-8
// mended with U+FFFD.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

using SettingsValue = std::variant<int, float, std::string>;
using SettingsValues = std::map<std::string, SettingsValue>;

struct SettingsRead {
    SettingsValues values;             // every sound entry
    std::vector<std::string> dropped;  // "'mouse' (a float too large for single precision)"
    std::string damage;                // what is wrong with the file as a whole, if anything

    bool Sound() const { return dropped.empty() && damage.empty(); }
    // The damage and the dropped entries in one phrase; empty when sound.
    std::string Describe() const;
};

SettingsRead ParseSettings(std::string_view text);
std::string FormatSettings(const SettingsValues& values);

// A float the file can hold: finite (single precision holds every finite float).
bool StorableFloat(float value);

}  // namespace Engine
