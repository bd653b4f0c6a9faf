#pragma once
// A curve of keys with tangents, evaluated as cubic Hermite segments; clamped at both ends.
// Keys can be moved after creation (the camera shake and the lever tweak theirs at run time).

#include <vector>

namespace qf {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);
    /// A straight line from (t0, v0) to (t1, v1).
    static Curve linear(float t0, float v0, float t1, float v1);
    static Curve constant(float value);

    float evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    /// Adds a key, keeping the keys in time order; returns its index.
    int addKey(Keyframe key);
    /// Replaces key `index` and re-sorts; returns its new index, or -1 for a bad index.
    int moveKey(int index, Keyframe key);
    void removeKey(int index);
    /// Sets every key's tangents to the slope between its neighbours.
    void smoothTangents();

    float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    void sort();
    std::vector<Keyframe> keys_;
};

} // namespace qf
