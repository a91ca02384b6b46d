/*
 * Reads key lists into curves and evaluates curves at a time. Evaluation clamps to the first and
 * last key, finds the segment around the time and mixes its two keys. The mixing is written once,
 * for values that can be added and scaled, and each type brings conversions to and from such a
 * form; flags and linear rotations take their own path. It relies on the sorted keys that
 * ReadCurve enforces, and smooth rotations also on the signs it evens out.
 */
#include "platform/anim/AnimCurve.h"

#include <algorithm>

#include "platform/anim/AnimJson.h"

namespace Engine {
namespace {

// Quaternions are blended as 4-vectors and normalised afterwards.
glm::vec4 AsVec(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat AsQuat(const glm::vec4& v) {
    return glm::normalize(Quat(v.w, v.x, v.y, v.z));
}

// Cubic Hermite between keys k and k + 1, so k + 1 must exist; s runs from 0 to 1 across the
// segment. Slopes are per second and are scaled by the segment's length h. For keys (0, 0), (1,
// 1), (3, 4), the slope at the middle key is 4 / 3, and time 0.5 reads 0.5 - 0.125 * 4 / 3, about
// 0.33.
template <class T, class V, class ToV>
V SmoothAt(const std::vector<Keyframe<T>>& keys, size_t k, double s, ToV toV) {
    const size_t n = keys.size();
    auto tangent = [&](size_t i) -> V {
        // Zero slope at the ends: a smooth curve eases in and out.
        if (i == 0 || i + 1 >= n) return V(0);
        // A key at a jump eases like an end: its slope must not be taken across the jump,
        // or the curve swings far past both sides of it.
        if (keys[i].time <= keys[i - 1].time || keys[i + 1].time <= keys[i].time) return V(0);
        double span = keys[i + 1].time - keys[i - 1].time;
        if (span <= 0) return V(0);
        return (toV(keys[i + 1].value) - toV(keys[i - 1].value)) * static_cast<float>(1.0 / span);
    };
    const float h = static_cast<float>(keys[k + 1].time - keys[k].time);
    const float sf = static_cast<float>(s), s2 = sf * sf, s3 = s2 * sf;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + sf, h01 = -2 * s3 + 3 * s2,
                h11 = s3 - s2;
    return toV(keys[k].value) * h00 + tangent(k) * (h10 * h) + toV(keys[k + 1].value) * h01 +
           tangent(k + 1) * (h11 * h);
}

// Finds the segment holding `time`: the last k with keys[k].time <= time.
template <class T>
size_t SegmentOf(const std::vector<Keyframe<T>>& keys, double time) {
    // The first key later than time, less one. With keys at 0, 1, 1 and 2, time 1 finds index 3
    // and returns 2, so a jump reads its later side. A time before the first key would wrap below
    // zero, so callers must rule that out.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](double t, const Keyframe<T>& key) { return t < key.time; });
    return static_cast<size_t>(it - keys.begin()) - 1;
}

template <class T, class V, class ToV, class FromV>
T EvaluateAs(const AnimCurve<T>& curve, double time, ToV toV, FromV fromV) {
    const auto& keys = curve.keys;
    if (keys.empty()) return T{};
    // These two exits also ensure that the segment found below has a key after it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t k = SegmentOf(keys, time);
    const auto& a = keys[k];
    const auto& b = keys[k + 1];
    const double h = b.time - a.time;
    if (h <= 0) return b.value;
    const double s = (time - a.time) / h;
    switch (curve.interpolation) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear: {
            const V va = toV(a.value), vb = toV(b.value);
            return fromV(va + (vb - va) * static_cast<float>(s));
        }
        case Interpolation::Smooth:
            return fromV(SmoothAt<T, V>(keys, k, s, toV));
    }
    return a.value;
}

template <class T>
void ReadKeys(AnimCurve<T>& curve, const Json& j, LoadContext& ctx,
              T (*readValue)(const Json&, LoadContext&)) {
    if (!j.is_array() || j.empty()) ctx.Fail("expected a list of keys [[time, value], ...]");
    curve.keys.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        AnimJson::FieldScope at(ctx, i);
        const Json& key = j[i];
        if (!key.is_array() || key.size() != 2)
            ctx.Fail("expected a key [time, value], found " + key.dump());
        Keyframe<T> k;
        k.time = AnimJson::Time(key[0], ctx);
        // Only a step backwards is refused; an equal time is how a jump is written.
        if (!curve.keys.empty() && k.time < curve.keys.back().time)
            ctx.Fail("keys must not go back in time");
        k.value = readValue(key[1], ctx);
        curve.keys.push_back(k);
    }
}

float ReadFloatValue(const Json& j, LoadContext& ctx) {
    return static_cast<float>(AnimJson::Number(j, ctx));
}
Vec3 ReadVecValue(const Json& j, LoadContext& ctx) {
    return AnimJson::Vector3(j, ctx);
}
Quat ReadRotationValue(const Json& j, LoadContext& ctx) {
    return Euler(AnimJson::Vector3(j, ctx));
}
bool ReadBoolValue(const Json& j, LoadContext& ctx) {
    return AnimJson::Bool(j, ctx);
}

}  // namespace

