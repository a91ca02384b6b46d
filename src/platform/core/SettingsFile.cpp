/*
 * Turns the settings text into typed values and back. ParseSettings collects the top-level members
 * through a parser callback, then puts each one through ReadEntry, which checks its kind and range
 * before storing it. Refused entries land in `dropped` and trouble with the text as a whole in
 * `damage`; Describe joins the two. FormatSettings writes the same one-member objects, leaving out
 * floats that are not finite.
 */
#include "platform/core/SettingsFile.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

namespace Engine {
namespace {

using Json = nlohmann::json;

// Empty when `entry` is sound and stored into `value`, else why not.
std::string ReadEntry(const Json& entry, SettingsValue& value) {
    if (!entry.is_object() || entry.size() != 1)
        return "not one of {\"int\": n}, {\"float\": x}, {\"text\": \"...\"}";
    const auto member = entry.begin();
    const std::string& kind = member.key();
    const Json& v = member.value();
    if (kind == "int") {
        if (!v.is_number_integer()) return "\"int\" holds no integer";
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // turn into -1 and pass. The largest integer accepted is 2147483647.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT_MAX)
                                   : v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX)
            return "an integer outside 32 bits";
        value = v.get<int>();
        return {};
    }
    if (kind == "float") {
        if (!v.is_number()) return "\"float\" holds no number";
        const double d = v.get<double>();
        // Checked before the cast below, because converting a double beyond float's range is
        // undefined behaviour.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return "a float too large for single precision";
        value = static_cast<float>(d);
        return {};
    }
    if (kind == "text") {
        if (!v.is_string()) return "\"text\" holds no text";
        value = v.get<std::string>();
        return {};
    }
    return "unknown kind \"" + kind + "\"";
}

}  // namespace

std::string SettingsRead::Describe() const {
    std::string out = damage;
    if (!dropped.empty()) {
        if (!out.empty()) out += "; ";
        out += "bad entries dropped: ";
        for (size_t i = 0; i < dropped.size(); ++i) out += (i ? ", " : "") + dropped[i];
    }
    return out;
}

SettingsRead ParseSettings(std::string_view text) {
    SettingsRead read;
    // Each member of the top-level object is taken as soon as the parser has finished it, so a
    // break further on loses only what follows the break.
    std::vector<std::pair<std::string, Json>> members;
    bool topIsObject = false;
    std::string key;
    auto take = [&](int depth, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        if (depth == 0 && event == E::object_start) topIsObject = true;
        // Elements of a top-level array also arrive at depth 1 but have no key; `topIsObject`
        // keeps them out. Deeper events are parts of a value that arrives whole with its own end
        // event.
        if (depth != 1 || !topIsObject) return true;
        if (event == E::key)
            key = parsed.get<std::string>();
        else if (event == E::value || event == E::object_end || event == E::array_end)
            members.emplace_back(key, parsed);
        return true;
    };
    try {
        Json doc = Json::parse(text.begin(), text.end(), take);
        if (!doc.is_object()) read.damage = "the top level is not an object";
    } catch (const Json::exception& e) {
        read.damage = text.empty() ? "the file is empty" : std::string("not JSON: ") + e.what();
    }
    for (auto& [name, entry] : members) {
        SettingsValue value;
        if (std::string why = ReadEntry(entry, value); !why.empty()) {
            // With a repeated key the last one decides: {"a": {"int": 1}, "a": 5} ends with no
            // value for "a" and one dropped entry.
            read.values.erase(name);
            read.dropped.push_back("'" + name + "' (" + why + ")");
        } else {
            read.values[name] = std::move(value);
        }
    }
    return read;
}

std::string FormatSettings(const SettingsValues& values) {
    Json doc = Json::object();
    for (auto& [key, value] : values) {
        if (auto* i = std::get_if<int>(&value))
            doc[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity; the library would write null, which ReadEntry refuses.
            if (StorableFloat(*f)) doc[key] = {{"float", *f}};
        } else
            doc[key] = {{"text", std::get<std::string>(value)}};
    }
    // Keys too may hold invalid UTF-8; the replacement keeps the file readable.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool StorableFloat(float value) {
    return std::isfinite(value);
}

}  // namespace Engine
