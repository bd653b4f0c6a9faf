/*
 * Builds a room's mesh from a recipe and appends it to the output as one encoded .glb. The outline
 * comes first: its triangles serve floor and ceiling, and its edges become wall frames, the
 * matrices that let later steps work in wall coordinates. Openings are checked against the wall
 * lengths and against each other before geometry is made, because the wall faces, reveals and trim
 * rely on them fitting. One MeshBuilder carries the current material and transform through the
 * bake, so a step that sets a transform puts the identity back afterwards.
 */
#include "bake/room.hpp"

#include "bake/mesh.hpp"
#include "bake/model.hpp"
#include "bake/prop.hpp"

#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <filesystem>

namespace qf::bake {
namespace {

// A rectangle cut out of one wall, held as edges in that wall's frame rather than as the middle
// and size the recipe gives.
struct Opening {
    int wall = 0;
    float from = 0, to = 0;    // along the wall
    float bottom = 0, top = 0; // above the floor
};

// Even-odd test: counts the edges crossed by a ray from p towards +x, so the winding of the
// polygon does not matter.
bool insidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // An edge counts only when its ends lie on different sides of the ray's height. That skips
        // horizontal edges, which would divide by zero below, and counts a corner shared by two
        // edges correctly.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside;
}

// Intervals of [lo, hi] not covered by `holes` (sorted, non-overlapping).
std::vector<Vec2> gaps(float lo, float hi, std::vector<Vec2> holes) {
    // Sorting here lets callers pass openings in recipe order. With lo 0, hi 4 and one hole 0.75
    // to 1.65, the result is 0 to 0.75 and 1.65 to 4.
    std::sort(holes.begin(), holes.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    std::vector<Vec2> out;
    float at = lo;
    for (Vec2 h : holes) {
        if (h.x > at) out.push_back({at, h.x});
        // Taking the larger end keeps the position from moving back when one hole lies inside
        // another.
        at = std::max(at, h.y);
    }
    if (hi > at) out.push_back({at, hi});
    return out;
}

// A strip along a wall (a box in the wall's frame), for skirting, cornices and frames.
void strip(MeshBuilder& mesh, const Mat4& wallFrame, float from, float to, float bottom, float top,
           float depth) {
    // Anything thinner than a tenth of a millimetre is dropped, so callers may pass empty spans,
    // such as the head of a frame whose opening reaches the ceiling.
    if (to - from <= 1e-4f || top - bottom <= 1e-4f) return;
    mesh.setTransform(wallFrame);
    // Centred at half its depth, the box has its back on the wall's plane and stands out into the
    // room.
    addBox(mesh, {(from + to) / 2, (bottom + top) / 2, depth / 2}, {to - from, top - bottom, depth},
           std::min(depth, top - bottom) * 0.2f, 1);
    mesh.setTransform(Mat4(1));
}

} // namespace

void bakeRoom(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const std::vector<Material> materials = readMaterials(recipe);
    const float height = recipe.number("height", 2.7f, 0.5f, 50);
    const DocNode& outlineNode = recipe.require("outline");
    if (!outlineNode.isSequence() || outlineNode.items.size() < 3)
        fail(outlineNode, "an outline has 3 corners or more");
    std::vector<Vec2> outline;
    for (const DocNode& c : outlineNode.items) {
        auto v = readNumbers(c, 2);
        outline.push_back({v[0], v[1]});
    }
    // The triangles index the outline's corners, so the vertices made for floor and ceiling must
    // keep the outline's order.
    const std::vector<uint32_t> floorTris = triangulate(outline);
    if (floorTris.empty()) fail(outlineNode, "the outline crosses itself or has no area");
    const size_t walls = outline.size();

    // Reads one surface block; `more` takes the keys peculiar to that surface before done() is
    // called. Null comes back only for an absent optional surface, and the trim code further down
    // tests for it.
    auto readSurface = [&](std::string_view key, bool required, auto&& more) -> const Material* {
        const DocNode* node = recipe.find(key);
        if (!node) {
            if (required) fail(recipe.node(), fmt::format("needs \"{}\"", key));
            return nullptr;
        }
        Fields f(*node);
        const Material* m = &findMaterial(materials, f.require("material"));
        more(f);
        f.done();
        return m;
    };
    // A thickness of 0 is allowed and leaves out both the reveals and the door thresholds.
    float thickness = 0.15f;
    const Material* wall =
        readSurface("wall", true, [&](Fields& f) { thickness = f.number("thickness", 0.15f, 0, 5); });
    const Material* floor = readSurface("floor", true, [](Fields&) {});
    const Material* ceiling = readSurface("ceiling", true, [](Fields&) {});
    float skirtHeight = 0, skirtDepth = 0, corniceHeight = 0, corniceDepth = 0, frameWidth = 0,
          frameDepth = 0;
    const Material* skirting = readSurface("skirting", false, [&](Fields& f) {
        skirtHeight = f.number("height", 0.12f, 0.001f, 2);
        skirtDepth = f.number("depth", 0.015f, 0.001f, 1);
    });
    const Material* cornice = readSurface("cornice", false, [&](Fields& f) {
        corniceHeight = f.number("height", 0.08f, 0.001f, 2);
        corniceDepth = f.number("depth", 0.08f, 0.001f, 1);
    });
    const Material* frames = readSurface("frames", false, [&](Fields& f) {
        frameWidth = f.number("width", 0.07f, 0.001f, 1);
        frameDepth = f.number("depth", 0.02f, 0.001f, 1);
    });

    // Each wall's frame: x along the wall from its first corner, y up, z into the room.
    std::vector<Mat4> frame(walls);
    std::vector<float> lengths(walls);
    for (size_t i = 0; i < walls; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % walls];
        lengths[i] = glm::length(b - a);
        // Checked before the division below, which needs a length that is not zero.
        if (lengths[i] < 1e-3f) fail(outlineNode.items[i], "two corners in the same place");
        const Vec2 d = (b - a) / lengths[i];
        // One of the two perpendiculars points into the room. A point 1 cm off the wall's middle
        // decides which, so corners may be listed in either direction. For the wall (0, 0) to (4,
        // 0) of a 4 by 3 room, the point (2, 0.01) is inside and (0, 1) is kept.
        Vec2 in{-d.y, d.x};
        if (!insidePolygon(outline, (a + b) * 0.5f + in * 0.01f)) in = -in;
        Mat4 m(1);
        m[0] = Vec4(d.x, 0, d.y, 0);
        m[1] = Vec4(0, 1, 0, 0);
        m[2] = Vec4(in.x, 0, in.y, 0);
        m[3] = Vec4(a.x, 0, a.y, 1);
        frame[i] = m;
    }

