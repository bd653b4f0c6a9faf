/*
 * Collects vertices and triangles into one part per material, then packs their charts into a
 * shared light-map square. The shape functions (box, lathe, extrusion) feed the builder through
 * beginChart, vertex and face, so material and transform must be set before they are called.
 * Vertices carry a chart number and a position in surface metres, from which both the texture
 * coordinates and the light-map layout come. Shapes need not care about winding, since face turns
 * triangles by their normals. finish comes last, as it moves the parts out of the builder.
 */
#include "bake/mesh.hpp"

#include <algorithm>
#include <numeric>

namespace qf::bake {

// A tile of 0 or less becomes 1, because vertex divides by it. Vertex indices count within one
// material's part, so a face must be added while the material of its vertices is still set.
void MeshBuilder::setMaterial(const std::string& name, float tile) {
    material_ = name;
    tile_ = tile > 0 ? tile : 1;
}

void MeshBuilder::setTransform(const Mat4& transform) {
    transform_ = transform;
    // The inverse transpose keeps normals at right angles to surfaces under uneven scaling: with x
    // doubled, (1, 1, 0) becomes (0.5, 1, 0) before normalising. The transform must be invertible.
    normalMatrix_ = glm::transpose(glm::inverse(Mat3(transform)));
}

void MeshBuilder::beginChart() {
    ++chart_;
}

// parts_, charts_ and surface_ grow together and share their indices. Adding a part may move the
// others, so a reference from an earlier call must not be kept across this one.
MeshPart& MeshBuilder::part() {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].material == material_) return parts_[i];
    parts_.push_back({material_, {}, {}});
    charts_.emplace_back();
    surface_.emplace_back();
    return parts_.back();
}

uint32_t MeshBuilder::vertex(Vec3 position, Vec3 normal, Vec2 surface) {
    MeshPart& p = part();
    const size_t index = static_cast<size_t>(&p - parts_.data());
    // Vertices added before any beginChart go to chart 0.
    if (chart_ < 0) chart_ = 0;
    MeshVertex v;
    v.position = Vec3(transform_ * Vec4(position, 1));
    v.normal = glm::normalize(normalMatrix_ * normal);
    v.uv = surface / tile_;
    p.vertices.push_back(v);
    charts_[index].push_back(chart_);
    surface_[index].push_back(surface);
    return static_cast<uint32_t>(p.vertices.size() - 1);
}

