#pragma once
// Readers for authored values that must lie in a range or name one of a few choices. A value
// out of range is refused at load, and the error names file, object and field.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Registry.h"

namespace Engine::Authored {

float FloatIn(const Json& j, LoadContext& ctx, float lo, float hi);
float Positive(const Json& j, LoadContext& ctx);
float NotNegative(const Json& j, LoadContext& ctx);

// Letter case does not matter in names ("box", "Box").
bool SameName(std::string_view a, std::string_view b);

// A choice authored by name; anything else is refused, listing the names.
template <class E>
E Choice(const Json& j, LoadContext& ctx, std::initializer_list<std::pair<const char*, E>> names) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (const auto& [name, value] : names)
            if (SameName(s, name)) return value;
    }
    std::string all;
    for (const auto& [name, value] : names) all += std::string(all.empty() ? "" : ", ") + name;
    Detail::WrongType(j, ("one of " + all).c_str(), ctx);
}

}  // namespace Engine::Authored
