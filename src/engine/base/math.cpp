/*
 * Builds and converts rotations, and eases numbers, vectors and angles toward targets. Angles
 * enter and leave in degrees, with radians used only inside. lerpAngle, moveTowardsAngle and
 * smoothDampAngle use deltaAngle to find the short way round and then work on plain numbers, so
 * their results are not wrapped to [0, 360). Rotation builders fall back to the identity when a
 * direction or axis is too short to normalise.
 */
#include "engine/base/math.hpp"

namespace qf {

Quat angleAxis(float degrees, Vec3 axis_) {
    float len = glm::length(axis_);
    if (len < kEpsilon) return kIdentity;
    return glm::angleAxis(degrees * kDegToRad, axis_ / len);
}

Quat fromEuler(Vec3 degrees) {
    // The rightmost factor acts first. toEuler inverts exactly this order, so the two must change
    // together.
    return angleAxis(degrees.y, axis::up) * angleAxis(degrees.x, axis::right) *
           angleAxis(degrees.z, axis::forward);
}

Vec3 toEuler(Quat q) {
    // Inverse of q = Ry * Rx * Rz. From the matrix: m[2][1] (row 1, column 2) = -sin x.
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch cos x is nearly 0, which leaves both atan2 calls with
    // vanishing inputs, and yaw and roll turn about the same line.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: put the whole turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // asin and atan2 give signed angles, so a pitch of -30 is returned as 330.
    return {repeatAngle(x * kRadToDeg), repeatAngle(y * kRadToDeg), repeatAngle(z * kRadToDeg)};
}

Quat lookRotation(Vec3 forward_, Vec3 up_) {
    Vec3 f = normalizeOrZero(forward_);
    if (f == Vec3(0)) return kIdentity;
    Vec3 r = glm::cross(up_, f);
    // A forward parallel to up gives no right vector, so another reference axis is used: world up,
    // or world right when forward itself is nearly vertical.
    if (glm::length(r) < kEpsilon) r = glm::cross(std::abs(f.y) < 0.99f ? axis::up : axis::right, f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f); // columns: where x, y and z go
    return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = normalizeOrZero(from), b = normalizeOrZero(to);
    if (a == Vec3(0) || b == Vec3(0)) return kIdentity;
    float d = glm::dot(a, b);
    if (d > 0.999999f) return kIdentity;
    // Opposite directions have no unique shortest rotation. A half turn about any perpendicular
    // works, so one is taken from the right axis, or from up when a lies along right.
    if (d < -0.999999f) {
        Vec3 ortho = glm::cross(axis::right, a);
        if (glm::length(ortho) < kEpsilon) ortho = glm::cross(axis::up, a);
        return glm::angleAxis(kPi, glm::normalize(ortho));
    }
    return glm::normalize(glm::rotation(a, b));
}

float angleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value; the min keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

float angleBetween(Vec3 a, Vec3 b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis_) {
    float angle = angleBetween(from, to);
    // Only the sign comes from the axis; the size is the full angle between the vectors, not one
    // measured in the plane around the axis.
    float s = glm::dot(axis_, glm::cross(from, to));
    return s < 0 ? -angle : angle;
}

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

Quat slerp(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float repeatAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder such as -1e-6 rounds to exactly 360 when 360 is added, which would
    // break the half-open range.
    return r >= 360.0f ? 0.0f : r;
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = repeatAngle(target - current);
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < kEpsilon) return target;
    return current + d / len * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    // Within reach the target is returned as given: 350 toward 10 with a step of 30 gives 10, not
    // 370. A step of 5 gives 355.
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    if (dt <= 0) return current;
    if (smoothTime <= 1e-4f) {
        velocity = 0;
        return target;
    }
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A rational approximation of exp(-x), the decay over this step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to maxSpeed * smoothTime caps the speed; goal is then a point nearer
    // than the real target.
    change = std::clamp(change, -maxChange, maxChange);
    float goal = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = goal + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        // The equality covers both directions: a target above that was passed, or one below that
        // was reached. Clearing the velocity stops the next call from carrying on beyond it.
        out = target;
        velocity = 0;
    }
    return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    // The target is restated as current plus the short way round, so the plain version never takes
    // the long way.
    return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, dt, maxSpeed);
}

Vec3 normalizeOrZero(Vec3 v) {
    float len = glm::length(v);
    return len < kEpsilon ? Vec3(0) : v / len;
}

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    float n2 = glm::dot(normal, normal);
    if (n2 < kEpsilon) return v;
    // Dividing by the squared length means the normal need not be a unit vector.
    return v - normal * (glm::dot(v, normal) / n2);
}

bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace qf
