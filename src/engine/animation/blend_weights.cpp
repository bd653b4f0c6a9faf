/*
 * Turns one or two parameter values into a weight for each child of a blend tree. A 1D tree shares
 * the weight between the two thresholds around the value, while the 2D types compare the point
 * with every pair of children. Both helpers write raw values into a vector that must already be
 * sized and zeroed; the public function prepares it, then scales the result to a sum of 1.
 */
#include "engine/animation/blend_weights.hpp"

#include <algorithm>

namespace qf {
namespace {

void oneD(const BlendTree& tree, float x, std::vector<float>& w) {
    const auto& c = tree.children;
    // Children may be listed in any order: find the nearest threshold on each side.
    int below = -1, above = -1;
    for (int i = 0; i < static_cast<int>(c.size()); ++i) {
        float t = c[static_cast<size_t>(i)].threshold;
        // Both tests include equality, so a value right on a threshold gives the same child on
        // both sides.
        if (t <= x && (below < 0 || t > c[static_cast<size_t>(below)].threshold)) below = i;
        if (t >= x && (above < 0 || t < c[static_cast<size_t>(above)].threshold)) above = i;
    }
    if (below < 0 && above < 0) return;
    // Beyond either end, or right on a threshold, one child plays alone; this also keeps the
    // division below from a zero span.
    if (below < 0 || above < 0 || below == above) {
        w[static_cast<size_t>(below < 0 ? above : below)] = 1;
        return;
    }
    // With thresholds 0, 2 and 6 and x = 3, t is 0.25: the child at 2 gets 0.75, the one at 6 gets
    // 0.25.
    float t =
        inverseLerp(c[static_cast<size_t>(below)].threshold, c[static_cast<size_t>(above)].threshold, x);
    w[static_cast<size_t>(below)] = 1 - t;
    w[static_cast<size_t>(above)] = t;
}

float signedAngle2(Vec2 a, Vec2 b) {
    // Radians from a to b, within -pi to pi; the lengths need not be 1.
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

// Gradient bands: each child's influence is the smallest of its bands toward every other child.
void gradientBands(const BlendTree& tree, Vec2 p, bool directional, std::vector<float>& w) {
    const auto& c = tree.children;
    constexpr float kAngleWeight = 2.0f;
    for (size_t i = 0; i < c.size(); ++i) {
        float influence = 1;
        Vec2 pi = c[i].position;
        for (size_t j = 0; j < c.size() && influence > 0; ++j) {
            if (i == j) continue;
            Vec2 pj = c[j].position;
            Vec2 band, at;
            if (directional) {
                float mi = glm::length(pi), mj = glm::length(pj), m = glm::length(p);
                float mean = (mi + mj) * 0.5f;
                // Two children at the centre would divide by zero.
                if (mean <= kEpsilon) continue;
                // A child at the centre fades with speed alone: its bands have no angular part.
                bool centre = mi <= kEpsilon || mj <= kEpsilon;
                float bandAngle = centre ? 0.0f : signedAngle2(pi, pj);
                float atAngle = mi <= kEpsilon || m <= kEpsilon ? 0.0f : signedAngle2(pi, p);
                band = {(mj - mi) / mean, bandAngle * kAngleWeight};
                at = {(m - mi) / mean, atAngle * kAngleWeight};
            } else {
                band = pj - pi;
                at = p - pi;
            }
            float len2 = glm::dot(band, band);
            // Children at the same place do not limit each other and end up sharing the weight.
            if (len2 <= kEpsilon) continue;
            // Falls from 1 at this child to 0 at the other. Cartesian children at (0,0) and (2,0)
            // with p = (0.5,0) get 1 - 1/4 = 0.75 and 1 - 3/4 = 0.25.
            influence = std::min(influence, clamp01(1 - glm::dot(at, band) / len2));
        }
        w[i] = influence;
    }
}

} // namespace

void blendWeights(const BlendTree& tree, float x, float y, std::vector<float>& weights) {
    weights.assign(tree.children.size(), 0.0f);
    if (tree.children.empty()) return;
    // A NaN would fail every threshold comparison and leave no child chosen.
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(y)) y = 0;
    if (tree.type == BlendType::OneD)
        oneD(tree, x, weights);
    else
        gradientBands(tree, {x, y}, tree.type == BlendType::FreeformDirectional2D, weights);
    float sum = 0;
    for (float v : weights)
        sum += v;
    if (sum <= kEpsilon) {
        // Outside every band (possible with too few children): the nearest child takes it all.
        size_t best = 0;
        float bestD = INFINITY;
        for (size_t i = 0; i < tree.children.size(); ++i) {
            float d = tree.type == BlendType::OneD ? std::abs(tree.children[i].threshold - x)
                                                   : glm::length(tree.children[i].position - Vec2(x, y));
            if (d < bestD) bestD = d, best = i;
        }
        weights.assign(tree.children.size(), 0.0f);
        weights[best] = 1;
        return;
    }
    // 2D influences need not add up to 1: 0.75, 0.5 and 0.25 become about 0.5, 0.33 and 0.17.
    for (float& v : weights)
        v /= sum;
}

} // namespace qf