template <>
float AnimCurve<float>::Evaluate(double time) const {
    return EvaluateAs<float, float>(
        *this, time, [](float v) { return v; }, [](float v) { return v; });
}

template <>
Vec3 AnimCurve<Vec3>::Evaluate(double time) const {
    return EvaluateAs<Vec3, Vec3>(
        *this, time, [](const Vec3& v) { return v; }, [](const Vec3& v) { return v; });
}

template <>
Quat AnimCurve<Quat>::Evaluate(double time) const {
    // Slerp turns at an even rate, which a normalised straight mix of quaternions does not. The
    // strict bounds leave the ends, and curves with fewer than two keys, to EvaluateAs.
    if (interpolation == Interpolation::Linear && keys.size() >= 2 && time > keys.front().time &&
        time < keys.back().time) {
        size_t k = SegmentOf(keys, time);
        const double h = keys[k + 1].time - keys[k].time;
        if (h <= 0) return keys[k + 1].value;
        return glm::normalize(glm::slerp(keys[k].value, keys[k + 1].value,
                                         static_cast<float>((time - keys[k].time) / h)));
    }
    return EvaluateAs<Quat, glm::vec4>(*this, time, AsVec, AsQuat);
}

// Ignores the interpolation setting. With keys (0, true) and (2, false) the flag stays true until
// just before 2 and is false from 2 on.
template <>
bool AnimCurve<bool>::Evaluate(double time) const {
    if (keys.empty()) return false;
    if (time < keys.front().time) return keys.front().value;
    return keys[SegmentOf(keys, time)].value;
}

Interpolation ReadInterpolation(const Json& j, LoadContext& ctx) {
    std::string s = AnimJson::Text(j, ctx);
    if (s == "linear") return Interpolation::Linear;
    if (s == "smooth") return Interpolation::Smooth;
    if (s == "step") return Interpolation::Step;
    ctx.Fail("expected \"linear\", \"smooth\" or \"step\", found " + j.dump());
}

void ReadCurve(AnimCurve<float>& curve, const Json& j, LoadContext& ctx) {
    ReadKeys(curve, j, ctx, ReadFloatValue);
}
void ReadCurve(AnimCurve<Vec3>& curve, const Json& j, LoadContext& ctx) {
    ReadKeys(curve, j, ctx, ReadVecValue);
}
void ReadCurve(AnimCurve<Quat>& curve, const Json& j, LoadContext& ctx) {
    ReadKeys(curve, j, ctx, ReadRotationValue);
    // q and -q are the same rotation, but mixing them as 4-vectors passes close to zero instead of
    // staying put. Going forward matters: each key is compared with its predecessor after that one
    // may have been flipped.
    for (size_t i = 1; i < curve.keys.size(); ++i) {
        if (glm::dot(curve.keys[i - 1].value, curve.keys[i].value) < 0)
            curve.keys[i].value = -curve.keys[i].value;
    }
}
void ReadCurve(AnimCurve<bool>& curve, const Json& j, LoadContext& ctx) {
    ReadKeys(curve, j, ctx, ReadBoolValue);
}

}  // namespace Engine
