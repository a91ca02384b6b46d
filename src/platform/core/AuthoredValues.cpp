/*
 * Reads JSON numbers through the float codec and reports those that break a range or sign rule to
 * the load context; it also compares names without regard to letter case.
 */
#include "platform/core/AuthoredValues.h"

#include <algorithm>
#include <cctype>

namespace Engine::Authored {
namespace {
float Read(const Json& j, LoadContext& ctx) {
    float v = 0;
    FieldCodec<float>::Read(v, j, ctx);
    return v;
}
}  // namespace

float FloatIn(const Json& j, LoadContext& ctx, float lo, float hi) {
    float v = Read(j, ctx);
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(v >= lo && v <= hi))
        ctx.Fail("value " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                 std::to_string(hi));
    return v;
}

float Positive(const Json& j, LoadContext& ctx) {
    float v = Read(j, ctx);
    if (!(v > 0)) ctx.Fail("value " + std::to_string(v) + " must be above 0");
    return v;
}

float NotNegative(const Json& j, LoadContext& ctx) {
    float v = Read(j, ctx);
    if (!(v >= 0)) ctx.Fail("value " + std::to_string(v) + " must not be below 0");
    return v;
}

bool SameName(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal would otherwise read past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace Engine::Authored