    std::vector<Opening> openings;
    if (const DocNode* list = recipe.find("openings")) {
        if (!list->isSequence()) fail(*list, "openings are a list");
        for (const DocNode& node : list->items) {
            Fields f(node);
            Opening o;
            o.wall = f.integer("wall", 0, 0, static_cast<int>(walls) - 1);
            const float at = f.number("at", 0, 0, 1000), width = f.number("width", 0.9f, 0.05f, 100);
            o.bottom = f.number("sill", 0, 0, height);
            o.top = o.bottom + f.number("height", 2.1f, 0.05f, 100);
            f.done();
            // A door at 1.2 with width 0.9 runs from 0.75 to 1.65 along its wall.
            o.from = at - width / 2;
            o.to = at + width / 2;
            if (o.from < 0 || o.to > lengths[static_cast<size_t>(o.wall)] || o.top > height)
                fail(node, fmt::format("the opening does not fit in wall {} ({:.2f} m by {:.2f} m)", o.wall,
                                       lengths[static_cast<size_t>(o.wall)], height));
            // The comparisons are strict, so openings may touch or sit one above another on the
            // same wall, but may not share any area.
            for (const Opening& other : openings)
                if (other.wall == o.wall && o.from < other.to && other.from < o.to && o.bottom < other.top &&
                    other.bottom < o.top)
                    fail(node, "the opening overlaps another");
            openings.push_back(o);
        }
    }

