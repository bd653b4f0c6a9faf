/*
 * Keeps keys in time order and interpolates between the two that surround a query time. The
 * constructor sorts once, and adding or moving a key inserts it at its place, so evaluate can find
 * its segment by binary search. Tangents stay as given until smoothTangents recomputes them.
 */
#include "engine/base/curve.hpp"

#include <algorithm>

namespace qf {

Curve::Curve(std::vector<Keyframe> keys)
    : keys_(std::move(keys)) {
    sort();
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::constant(float value) {
    return Curve({{0, value, 0, 0}, {1, value, 0, 0}});
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // With the ends handled above, a finite time lies strictly between the first and last key, so
    // the result is never begin or end and it - 1 is valid.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float t = (time - a.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time, so dt scales them to the 0 to 1 range of t. For
    // linear(0, 0, 2, 4) at time 1 this gives 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int Curve::addKey(Keyframe key) {
    // A key with the same time as existing ones goes after them.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(keys_.insert(it, key) - keys_.begin());
}

int Curve::moveKey(int index, Keyframe key) {
    if (index < 0 || index >= length()) return -1;
    keys_.erase(keys_.begin() + index);
    return addKey(key);
}

void Curve::removeKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

void Curve::smoothTangents() {
    for (size_t i = 0; i < keys_.size(); ++i) {
        // An end key stands in for its own missing neighbour, giving a one-sided slope; a lone key
        // gets 0.
        const Keyframe& prev = keys_[i == 0 ? i : i - 1];
        const Keyframe& next = keys_[i + 1 == keys_.size() ? i : i + 1];
        float dt = next.time - prev.time;
        float slope = dt > 0 ? (next.value - prev.value) / dt : 0.0f;
        keys_[i].inTangent = keys_[i].outTangent = slope;
    }
}

void Curve::sort() {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

} // namespace qf
