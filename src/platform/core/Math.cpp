#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat Euler(float pitch, float yaw, float roll) {
    return AngleAxis(yaw, Vectors::Up) * AngleAxis(pitch, Vectors::Right) *
           AngleAxis(roll, Vectors::Forward);
}

float WrapAngle360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

float SignedAngle(float degrees) {
    float a = WrapAngle360(degrees);
    return a > 180.0f ? a - 360.0f : a;
}

Vec3 EulerAngles(const Quat& q) {
    // For M = Ry * Rx * Rz: m12 = -sin(x), m02 = sin(y)cos(x), m22 = cos(y)cos(x),
    // m10 = cos(x)sin(z), m11 = cos(x)cos(z) (row, column). glm indexes [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll and yaw share an axis; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Identity();
    Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward is parallel to up: pick any perpendicular right.
        x = glm::cross(std::abs(z.y) < 0.9f ? Vectors::Up : Vectors::Forward, z);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp(t, 0, 1); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
bool Approximately(float a, float b, float tolerance) { return std::abs(a - b) <= tolerance; }

}  // namespace Engine