void MeshBuilder::face(uint32_t a, uint32_t b, uint32_t c) {
    MeshPart& p = part();
    const MeshVertex &va = p.vertices[a], &vb = p.vertices[b], &vc = p.vertices[c];
    const Vec3 cross = glm::cross(vb.position - va.position, vc.position - va.position);
    // The cross product's length is twice the triangle's area. Lathe triangles that shrink to
    // nothing at a radius of 0 are dropped here; their vertices stay.
    if (glm::length(cross) < 1e-12f) return; // nothing to see, and no light-map texels to give it
    // Comparing with the summed normals also puts right the winding that a mirroring transform
    // reverses.
    if (glm::dot(cross, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    p.indices.insert(p.indices.end(), {a, b, c});
}

void MeshBuilder::quad(Vec3 origin, Vec3 along, Vec3 up) {
    beginChart();
    const Vec3 n = glm::normalize(glm::cross(along, up));
    const float w = glm::length(along), h = glm::length(up);
    uint32_t a = vertex(origin, n, {0, 0});
    uint32_t b = vertex(origin + along, n, {w, 0});
    uint32_t c = vertex(origin + along + up, n, {w, h});
    uint32_t d = vertex(origin + up, n, {0, h});
    face(a, b, c);
    face(a, c, d);
}

// Works in surface metres up to the last step: measure the charts, choose a padding and a shelf
// width, place the charts row by row, then scale the whole layout to the unit square. Charts are
// numbered across all parts, so one chart may hold vertices of several materials.
Mesh MeshBuilder::finish() {
    // Each chart's bounds in surface metres, then shelves of charts, tallest first.
    struct Chart {
        // Starting with min above max marks a chart without vertices; the loops below skip it by
        // that.
        Vec2 min{1e30f}, max{-1e30f};
        Vec2 offset{0};
    };
    std::vector<Chart> charts(static_cast<size_t>(std::max(chart_ + 1, 0)));
    for (size_t p = 0; p < parts_.size(); ++p)
        for (size_t v = 0; v < surface_[p].size(); ++v) {
            Chart& c = charts[static_cast<size_t>(charts_[p][v])];
            c.min = glm::min(c.min, surface_[p][v]);
            c.max = glm::max(c.max, surface_[p][v]);
        }
    float area = 0, widest = 0;
    for (const Chart& c : charts)
        if (c.max.x >= c.min.x) area += (c.max.x - c.min.x) * (c.max.y - c.min.y);
    // The padding is 1/64 of the side of a square with the charts' total area: 4 square metres
    // give a side of 2 and a pad of about 0.031 on each side of a chart.
    const float pad = std::sqrt(std::max(area, 1e-6f)) / 64;
    for (const Chart& c : charts)
        if (c.max.x >= c.min.x) widest = std::max(widest, c.max.x - c.min.x + 2 * pad);
    float paddedArea = 0;
    for (const Chart& c : charts)
        if (c.max.x >= c.min.x) paddedArea += (c.max.x - c.min.x + 2 * pad) * (c.max.y - c.min.y + 2 * pad);
    // At least as wide as the widest padded chart, so that each one fits on a shelf.
    const float shelfWidth = std::max(widest, std::sqrt(paddedArea) * 1.15f);
    std::vector<size_t> order(charts.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first means a shelf's first chart sets its height. The stable sort keeps charts of
    // equal height in the order they were begun, so the layout repeats from run to run.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return charts[a].max.y - charts[a].min.y > charts[b].max.y - charts[b].min.y;
    });
    float x = 0, y = 0, shelf = 0, extent = 0;
    for (size_t i : order) {
        Chart& c = charts[i];
        if (c.max.x < c.min.x) continue;
        const Vec2 size = c.max - c.min + 2 * pad;
        // With x at 0 the shelf is still empty, and a new one would give no more room.
        if (x + size.x > shelfWidth && x > 0) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // Added to a surface position, this moves the chart's lowest corner to the shelf position
        // plus the padding.
        c.offset = Vec2(x, y) + pad - c.min;
        x += size.x;
        shelf = std::max(shelf, size.y);
        extent = std::max({extent, x, y + shelf});
    }
    // One scale for both axes keeps the charts' proportions. With an extent of 4, a point 1 metre
    // along lands at 0.25.
    const float scale = extent > 0 ? 1 / extent : 1;
    for (size_t p = 0; p < parts_.size(); ++p)
        for (size_t v = 0; v < parts_[p].vertices.size(); ++v) {
            const Chart& c = charts[static_cast<size_t>(charts_[p][v])];
            parts_[p].vertices[v].lightmapUv = (surface_[p][v] + c.offset) * scale;
        }
    Mesh mesh;
    for (MeshPart& p : parts_)
        if (!p.indices.empty()) mesh.parts.push_back(std::move(p));
    return mesh;
}

// Lays a grid over each of the six faces and pulls its points onto the rounded shape. Each face
// reaches halfway round its edges, where it meets the next face with the same position and normal,
// so the shading runs on without a seam.
void addBox(MeshBuilder& mesh, Vec3 centre, Vec3 size, float bevel, int segments) {
    const Vec3 half = size * 0.5f;
    // Kept just under half the shortest side, so that the inner box used for rounding never turns
    // inside out.
    const float r = std::clamp(bevel, 0.0f, std::min({half.x, half.y, half.z}) * 0.999f);
    segments = r > 0 ? std::max(segments, 1) : 0;
    // Grid lines along one side, crowded into the bevels. With h = 0.5, r = 0.1 and one segment
    // they are -0.5, -0.4, 0.4 and 0.5.
    auto coords = [&](float h) {
        std::vector<float> c;
        if (r <= 0) return std::vector<float>{-h, h};
        for (int m = 0; m <= segments; ++m)
            c.push_back(-(h - r) -
                        r * std::cos(static_cast<float>(m) / static_cast<float>(segments) * kPi / 2));
        for (int m = segments; m >= 0; --m)
            c.push_back((h - r) +
                        r * std::cos(static_cast<float>(m) / static_cast<float>(segments) * kPi / 2));
        return c;
    };
    for (int k = 0; k < 3; ++k) {
        for (float side : {-1.0f, 1.0f}) {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            const std::vector<float> ci = coords(half[i]), cj = coords(half[j]);
            mesh.beginChart();
            std::vector<uint32_t> grid;
            for (float b : cj) {
                for (float a : ci) {
                    Vec3 p;
                    p[k] = side * half[k];
                    p[i] = a;
                    p[j] = b;
                    // The nearest point of the box shrunk by r; the surface lies r away from it.
                    // On the flat middle the direction is the face's own normal, and on the rim it
                    // leans towards the neighbouring face.
                    Vec3 inner = glm::clamp(p, -(half - r), half - r);
                    Vec3 n;
                    if (r > 0) {
                        n = glm::normalize(p - inner);
                        p = inner + n * r;
                    } else {
                        n = Vec3(0);
                        n[k] = side;
                    }
                    grid.push_back(mesh.vertex(centre + p, n, {a, b}));
                }
            }
            const size_t w = ci.size();
            for (size_t b = 0; b + 1 < cj.size(); ++b)
                for (size_t a = 0; a + 1 < w; ++a) {
                    uint32_t v0 = grid[b * w + a], v1 = grid[b * w + a + 1], v2 = grid[(b + 1) * w + a + 1],
                             v3 = grid[(b + 1) * w + a];
                    mesh.face(v0, v1, v2);
                    mesh.face(v0, v2, v3);
                }
        }
    }
}

void addLathe(MeshBuilder& mesh, const std::vector<Vec2>& profile, int segments) {
    if (profile.size() < 2) return;
    segments = std::max(segments, 3);
    // The outward normal of each profile segment in the (radius, height) plane.
    std::vector<Vec2> normals;
    for (size_t s = 0; s + 1 < profile.size(); ++s) {
        Vec2 t = profile[s + 1] - profile[s];
        // The step turned a quarter: going straight up, (0, 1), gives (1, 0), away from the axis.
        // This is why the profile must run bottom to top.
        Vec2 n{t.y, -t.x};
        normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec2(1, 0));
    }
    float rmax = 0;
    for (Vec2 p : profile)
        rmax = std::max(rmax, p.x);
    // Neighbouring segments whose normals differ by less than 40 degrees share an averaged normal
    // at their joint. Others keep their own, which works because each segment makes its own two
    // rings.
    const float smooth = std::cos(40 * kDegToRad);
    mesh.beginChart();
    float arc = 0;
    for (size_t s = 0; s + 1 < profile.size(); ++s) {
        const float length = glm::length(profile[s + 1] - profile[s]);
        Vec2 ends[2];
        for (int e = 0; e < 2; ++e) {
            ends[e] = normals[s];
            const long other = static_cast<long>(s) + (e == 0 ? -1 : 1);
            if (other >= 0 && other < static_cast<long>(normals.size()) &&
                glm::dot(normals[s], normals[static_cast<size_t>(other)]) > smooth)
                ends[e] = glm::normalize(normals[s] + normals[static_cast<size_t>(other)]);
        }
        std::vector<uint32_t> ring[2];
        for (int e = 0; e < 2; ++e) {
            const Vec2 p = profile[s + static_cast<size_t>(e)];
            // The last column repeats the first one's positions with surface coordinates a full
            // turn on, so the texture does not run backwards across the seam.
            for (int q = 0; q <= segments; ++q) {
                const float a = static_cast<float>(q) / static_cast<float>(segments) * 2 * kPi;
                const Vec3 dir{std::cos(a), 0, std::sin(a)};
                const Vec3 n = dir * ends[e].x + Vec3(0, ends[e].y, 0);
                // Using the largest radius for all rings keeps the chart a rectangle; narrower
                // rings squeeze the texture instead.
                ring[e].push_back(
                    mesh.vertex(dir * p.x + Vec3(0, p.y, 0), n, {a * rmax, arc + (e ? length : 0.0f)}));
            }
        }
        for (size_t q = 0; q < static_cast<size_t>(segments); ++q) {
            mesh.face(ring[0][q], ring[0][q + 1], ring[1][q + 1]);
            mesh.face(ring[0][q], ring[1][q + 1], ring[1][q]);
        }
        // The extra millimetre keeps the bands apart in surface coordinates.
        arc += length + 1e-3f;
    }
}

