#pragma once
// Small readers shared by the animation controller and timeline files. Every reader names the
// file and the field it is in when it refuses a value, and unknown keys are refused too, so a
// typo in a cutscene never silently does nothing.

#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Engine::AnimJson {

using Engine::FieldScope;

// Reads and parses a file; a syntax error names `displayName`, the line and the column.
Json ReadFile(const std::filesystem::path& file, const std::string& displayName);

void RequireObject(const Json& j, LoadContext& ctx);
// Refuses keys not in `known`, naming the first unknown one.
void CheckKeys(const Json& j, std::initializer_list<const char*> known, LoadContext& ctx);
// The member `key` of object `j`, failing when it is missing.
const Json& Require(const Json& j, const char* key, LoadContext& ctx);

double Number(const Json& j, LoadContext& ctx);
// A time in seconds: a number, 0 or more.
double Time(const Json& j, LoadContext& ctx);
bool Bool(const Json& j, LoadContext& ctx);
std::string Text(const Json& j, LoadContext& ctx);
Vec3 Vector3(const Json& j, LoadContext& ctx);

}  // namespace Engine::AnimJson
