#pragma once
// Rectangles and 2D affine maps of the interface's flat spaces.

#include "engine/base/math.hpp"

namespace qf {

/// An axis-aligned rectangle: its bottom-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
    static Rect fromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    Rect intersect(const Rect& o) const {
        Vec2 lo = glm::max(min(), o.min()), hi = glm::min(max(), o.max());
        return fromMinMax(lo, glm::max(lo, hi));
    }
};

/// p' = x * p.x + y * p.y + t.
struct Affine2 {
    Vec2 x{1, 0}, y{0, 1}, t{0, 0};
    Vec2 apply(Vec2 p) const { return x * p.x + y * p.y + t; }
    Affine2 operator*(const Affine2& o) const { return {applyLinear(o.x), applyLinear(o.y), apply(o.t)}; }
    Vec2 applyLinear(Vec2 v) const { return x * v.x + y * v.y; }
    /// False when the map squashes space flat (a zero scale).
    bool invert(Affine2& out) const {
        float det = x.x * y.y - y.x * x.y;
        if (std::abs(det) < 1e-12f) return false;
        float inv = 1.0f / det;
        out.x = Vec2(y.y, -x.y) * inv;
        out.y = Vec2(-y.x, x.x) * inv;
        out.t = -(out.x * t.x + out.y * t.y);
        return true;
    }
};

} // namespace qf
