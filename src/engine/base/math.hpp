#pragma once
// Vectors, rotations and the small numeric helpers every layer uses.
//
// Space is left-handed: x right, y up, z forward; a unit is a metre. Euler angles are degrees,
// applied z, then x, then y, and read back in [0, 360). Positive pitch looks down, positive yaw
// turns right. With that reading of the axes glm's ordinary rotations already behave so.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace qf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
} // namespace axis

inline constexpr Quat kIdentity{1, 0, 0, 0};

/// Rotation of `degrees` about `axis_` (need not be normalised; a zero axis gives the identity).
Quat angleAxis(float degrees, Vec3 axis_);
/// Rotation from Euler degrees: z first, then x, then y.
Quat fromEuler(Vec3 degrees);
/// Euler degrees of a rotation, each in [0, 360).
Vec3 toEuler(Quat q);
/// Rotation whose forward is `forward_` and whose up is as near `up_` as it can be.
Quat lookRotation(Vec3 forward_, Vec3 up_ = axis::up);
/// Shortest rotation taking direction `from` onto direction `to`.
Quat fromToRotation(Vec3 from, Vec3 to);
/// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);
/// Angle in degrees between two directions (0 when either is zero).
float angleBetween(Vec3 a, Vec3 b);
/// Signed angle in degrees from `from` to `to` about `axis_`.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis_);

inline Vec3 forwardOf(Quat q) {
    return q * axis::forward;
}
inline Vec3 rightOf(Quat q) {
    return q * axis::right;
}
inline Vec3 upOf(Quat q) {
    return q * axis::up;
}

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
/// Where `t` lies between `a` and `b`, clamped to [0, 1]; 0 when they are equal.
float inverseLerp(float a, float b, float v);
Quat slerp(Quat a, Quat b, float t);

/// Wraps an angle in degrees to [0, 360).
float repeatAngle(float degrees);
/// Shortest difference from `current` to `target` in degrees, in (-180, 180].
float deltaAngle(float current, float target);
float lerpAngle(float a, float b, float t);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowardsAngle(float current, float target, float maxDelta);

/// A critically damped approach of `current` toward `target`; `velocity` carries between calls.
/// A zero or negative smooth time reaches the target at once; a zero `dt` changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = INFINITY);

/// Length, and normalisation that leaves a zero vector zero.
inline float length(Vec3 v) {
    return glm::length(v);
}
Vec3 normalizeOrZero(Vec3 v);
inline float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}
inline float dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}
/// Cross product in this left-handed space (right x up = forward).
inline Vec3 cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}
Vec3 projectOnPlane(Vec3 v, Vec3 normal);

/// True when every component is finite.
bool isFinite(Vec3 v);
bool isFinite(Quat q);

} // namespace qf