// Shoelace formula: positive for counter-clockwise points with x right and y up. The unit square
// (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float signedArea(const std::vector<Vec2>& polygon) {
    float area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// Ear clipping: cuts off one corner at a time whose triangle holds no other remaining point, until
// three points are left. Multiplying by the orientation makes both windings pass the same tests.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& polygon) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> left(polygon.size());
    std::iota(left.begin(), left.end(), 0u);
    const float orientation = signedArea(polygon) >= 0 ? 1.0f : -1.0f;
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    size_t guard = 0;
    while (left.size() > 3 && guard++ < polygon.size() * polygon.size()) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                           ic = left[(i + 1) % left.size()];
            const Vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
            if (cross(a, b, c) * orientation <= 0) continue; // a reflex corner is no ear
            bool inside = false;
            for (uint32_t o : left) {
                if (o == ia || o == ib || o == ic) continue;
                const Vec2 p = polygon[o];
                // Points on the triangle's border count as inside, so an ear that touches another
                // corner has to wait.
                if (cross(a, b, p) * orientation >= 0 && cross(b, c, p) * orientation >= 0 &&
                    cross(c, a, p) * orientation >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // No ear was found, so the triangles so far are thrown away; addExtrusion then gets no cap
        // triangles.
        if (!clipped) return {};
    }
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

void addExtrusion(MeshBuilder& mesh, const std::vector<Vec2>& outline, float depth) {
    const size_t n = outline.size();
    if (n < 3) return;
    const float h = depth / 2;
    const bool ccw = signedArea(outline) > 0;
    mesh.beginChart();
    float run = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        const Vec2 t = b - a;
        const float length = glm::length(t);
        // A repeated point makes an edge without length, which has no normal to compute.
        if (length <= 0) continue;
        // Outward is to the right of the edge for counter-clockwise outlines: the bottom edge,
        // going (1, 0), gets (0, -1).
        const Vec2 out = ccw ? Vec2(t.y, -t.x) / length : Vec2(-t.y, t.x) / length;
        const Vec3 normal{out.x, out.y, 0};
        uint32_t v0 = mesh.vertex({a.x, a.y, -h}, normal, {run, 0});
        uint32_t v1 = mesh.vertex({b.x, b.y, -h}, normal, {run + length, 0});
        uint32_t v2 = mesh.vertex({b.x, b.y, h}, normal, {run + length, depth});
        uint32_t v3 = mesh.vertex({a.x, a.y, h}, normal, {run, depth});
        mesh.face(v0, v1, v2);
        mesh.face(v0, v2, v3);
        run += length + 1e-3f;
    }
    const std::vector<uint32_t> tris = triangulate(outline);
    for (float side : {-1.0f, 1.0f}) {
        mesh.beginChart();
        std::vector<uint32_t> cap;
        for (Vec2 p : outline)
            cap.push_back(mesh.vertex({p.x, p.y, side * h}, {0, 0, side}, {p.x * side, p.y}));
        for (size_t t = 0; t + 2 < tris.size(); t += 3)
            mesh.face(cap[tris[t]], cap[tris[t + 1]], cap[tris[t + 2]]);
    }
}

} // namespace qf::bake
