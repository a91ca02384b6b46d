#pragma once
// Reading the game's hand-written JSON files (scenes, templates, timelines, controllers,
// profiles). A file that cannot be read whole is refused with one message naming the file,
// the line and column, the object it was in (its "name", when one was seen) and the field
// as a path ("objects[0].position[1]"): a syntax error, a truncated file, a number too large
// to hold, or nesting deeper than any real content goes.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::json;

// The deepest nesting of lists and objects a content file may have. The shipped files stay
// under 20; a scene object nested inside another takes two levels ("children" and itself).
inline constexpr int kMaxContentNesting = 128;

// Parses `text`; throws LoadError naming `name` and where in the text it went wrong.
Json ParseContent(std::string_view text, const std::string& name);

// What a JSON reader exception says, without the library's "[json.exception...]" prefix.
std::string JsonErrorReason(const Json::exception& e);

}  // namespace Engine
