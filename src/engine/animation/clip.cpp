/*
 * Evaluates keyed tracks at a time and splits a root joint's motion into a character move and the
 * pose left over. The `sample` overloads share one key search, which relies on ascending times.
 * `rootAt` samples the root joint, and `frameAt` reduces that to a position and a turn since time
 * 0. `rootDelta` and `rootPose` both build on this frame, so the turn one hands to the character
 * is the turn the other takes out of the pose.
 */
#include "engine/animation/clip.hpp"

#include <algorithm>

namespace qf {
namespace {

// Index of the last key at or before `time`, and the fraction toward the next one.
template <typename T>
bool locate(const Keys<T>& keys, float time, size_t& index, float& fraction) {
    if (keys.empty()) return false;
    const std::vector<float>& t = keys.times;
    if (time <= t.front() || t.size() == 1) {
        index = 0;
        fraction = 0;
        return true;
    }
    if (time >= t.back()) {
        index = t.size() - 1;
        fraction = 0;
        return true;
    }
    // Both ends are handled above, so a next key exists here. With times 0, 1, 3 and `time` 2, the
    // search stops at 3, giving index 1 and fraction (2 - 1) / 2 = 0.5.
    auto it = std::upper_bound(t.begin(), t.end(), time);
    index = static_cast<size_t>(it - t.begin()) - 1;
    float span = t[index + 1] - t[index];
    fraction = keys.interpolation == Interpolation::Step || span <= 0 ? 0 : (time - t[index]) / span;
    return true;
}

// Heading of a rotation as a pure turn about the up axis: +z gives 0 degrees, +x gives 90.
Quat yawOf(Quat q) {
    Vec3 f = q * axis::forward;
    f.y = 0;
    if (glm::dot(f, f) < 1e-10f) {
        // Facing straight up or down: the up vector tells the heading instead.
        Vec3 u = q * axis::up;
        // Tipped up, the up vector points behind the heading, hence the sign flip; tipped down, it
        // points along it.
        f = Vec3(u.x, 0, u.z) * (glm::dot(q * axis::forward, axis::up) > 0 ? -1.0f : 1.0f);
        if (glm::dot(f, f) < 1e-10f) return kIdentity;
    }
    return angleAxis(std::atan2(f.x, f.z) * kRadToDeg, axis::up);
}

} // namespace

Vec3 sample(const Keys<Vec3>& keys, float time) {
    size_t i;
    float f;
    if (!locate(keys, time, i, f)) return Vec3(0);
    // A fraction of 0 must not touch `i + 1`, which does not exist on the last key.
    if (f <= 0) return keys.values[i];
    return keys.values[i] + (keys.values[i + 1] - keys.values[i]) * f;
}

Quat sample(const Keys<Quat>& keys, float time) {
    size_t i;
    float f;
    if (!locate(keys, time, i, f)) return kIdentity;
    if (f <= 0) return glm::normalize(keys.values[i]);
    return slerp(keys.values[i], keys.values[i + 1], f);
}

float sample(const Keys<float>& keys, float time) {
    size_t i;
    float f;
    if (!locate(keys, time, i, f)) return 0;
    if (f <= 0) return keys.values[i];
    return keys.values[i] + (keys.values[i + 1] - keys.values[i]) * f;
}

MotionDelta then(const MotionDelta& first, const MotionDelta& second) {
    // The second move is measured in the frame the first one ends in, so it is rotated before
    // adding.
    return {first.position + first.rotation * second.position,
            glm::normalize(first.rotation * second.rotation)};
}

void Clip::fitLength() {
    // A length already set wins. Events do not extend a fitted length.
    if (length > 0) return;
    auto last = [this](const std::vector<float>& t) {
        if (!t.empty()) length = std::max(length, t.back());
    };
    for (const JointTrack& tr : tracks) {
        last(tr.position.times);
        last(tr.rotation.times);
        last(tr.scale.times);
    }
    for (const FloatTrack& f : floats)
        last(f.keys.times);
}

void Clip::sortEvents() {
    // Stable, so events at the same time keep the order they were added in.
    std::stable_sort(events.begin(), events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

int Clip::findTrack(const std::string& path) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].path == path) return static_cast<int>(i);
    return -1;
}

JointTransform Clip::rootAt(int track, const JointTransform& rest, float time) const {
    JointTransform t = rest;
    if (track < 0) return t;
    const JointTrack& tr = tracks[static_cast<size_t>(track)];
    // A channel without keys keeps its rest value; `sample` would give zero or identity instead.
    if (!tr.position.empty()) t.position = sample(tr.position, time);
    if (!tr.rotation.empty()) t.rotation = sample(tr.rotation, time);
    if (!tr.scale.empty()) t.scale = sample(tr.scale, time);
    return t;
}

namespace {

// The character frame at a clip time: where the root is, and how far it has turned since the start.
struct Frame {
    Vec3 position;
    Quat turn;
};

Frame frameAt(const Clip& clip, int track, const JointTransform& rest, float time) {
    JointTransform start = clip.rootAt(track, rest, 0);
    JointTransform now = clip.rootAt(track, rest, time);
    Quat turn = glm::normalize(now.rotation * glm::inverse(start.rotation));
    Vec3 position = now.position;
    if (clip.rootMotion.planar) {
        turn = yawOf(turn);
        position.y = 0;
    }
    return {position, turn};
}

} // namespace

MotionDelta Clip::rootDelta(int track, const JointTransform& rest, float from, float to) const {
    // A backward range gives no motion, so a loop wrap needs two forward ranges, joined with
    // `then`.
    if (track < 0 || to <= from) return {};
    Frame a = frameAt(*this, track, rest, from);
    Frame b = frameAt(*this, track, rest, to);
    Quat inv = glm::inverse(a.turn);
    return {inv * (b.position - a.position), glm::normalize(inv * b.turn)};
}

JointTransform Clip::rootPose(int track, const JointTransform& rest, float time) const {
    JointTransform now = rootAt(track, rest, time);
    if (track < 0) return now;
    JointTransform start = rootAt(track, rest, 0);
    Frame f = frameAt(*this, track, rest, time);
    JointTransform out = now;
    // Without `planar` this reduces to the start rotation; with it, pitch and roll survive.
    out.rotation = glm::normalize(glm::inverse(f.turn) * now.rotation);
    out.position =
        rootMotion.planar ? Vec3(start.position.x, now.position.y, start.position.z) : start.position;
    return out;
}

} // namespace qf
