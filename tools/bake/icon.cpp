#include "bake/icon.hpp"

#include "bake/noise.hpp"
#include "bake/png.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qf::bake {

namespace {

constexpr float kGrid = 100;
constexpr float kPlatedGlyph = 0.6f;

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Distance to the outline with the even-odd rule for the sign, so any simple polygon works.
float polygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    float d = std::numeric_limits<float>::max();
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, segmentDistance(p, v[j], v[i]));
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

float shapeDistance(const IconShape& s, Vec2 p) {
    switch (s.type) {
    case IconShape::Type::Disc:
        return glm::length(p - s.points[0]) - s.radius;
    case IconShape::Type::Ring:
        return std::abs(glm::length(p - s.points[0]) - s.radius) - s.width * 0.5f;
    case IconShape::Type::Line: {
        float d = std::numeric_limits<float>::max();
        for (size_t i = 1; i < s.points.size(); ++i)
            d = std::min(d, segmentDistance(p, s.points[i - 1], s.points[i]));
        return d - s.width * 0.5f;
    }
    case IconShape::Type::Box: {
        const Vec2 lo = glm::min(s.points[0], s.points[1]), hi = glm::max(s.points[0], s.points[1]);
        const Vec2 half = (hi - lo) * 0.5f - Vec2(s.round);
        const Vec2 q = glm::abs(p - (lo + hi) * 0.5f) - half;
        return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - s.round;
    }
    case IconShape::Type::Polygon:
        return polygonDistance(p, s.points);
    }
    return std::numeric_limits<float>::max();
}

Vec2 readPoint(const DocNode& node) {
    const std::vector<float> n = readNumbers(node, 2);
    return {n[0], n[1]};
}

std::vector<Vec2> readPoints(const DocNode& node, size_t least) {
    if (!node.isSequence() || node.items.size() < least)
        fail(node, fmt::format("expected a list of at least {} points [x, y]", least));
    std::vector<Vec2> out;
    for (const DocNode& p : node.items)
        out.push_back(readPoint(p));
    return out;
}

} // namespace

float iconDistance(const std::vector<IconShape>& shapes, Vec2 p) {
    float d = std::numeric_limits<float>::max();
    for (const IconShape& s : shapes) {
        const float ds = shapeDistance(s, p);
        d = s.cut ? std::max(d, -ds) : std::min(d, ds);
    }
    return d;
}

std::vector<IconShape> readIconShapes(const DocNode& list) {
    if (!list.isSequence() || list.items.empty()) fail(list, "expected a list of shapes");
    std::vector<IconShape> shapes;
    for (const DocNode& node : list.items) {
        if (!node.isMap()) fail(node, "expected a shape such as {disc: [50, 50], radius: 20}");
        Fields f(node);
        IconShape s;
        if (const DocNode* at = f.find("disc")) {
            s.type = IconShape::Type::Disc;
            s.points = {readPoint(*at)};
            s.radius = f.number("radius", 10, 0, kGrid);
        } else if (const DocNode* ring = f.find("ring")) {
            s.type = IconShape::Type::Ring;
            s.points = {readPoint(*ring)};
            s.radius = f.number("radius", 10, 0, kGrid);
            s.width = f.number("width", 6, 0, kGrid);
        } else if (const DocNode* line = f.find("line")) {
            s.type = IconShape::Type::Line;
            s.points = readPoints(*line, 2);
            s.width = f.number("width", 6, 0, kGrid);
        } else if (const DocNode* box = f.find("box")) {
            s.type = IconShape::Type::Box;
            const std::vector<float> n = readNumbers(*box, 4);
            s.points = {{n[0], n[1]}, {n[2], n[3]}};
            s.round = f.number("round", 0, 0, kGrid);
        } else if (const DocNode* poly = f.find("polygon")) {
            s.type = IconShape::Type::Polygon;
            s.points = readPoints(*poly, 3);
        } else {
            fail(node, "a shape is one of disc, ring, line, box or polygon");
        }
        s.cut = f.flag("cut", false);
        f.done();
        shapes.push_back(std::move(s));
    }
    return shapes;
}

void bakeIcon(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const int size = recipe.integer("size", 128, 16, 1024);
    const Vec3 ink = recipe.colour("colour", Vec3(0.9f, 0.86f, 0.77f));
    const float grit = recipe.number("grit", 0.3f, 0, 1);
    const float rim = recipe.number("rim", 3, 0, 20);
    const uint32_t seed = static_cast<uint32_t>(recipe.integer("seed", 1, 0, 1 << 30));
    const bool plated = recipe.has("plate");
    const Vec3 plateColour = recipe.colour("plate", Vec3(0.1f));
    const float plateAlpha = recipe.number("plateAlpha", 0.6f, 0, 1);
    const std::vector<IconShape> shapes = readIconShapes(recipe.require("shapes"));
    recipe.done();

    const float unitsPerPixel = kGrid / static_cast<float>(size);
    const Vec3 rimColour = ink * 0.08f;
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    auto byte = [](float v) { return static_cast<uint8_t>(clamp01(v) * 255 + 0.5f); };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows go top first; the grid has y up.
            const Vec2 p((static_cast<float>(x) + 0.5f) * unitsPerPixel,
                         kGrid - (static_cast<float>(y) + 0.5f) * unitsPerPixel);
            // On a plate the glyph shrinks into the middle, clear of the plate's ring.
            const float glyphScale = plated ? kPlatedGlyph : 1.0f;
            const Vec2 centre(kGrid * 0.5f);
            const float d = iconDistance(shapes, (p - centre) / glyphScale + centre) * glyphScale;
            float inkCover = clamp01(0.5f - d / unitsPerPixel);
            const float rimCover = rim > 0 ? clamp01(0.5f - (d - rim) / unitsPerPixel) * 0.55f : 0.0f;
            // Speckles where the ink has rubbed off, thicker towards the edges of a stroke.
            const Vec2 uv(static_cast<float>(x) / static_cast<float>(size),
                          static_cast<float>(y) / static_cast<float>(size));
            const float speck = fractal(uv, Vec2(24), 3, 0.5f, seed);
            const float edge = clamp01(1 + d / 6);
            const float worn = smoothstep(0.62f - 0.25f * edge, 0.75f - 0.25f * edge, speck) * grit;
            inkCover *= 1 - worn;
            float alpha = inkCover + rimCover * (1 - inkCover);
            Vec3 colour = alpha > 0 ? (ink * inkCover + rimColour * rimCover * (1 - inkCover)) / alpha : ink;
            if (plated) {
                const float r = glm::length(p - centre);
                const float ring = clamp01(0.5f - (std::abs(r - 45.5f) - 1.5f) / unitsPerPixel);
                const float disc = clamp01(0.5f - (r - 47) / unitsPerPixel) * plateAlpha;
                const Vec3 under = glm::mix(plateColour, ink * 0.8f, ring);
                const float underAlpha = glm::mix(disc, 0.8f, ring);
                const float out = alpha + underAlpha * (1 - alpha);
                if (out > 0) colour = (colour * alpha + under * underAlpha * (1 - alpha)) / out;
                alpha = out;
            }
            const size_t i = static_cast<size_t>(y * size + x) * 4;
            for (int c = 0; c < 3; ++c)
                pixels[i + static_cast<size_t>(c)] = byte(colour[c]);
            pixels[i + 3] = byte(alpha);
        }
    }
    out.push_back({stem + ".png", encodePng(size, size, 4, pixels), {}});
}

} // namespace qf::bake
