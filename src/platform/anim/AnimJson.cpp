/*
 * Checks single JSON values and converts them to C++ types for the animation loaders. Each check
 * reports through LoadContext::Fail, and the code after it relies on Fail not returning. The
 * stricter readers build on the looser ones: Time and Vector3 go through Number, and CheckKeys
 * through RequireObject.
 */
#include "platform/anim/AnimJson.h"

#include <cmath>
#include <limits>

#include "platform/core/SceneLoader.h"

namespace Engine::AnimJson {

Json ReadFile(const std::filesystem::path& file, const std::string& displayName) {
    return SceneLoader::ParseFile(file, displayName);
}

void RequireObject(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object, found " + j.dump());
}

void CheckKeys(const Json& j, std::initializer_list<const char*> known, LoadContext& ctx) {
    RequireObject(j, ctx);
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) {
            FieldScope at(ctx, it.key());
            ctx.Fail("unknown key");
        }
    }
}

// The result refers into `j`, so `j` must outlive it.
const Json& Require(const Json& j, const char* key, LoadContext& ctx) {
    if (!j.contains(key)) {
        FieldScope at(ctx, key);
        ctx.Fail("missing");
    }
    return j.at(key);
}

// The range test is written as a negation so that a NaN, which fails every comparison, is refused
// too.
double Number(const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, found " + j.dump());
    const double value = j.get<double>();
    // Every number ends up in a float somewhere; one too large for it is an authoring slip.
    if (!(std::abs(value) <= std::numeric_limits<float>::max()))
        ctx.Fail("the number " + j.dump() + " is too large");
    return value;
}

double Time(const Json& j, LoadContext& ctx) {
    double t = Number(j, ctx);
    if (t < 0) ctx.Fail("a time cannot be negative, found " + j.dump());
    return t;
}

bool Bool(const Json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, found " + j.dump());
    return j.get<bool>();
}

std::string Text(const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text, found " + j.dump());
    return j.get<std::string>();
}

// Element types are tested here first, so [1, "a", 3] is reported as the whole array. Number then
// adds the range check, and names just the number that is too large.
Vec3 Vector3(const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        ctx.Fail("expected [x, y, z], found " + j.dump());
    return {static_cast<float>(Number(j[0], ctx)), static_cast<float>(Number(j[1], ctx)),
            static_cast<float>(Number(j[2], ctx))};
}

}  // namespace Engine::AnimJson
