#pragma once
// An animation clip: keyed joint tracks, keyed float values, timed events and root motion.

#include "engine/animation/skeleton.hpp"
#include "engine/base/math.hpp"

#include <string>
#include <variant>
#include <vector>

namespace qf {

enum class Interpolation { Linear, Step };

/// Keys of one value over time; times ascend.
template <typename T>
struct Keys {
    std::vector<float> times;
    std::vector<T> values;
    Interpolation interpolation = Interpolation::Linear;

    bool empty() const { return times.empty() || values.size() < times.size(); }
    void add(float time, const T& value) {
        times.push_back(time);
        values.push_back(value);
    }
};

Vec3 sample(const Keys<Vec3>& keys, float time);
/// Rotations are interpolated along the shorter arc.
Quat sample(const Keys<Quat>& keys, float time);
float sample(const Keys<float>& keys, float time);

/// Position, rotation and scale keys of the joint (or plain transform) at `path`.
struct JointTrack {
    std::string path;
    Keys<Vec3> position;
    Keys<Quat> rotation;
    Keys<Vec3> scale;
};

/// Keys of a named float on whatever sits at `path` (an interface alpha, a light intensity...).
struct FloatTrack {
    std::string path;
    std::string property;
    Keys<float> keys;
};

/// The one optional argument of an event.
using EventArgument = std::variant<std::monostate, std::string, int, float>;

/// A function called by name when playback crosses `time`.
struct ClipEvent {
    float time = 0;
    std::string function;
    EventArgument argument;
};

/// Which joint carries the character, and how much of its motion is taken out of the pose.
struct RootMotion {
    std::string joint; ///< empty: the clip has no root motion
    /// Only the horizontal move and the turn about the vertical axis; height, pitch and roll stay
    /// in the pose.
    bool planar = true;
};

/// The character's move from one clip time to a later one, in the character's frame at the start.
struct MotionDelta {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
};
/// `first` followed by `second`.
MotionDelta then(const MotionDelta& first, const MotionDelta& second);

/// A clip: named, with a length in seconds, looping or not.
class Clip {
public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<JointTrack> tracks;
    std::vector<FloatTrack> floats;
    std::vector<ClipEvent> events; ///< kept in time order by `sortEvents`
    RootMotion rootMotion;

    /// Length from the last key of every track when `length` was left at 0.
    void fitLength();
    void sortEvents();
    int findTrack(const std::string& path) const;

    /// The root joint's local transform at `time` and the character frame it implies.
    JointTransform rootAt(int track, const JointTransform& rest, float time) const;
    /// The character's move from `from` to `to` (clip seconds, both within [0, length], to >= from).
    MotionDelta rootDelta(int track, const JointTransform& rest, float from, float to) const;
    /// The root joint's pose with the extracted motion removed.
    JointTransform rootPose(int track, const JointTransform& rest, float time) const;
};

} // namespace qf
