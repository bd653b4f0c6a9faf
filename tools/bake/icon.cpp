/*
 * Draws an icon by asking each shape, for each pixel, how far the pixel's centre lies from its
 * outline. readShape turns a recipe entry into a signed distance function, makeIcon converts
 * distances to soft-edged coverage and lays the shapes over each other in recipe order, and
 * bakeIcon packs the result into a PNG. Distances are in icon units, where the whole image is 1
 * wide, so shapes keep their proportions at any size.
 */
#include "bake/icon.hpp"

#include "bake/noise.hpp"
#include "bake/png.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qf::bake {

namespace {

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point on the segment, which gives strokes their round ends. When
    // both ends coincide, t is 0 and the result is the distance to that point.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

/// Signed distance to a polygon's outline, negative inside (even-odd).
float polygonDistance(Vec2 p, const std::vector<Vec2>& points) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vec2 a = points[j], b = points[i];
        d = std::min(d, segmentDistance(p, a, b));
        // Counts the edges crossed by a ray toward +x. Taking one end as above and the other as
        // not above counts a shared corner once and skips level edges, which would divide by zero.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    return inside ? -d : d;
}

struct Shape {
    std::function<float(Vec2)> distance; // signed, in icon units
    Vec3 colour{1};
    bool cut = false;
};

Shape readShape(const DocNode& node, Vec3 ink) {
    Fields f(node);
    Shape s;
    std::string kind = f.choice("shape", {"circle", "line", "capsule", "arc", "polygon"});
    s.colour = f.colour("colour", ink);
    s.cut = f.flag("cut", false);
    // 0 means no width was given: a circle is then filled, and lines and arcs fall back to 0.05.
    float width = f.number("width", 0, 0, 1);
    if (kind == "circle") {
        Vec2 c = f.vec2("centre", Vec2(0.5f));
        float r = f.number("radius", 0.3f, 0, 1);
        s.distance = [c, r, width](Vec2 p) {
            float d = glm::length(p - c) - r;
            // Folding the distance around the outline makes a ring: radius 0.3 and width 0.04
            // leave ink from 0.28 to 0.32.
            return width > 0 ? std::fabs(d) - width / 2 : d;
        };
    } else if (kind == "line" || kind == "capsule") {
        Vec2 a = f.vec2("from", Vec2(0.2f)), b = f.vec2("to", Vec2(0.8f));
        float half = (width > 0 ? width : 0.05f) / 2;
        s.distance = [a, b, half](Vec2 p) { return segmentDistance(p, a, b) - half; };
    } else if (kind == "arc") {
        Vec2 c = f.vec2("centre", Vec2(0.5f));
        float r = f.number("radius", 0.3f, 0, 1);
        float from = glm::radians(f.number("from", 0, -720, 720));
        float to = glm::radians(f.number("to", 180, -720, 720));
        float half = (width > 0 ? width : 0.05f) / 2;
        Vec2 e0 = c + r * Vec2(std::cos(from), std::sin(from)), e1 = c + r * Vec2(std::cos(to), std::sin(to));
        // Captured by value, as the function is called after these locals are gone.
        s.distance = [=](Vec2 p) {
            Vec2 q = p - c;
            float angle = std::atan2(q.y, q.x);
            float span = to - from;
            // Angle past the start, wrapped to 0 up to a full turn. The added four turns keep the
            // value positive for the widest `from`. For an arc from 200 to 340, a point at 270
            // degrees arrives as -90 and gives 70, within the span of 140; a point at 90 gives 250
            // and is measured to the nearer end instead.
            float along = std::fmod(angle - from + 8 * glm::pi<float>(), 2 * glm::pi<float>());
            if (along <= span) return std::fabs(glm::length(q) - r) - half;
            return std::min(glm::length(p - e0), glm::length(p - e1)) - half;
        };
    } else {
        const DocNode& list = f.require("points");
        if (!list.isSequence() || list.items.size() < 3) fail(list, "a polygon needs three points or more");
        std::vector<Vec2> points;
        for (const DocNode& item : list.items) {
            std::vector<float> v = readNumbers(item, 2);
            points.emplace_back(v[0], v[1]);
        }
        s.distance = [points](Vec2 p) { return polygonDistance(p, points); };
    }
    f.done();
    return s;
}

} // namespace

IconImage makeIcon(Fields& recipe) {
    const int n = recipe.integer("size", 128, 16, 1024);
    const Vec3 ink = recipe.colour("colour", Vec3(0.85f, 0.8f, 0.71f));
    const float wear = recipe.number("wear", 0.3f, 0, 1);
    const auto seed = static_cast<uint32_t>(recipe.integer("seed", 1, 0, 1 << 30));
    std::vector<Shape> shapes;
    const DocNode& list = recipe.require("shapes");
    if (!list.isSequence() || list.items.empty()) fail(list, "an icon needs a list of shapes");
    for (const DocNode& item : list.items)
        shapes.push_back(readShape(item, ink));

    IconImage image;
    image.size = n;
    image.pixels.resize(static_cast<size_t>(n * n));
    const float pixel = 1.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Rows are written top first; shapes are placed from the bottom left.
            Vec2 p((static_cast<float>(x) + 0.5f) * pixel, 1 - (static_cast<float>(y) + 0.5f) * pixel);
            Vec3 colour(0);
            float alpha = 0;
            for (const Shape& s : shapes) {
                // Coverage falls from 1 to 0 across one pixel centred on the outline: a centre
                // exactly on it gets 0.5, one half a pixel outside gets 0.
                float cover = std::clamp(0.5f - s.distance(p) / pixel, 0.0f, 1.0f);
                // A cut thins what has been drawn so far and adds no colour, so shapes later in
                // the list can still paint into the hole.
                if (s.cut) {
                    alpha *= 1 - cover;
                    continue;
                }
                // The shape is laid over what is there with straight, not premultiplied, colour,
                // hence the division by the new alpha. Where both are empty it is skipped, which
                // avoids dividing by zero.
                float a = cover + alpha * (1 - cover);
                if (a > 0) colour = (s.colour * cover + colour * alpha * (1 - cover)) / a;
                alpha = a;
            }
            // Worn ink: fine grain takes some away, coarser blotches darken it.
            float grain = fractal(p, Vec2(24), 3, 0.5f, seed);
            // Another seed keeps the blotches from following the grain.
            float blotch = fractal(p, Vec2(5), 2, 0.5f, seed + 7);
            alpha *= 1 - wear * smoothstep(0.55f, 0.8f, grain);
            colour *= 1 - 0.35f * wear * blotch;
            image.pixels[static_cast<size_t>(y * n + x)] = Vec4(colour, alpha);
        }
    }
    return image;
}

void bakeIcon(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const IconImage image = makeIcon(recipe);
    // Comes after makeIcon, which is what reads the recipe's fields.
    recipe.done();
    std::vector<uint8_t> bytes(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        for (int c = 0; c < 4; ++c)
            bytes[i * 4 + static_cast<size_t>(c)] =
                static_cast<uint8_t>(clamp01(image.pixels[i][c]) * 255 + 0.5f);
    out.push_back({stem + ".png", encodePng(image.size, image.size, 4, bytes), {}});
}

} // namespace qf::bake
