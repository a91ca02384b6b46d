#pragma once
// Math types and the game's spatial conventions.
//
// Y is up, Z is forward, X is right (a left-handed frame). Positive yaw turns to the right,
// positive pitch looks down. Euler angles are in degrees and apply roll (Z), then pitch (X),
// then yaw (Y): q = yaw * pitch * roll. Angles read back from a rotation lie in [0, 360).

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // linear RGBA, 0..1

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

namespace Vectors {
constexpr Vec3 Zero{0, 0, 0};
constexpr Vec3 One{1, 1, 1};
constexpr Vec3 Up{0, 1, 0};
constexpr Vec3 Forward{0, 0, 1};
constexpr Vec3 Right{1, 0, 0};
}  // namespace Vectors

Quat Identity();
// Rotation from Euler degrees (x = pitch, y = yaw, z = roll), in the order above.
Quat Euler(float pitch, float yaw, float roll);
inline Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// The Euler degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
// A rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vectors::Up);
Quat AngleAxis(float degrees, const Vec3& axis);

// Wraps an angle in degrees into [0, 360).
float WrapAngle360(float degrees);
// Signed angle in (-180, 180].
float SignedAngle(float degrees);
float Clamp(float v, float lo, float hi);
float Lerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b, float tolerance = 1e-5f);

}  // namespace Engine
