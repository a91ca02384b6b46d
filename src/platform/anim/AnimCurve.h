#pragma once
// A value keyed over time, shared by animation clips and timeline tracks.
//
// What stays true: keys are sorted by time (two keys may share a time, which makes a jump);
// before the first key a curve reads the first value and after the last key the last value.
// Rotations are authored as Euler degrees and interpolated as quaternions, the short way
// round, so two keys more than 180 degrees apart need a key between them.
//
// Interpolation: "linear" goes straight from key to key; "smooth" passes through every key
// with a continuous speed, easing in at the first key and out at the last (a cubic whose
// slope at a key is set by its two neighbours) and on both sides of a jump; "step" holds
// each key until the next.
// Active flags always step.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Engine {

enum class Interpolation { Linear, Smooth, Step };

template <class T>
struct Keyframe {
    double time = 0;
    T value{};
};

template <class T>
class AnimCurve {
public:
    std::vector<Keyframe<T>> keys;
    Interpolation interpolation = Interpolation::Linear;

    bool Empty() const { return keys.empty(); }
    double EndTime() const { return keys.empty() ? 0.0 : keys.back().time; }
    // Reads the curve at `time`; an empty curve reads T{}.
    T Evaluate(double time) const;
};

// Reads "linear" | "smooth" | "step".
Interpolation ReadInterpolation(const Json& j, LoadContext& ctx);

// Reads a key list [[time, value], ...] into `curve` (its interpolation is left as it is).
// Times must be 0 or more and must not go backwards. Rotation values are [pitch, yaw, roll]
// in degrees; the stored quaternions are turned to lie in one hemisphere, key to key, so
// that interpolation takes the short way.
void ReadCurve(AnimCurve<float>& curve, const Json& j, LoadContext& ctx);
void ReadCurve(AnimCurve<Vec3>& curve, const Json& j, LoadContext& ctx);
void ReadCurve(AnimCurve<Quat>& curve, const Json& j, LoadContext& ctx);
void ReadCurve(AnimCurve<bool>& curve, const Json& j, LoadContext& ctx);

}  // namespace Engine