    MeshBuilder mesh;
    mesh.setMaterial(wall->name, wall->tile);
    for (size_t i = 0; i < walls; ++i) {
        const float length = lengths[i];
        std::vector<const Opening*> mine;
        // Cutting at both edges of each opening means a column lies either wholly within an
        // opening's width or wholly beside it.
        std::vector<float> cuts{0, length};
        for (const Opening& o : openings)
            if (o.wall == static_cast<int>(i)) {
                mine.push_back(&o);
                cuts.insert(cuts.end(), {o.from, o.to});
            }
        std::sort(cuts.begin(), cuts.end());
        mesh.setTransform(frame[i]);
        mesh.beginChart();
        // The inner face, cut into columns between opening edges; one chart for the wall.
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            const float x0 = cuts[c], x1 = cuts[c + 1];
            // Edges that coincide, as when an opening starts at the wall's corner, leave columns
            // with no width.
            if (x1 - x0 < 1e-5f) continue;
            // Exact comparison works because the cuts are copies of the openings' own edges. In a
            // 2.7 m high wall, the column through a door 2.1 m high has the hole 0 to 2.1 and
            // keeps only the piece from 2.1 to 2.7.
            std::vector<Vec2> holes;
            for (const Opening* o : mine)
                if (o->from <= x0 && o->to >= x1) holes.push_back({o->bottom, o->top});
            for (Vec2 g : gaps(0, height, holes)) {
                const Vec3 n{0, 0, 1};
                // Texture coordinates are the position along the wall and the height, so the
                // pattern runs on unbroken from column to column.
                uint32_t a = mesh.vertex({x0, g.x, 0}, n, {x0, g.x});
                uint32_t b = mesh.vertex({x1, g.x, 0}, n, {x1, g.x});
                uint32_t cc = mesh.vertex({x1, g.y, 0}, n, {x1, g.y});
                uint32_t d = mesh.vertex({x0, g.y, 0}, n, {x0, g.y});
                mesh.face(a, b, cc);
                mesh.face(a, cc, d);
            }
        }
        // Reveals through the wall's thickness.
        if (thickness > 0) {
            for (const Opening* o : mine) {
                // In the quads below, the cross product of the first edge with the second points
                // into the opening; swapping the two edges would turn a face round.
                const Vec3 back{0, 0, -thickness};
                const float w = o->to - o->from, h = o->top - o->bottom;
                mesh.quad({o->from, o->top, 0}, {0, -h, 0}, back); // left jamb, facing along the wall
                mesh.quad({o->to, o->bottom, 0}, {0, h, 0}, back); // right jamb
                // An opening that reaches the ceiling has no head, and one that starts at the
                // floor has no sill: the threshold below covers that strip instead.
                if (o->top < height) mesh.quad({o->from, o->top, 0}, back, {w, 0, 0});  // head, facing down
                if (o->bottom > 0) mesh.quad({o->from, o->bottom, 0}, {w, 0, 0}, back); // sill, facing up
            }
        }
        mesh.setTransform(Mat4(1));
    }
    // A door's threshold: the floor carried across the wall's thickness, so that the room next
    // door (which carries it the rest of the way) is reached without a gap underfoot.
    if (thickness > 0)
        for (const Opening& o : openings) {
            // Only openings that start at the floor get a threshold.
            if (o.bottom > 0) continue;
            mesh.setMaterial(floor->name, floor->tile);
            mesh.setTransform(frame[static_cast<size_t>(o.wall)]);
            mesh.quad({o.from, 0, 0}, {o.to - o.from, 0, 0}, {0, 0, -thickness});
            mesh.setTransform(Mat4(1));
        }

    // Floor and ceiling from the outline, (x, z) in the plan.
    for (int pass = 0; pass < 2; ++pass) {
        const Material* m = pass == 0 ? floor : ceiling;
        const float y = pass == 0 ? 0 : height;
        const Vec3 n{0, pass == 0 ? 1.0f : -1.0f, 0};
        mesh.setMaterial(m->name, m->tile);
        mesh.beginChart();
        std::vector<uint32_t> v;
        for (Vec2 p : outline)
            v.push_back(mesh.vertex({p.x, y, p.y}, n, p));
        // The same triangles serve both passes; height, normal and material are what differ.
        for (size_t t = 0; t + 2 < floorTris.size(); t += 3)
            mesh.face(v[floorTris[t]], v[floorTris[t + 1]], v[floorTris[t + 2]]);
    }

    for (size_t i = 0; i < walls; ++i) {
        std::vector<Vec2> doors, high;
        for (const Opening& o : openings) {
            if (o.wall != static_cast<int>(i)) continue;
            // An opening breaks the skirting if it starts no higher than the skirting's top. With
            // a height of 0.12, a door does and a window with its sill at 0.9 does not.
            if (o.bottom <= skirtHeight) doors.push_back({o.from, o.to});
            // The cornice is broken in the same way from above: at 0.08 high in a 2.7 m room, by
            // openings whose top is at 2.62 or more.
            if (o.top >= height - corniceHeight) high.push_back({o.from, o.to});
        }
        if (skirting) {
            mesh.setMaterial(skirting->name, skirting->tile);
            for (Vec2 g : gaps(0, lengths[i], doors))
                strip(mesh, frame[i], g.x, g.y, 0, skirtHeight, skirtDepth);
        }
        if (cornice) {
            mesh.setMaterial(cornice->name, cornice->tile);
            for (Vec2 g : gaps(0, lengths[i], high))
                strip(mesh, frame[i], g.x, g.y, height - corniceHeight, height, corniceDepth);
        }
        if (frames) {
            mesh.setMaterial(frames->name, frames->tile);
            for (const Opening& o : openings) {
                if (o.wall != static_cast<int>(i)) continue;
                // Clamped so that a frame over a tall opening stays below the ceiling.
                const float top = std::min(height, o.top + frameWidth);
                // The side pieces run up to the frame's outer top and so fill the corners; the
                // head piece fits between them.
                strip(mesh, frame[i], o.from - frameWidth, o.from, o.bottom, top, frameDepth);
                strip(mesh, frame[i], o.to, o.to + frameWidth, o.bottom, top, frameDepth);
                strip(mesh, frame[i], o.from, o.to, o.top, top, frameDepth);
                // A window also gets a board under its sill, as wide as the frame's outside and
                // half as deep again, cut off at the floor.
                if (o.bottom > 0)
                    strip(mesh, frame[i], o.from - frameWidth, o.to + frameWidth,
                          std::max(0.0f, o.bottom - frameWidth), o.bottom, frameDepth * 1.5f);
            }
        }
    }
    if (const DocNode* parts = recipe.find("parts")) addParts(mesh, *parts, materials, Mat4(1));
    recipe.done();

    BakedFile file{stem + ".glb", {}, {}};
    // The encoder is given both the file's path and its list of needs, so it must run before the
    // file is moved into the output.
    file.bytes = encodeGlb(mesh.finish(), materials, std::filesystem::path(stem).filename().string(),
                           file.path, file.needs);
    out.push_back(std::move(file));
}

} // namespace qf::bake
