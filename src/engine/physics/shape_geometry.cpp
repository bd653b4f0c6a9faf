/*
 * Validates collider shapes and answers volume, containment and nearest-point queries, with boxes,
 * spheres and capsules centred on the local origin and capsules standing along y. The queries use
 * dimensions, mesh pointers and indices unchecked, so a shape must pass problem first.
 * closestPoint asks contains before anything else and projects onto the surface only when the
 * answer is no. Meshes have no inside here, so they always reach the triangle search. No state is
 * kept between calls.
 */
#include "engine/physics/shape_geometry.hpp"

#include <fmt/core.h>

#include <limits>

namespace qf::shape_geometry {
namespace {

bool positive(float v) {
    // The finite test is needed because infinity would pass the comparison with 0.
    return std::isfinite(v) && v > 0;
}

// Segment between the centres of a capsule's end spheres, along local y.
float capsuleHalfSegment(const Shape& s) {
    // The height includes both round ends: height 2 and radius 0.5 give 1 - 0.5 = 0.5. A height
    // below twice the radius gives 0, so the capsule acts as a sphere.
    return std::max(0.0f, s.height * 0.5f - s.radius);
}

Vec3 closestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // Region tests on the triangle's Voronoi regions.
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Beside edge ab, the fraction along it comes from the projections at both ends. With a
    // (0,0,0), b (4,0,0), c (0,4,0) and p (1,-1,0), d1 is 4 and d3 is -12, so 4 / 16 gives
    // (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Only points over the face get here, so va, vb and vc serve as barycentric weights once
    // divided by their sum.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

} // namespace

std::string problem(const Shape& s) {
    switch (s.kind) {
    case Shape::Kind::Box:
        if (!positive(s.halfExtents.x) || !positive(s.halfExtents.y) || !positive(s.halfExtents.z))
            return fmt::format("box half extents ({}, {}, {}) must be positive", s.halfExtents.x,
                               s.halfExtents.y, s.halfExtents.z);
        return {};
    case Shape::Kind::Sphere:
        if (!positive(s.radius)) return fmt::format("sphere radius {} must be positive", s.radius);
        return {};
    case Shape::Kind::Capsule:
        if (!positive(s.radius)) return fmt::format("capsule radius {} must be positive", s.radius);
        if (!std::isfinite(s.height) || s.height < 0)
            return fmt::format("capsule height {} is invalid", s.height);
        return {};
    case Shape::Kind::Mesh: {
        if (!s.mesh) return "mesh is missing";
        const TriangleMesh& m = *s.mesh;
        if (m.indices.empty() || m.indices.size() % 3 != 0)
            return fmt::format("mesh has {} indices, not a positive multiple of 3", m.indices.size());
        // closestPoint indexes the vertices without a bounds check and relies on this loop.
        for (std::uint32_t i : m.indices)
            if (i >= m.vertices.size())
                return fmt::format("mesh index {} is past its {} vertices", i, m.vertices.size());
        for (Vec3 v : m.vertices)
            if (!isFinite(v)) return "mesh has a vertex that is not finite";
        return {};
    }
    }
    return "unknown shape";
}

float volume(const Shape& s) {
    switch (s.kind) {
    case Shape::Kind::Box:
        return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case Shape::Kind::Sphere:
        return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case Shape::Kind::Capsule:
        // A cylinder plus the two ends as one sphere: radius 1 and height 4 give pi * (2 + 4/3),
        // about 10.47.
        return kPi * s.radius * s.radius * (2 * capsuleHalfSegment(s) + 4.0f / 3.0f * s.radius);
    case Shape::Kind::Mesh:
        return 0;
    }
    return 0;
}

bool contains(const Shape& s, Vec3 p, float margin) {
    switch (s.kind) {
    case Shape::Kind::Box: {
        // Each component is negative inside that pair of faces, so the largest one decides. A
        // point exactly on the surface is not contained, even with margin 0.
        Vec3 d = glm::abs(p) - s.halfExtents;
        return std::max({d.x, d.y, d.z}) < -margin;
    }
    case Shape::Kind::Sphere:
        return length(p) < s.radius - margin;
    case Shape::Kind::Capsule: {
        float h = capsuleHalfSegment(s);
        Vec3 onAxis{0, std::clamp(p.y, -h, h), 0};
        return distance(p, onAxis) < s.radius - margin;
    }
    case Shape::Kind::Mesh:
        return false;
    }
    return false;
}

Vec3 closestPoint(const Shape& s, Vec3 p) {
    if (contains(s, p, 0)) return p;
    switch (s.kind) {
    case Shape::Kind::Box:
        return glm::clamp(p, -s.halfExtents, s.halfExtents);
    case Shape::Kind::Sphere:
        // Points at the centre have already returned through contains, so there is a direction to
        // scale.
        return normalizeOrZero(p) * s.radius;
    case Shape::Kind::Capsule: {
        float h = capsuleHalfSegment(s);
        Vec3 onAxis{0, std::clamp(p.y, -h, h), 0};
        return onAxis + normalizeOrZero(p - onAxis) * s.radius;
    }
    case Shape::Kind::Mesh: {
        Vec3 best = p;
        float bestDist = std::numeric_limits<float>::infinity();
        const TriangleMesh& m = *s.mesh;
        // The bound is written as i + 2 so that an empty index list cannot wrap below zero; p
        // itself is then returned.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vec3 q = closestOnTriangle(p, m.vertices[m.indices[i]], m.vertices[m.indices[i + 1]],
                                       m.vertices[m.indices[i + 2]]);
            float d = distance(p, q);
            if (d < bestDist) bestDist = d, best = q;
        }
        return best;
    }
    }
    return p;
}

} // namespace qf::shape_geometry
