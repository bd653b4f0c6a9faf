/*
 * Turns a body recipe into a skinned mesh in a .glb file. readBody places the recipe's shapes on
 * the joints of the resting skeleton, and bodyDistance blends them into one distance field that is
 * negative inside the body. meshBody samples that field on a grid, pulls the surface out of it,
 * thins the triangles and sorts them into parts by material, while skinWeights ties vertices to
 * joints by how near the shapes are. The order of the shapes matters, since a cut removes only
 * from what stands before it in the list.
 */
#include "bake/body.hpp"

#include "bake/humanoid.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <meshoptimizer.h>
#include <unordered_map>

namespace qf::bake {
namespace {

// Smooth minimum of two distances: equal to min() when they are more than `k` apart.
float smoothUnion(float a, float b, float k) {
    if (k <= 0) return std::min(a, b);
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    // The correction is largest where both distances are equal, at k / 4: with a = b = 0.01 and k
    // = 0.04, h is 1 and the result is 0.
    return std::min(a, b) - h * h * k * 0.25f;
}
float smoothCut(float a, float b, float k) {
    return -smoothUnion(-a, b, k);
}

float shapeDistance(const BodyShape& s, Vec3 p) {
    switch (s.type) {
    case BodyShape::Type::Capsule: {
        const Vec3 ab = s.b - s.a;
        const float len2 = glm::dot(ab, ab);
        // Where along the axis p lies, from 0 at a to 1 at b; radii 0.05 and 0.03 give 0.04
        // halfway. Two ends in the same place would divide by zero, so t stays 0 and the shape is
        // a ball of the first radius.
        const float t = len2 > kEpsilon ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (s.a + ab * t)) - glm::mix(s.radius.x, s.radius.y, t);
    }
    case BodyShape::Type::Ellipsoid: {
        const Vec3 q = s.toLocal * (p - s.a);
        // size holds half-axes. The result is an estimate, exact for a ball: with radius r, k0 is
        // |q| / r and k1 is |q| / (r * r), so it comes to |q| - r. At the centre k1 is 0, and the
        // smallest half-axis gives the depth.
        const float k0 = glm::length(q / s.size);
        const float k1 = glm::length(q / (s.size * s.size));
        return k1 > kEpsilon ? k0 * (k0 - 1) / k1 : -glm::compMin(s.size);
    }
    case BodyShape::Type::Box: {
        // size runs from the centre to the faces. The box is shrunk by round and the distance
        // reduced by it again, so edges are rounded but faces stay put: half-size 0.1 and round
        // 0.02 give q = 0.02 on a face and a distance of 0.
        const Vec3 q = glm::abs(s.toLocal * (p - s.a)) - (s.size - Vec3(s.round));
        return glm::length(glm::max(q, Vec3(0))) + std::min(glm::compMax(q), 0.0f) - s.round;
    }
    }
    return 1e9f;
}

// A box around the shape, for the meshing grid.
void growBounds(const BodyShape& s, Vec3& lo, Vec3& hi) {
    float reach =
        s.type == BodyShape::Type::Capsule ? std::max(s.radius.x, s.radius.y) : glm::compMax(s.size);
    reach += s.blend;
    for (const Vec3& c : {s.a, s.type == BodyShape::Type::Capsule ? s.b : s.a}) {
        lo = glm::min(lo, c - Vec3(reach));
        hi = glm::max(hi, c + Vec3(reach));
    }
}

// A point `offset` from a joint, in the joint's rest frame.
Vec3 jointPoint(const DocNode& name, Vec3 offset, const Skeleton& skeleton, const std::vector<Mat4>& rest,
                int& joint) {
    if (!name.isScalar()) fail(name, "expected a joint's name");
    joint = skeleton.find(name.scalar);
    if (joint < 0) {
        std::vector<std::string> names;
        for (const Skeleton::Joint& j : skeleton.joints())
            names.push_back(j.name);
        const std::string hint = closestMatch(name.scalar, names);
        fail(name, hint.empty() ? fmt::format("no joint \"{}\"", name.scalar)
                                : fmt::format("no joint \"{}\" (did you mean \"{}\"?)", name.scalar, hint));
    }
    return Vec3(rest[static_cast<size_t>(joint)] * Vec4(offset, 1));
}

// A point given as a joint's name, or [joint, x, y, z].
Vec3 readPoint(const DocNode& node, const Skeleton& skeleton, const std::vector<Mat4>& rest, int& joint) {
    if (!node.isSequence()) return jointPoint(node, Vec3(0), skeleton, rest, joint);
    if (node.items.size() != 4) fail(node, "a point is a joint, or [joint, x, y, z]");
    Vec3 offset;
    for (int i = 0; i < 3; ++i)
        offset[i] = readNumber(node.items[static_cast<size_t>(i + 1)], -3, 3);
    return jointPoint(node.items[0], offset, skeleton, rest, joint);
}

Quat restRotation(const std::vector<Mat4>& rest, int joint) {
    return glm::normalize(glm::quat_cast(Mat3(rest[static_cast<size_t>(joint)])));
}

BodyShape readShape(Fields& f, const Skeleton& skeleton, const std::vector<Mat4>& rest,
                    const std::vector<Material>& materials, float blend, const DocNode& at) {
    BodyShape s;
    s.blend = f.number("blend", blend, 0, 0.5f);
    s.cut = f.flag("cut", false);
    s.rigid = f.flag("rigid", false);
    if (const DocNode* m = f.find("material")) {
        const Material& mat = findMaterial(materials, *m);
        // The index comes from the material's address, so findMaterial has to return a reference
        // into this same vector, not to a copy.
        s.material = static_cast<int>(&mat - materials.data());
    }
    const Vec3 euler = f.vec3("rotation", Vec3(0));
    if (const DocNode* ends = f.find("capsule")) {
        if (!ends->isSequence() || ends->items.size() != 2) fail(*ends, "a capsule is [from, to]");
        int other = -1;
        s.type = BodyShape::Type::Capsule;
        // The first end decides the joint that carries the whole capsule; the joint of the second
        // end goes into other and is dropped. Swapping the ends can change what the capsule
        // follows.
        s.a = readPoint(ends->items[0], skeleton, rest, s.joint);
        s.b = readPoint(ends->items[1], skeleton, rest, other);
        const DocNode& r = f.require("radius");
        if (r.isSequence()) {
            const std::vector<float> two = readNumbers(r, 2);
            s.radius = {two[0], two[1]};
        } else {
            s.radius = Vec2(readNumber(r, 0.001f, 1));
        }
        if (glm::compMin(s.radius) <= 0) fail(r, "a radius is above 0");
        return s;
    }
    const DocNode* joint = f.find("ellipsoid");
    s.type = BodyShape::Type::Ellipsoid;
    if (!joint) {
        joint = f.find("box");
        s.type = BodyShape::Type::Box;
    }
    if (!joint) fail(at, "a shape is a capsule, an ellipsoid or a box");
    s.a = jointPoint(*joint, f.vec3("at", Vec3(0)), skeleton, rest, s.joint);
    const DocNode& size = f.require("size");
    if (size.isSequence()) {
        const std::vector<float> xyz = readNumbers(size, 3);
        s.size = {xyz[0], xyz[1], xyz[2]};
    } else {
        s.size = Vec3(readNumber(size, 0.001f, 2));
    }
    if (glm::compMin(s.size) <= 0) fail(size, "sizes are above 0");
    s.round = f.number("round", 0, 0, 0.5f);
    // shapeDistance shrinks the box by round, so a larger round would leave a negative size.
    if (s.type == BodyShape::Type::Box && s.round > glm::compMin(s.size))
        fail(size, "round is more than the box");
    // The recipe's rotation acts in the joint's own frame, which the rest rotation then turns into
    // the model's. The inverse takes a point from the model's frame to the shape's axes, as
    // shapeDistance needs.
    s.toLocal = glm::inverse(restRotation(rest, s.joint) * fromEuler(euler));
    return s;
}

// The same shape on the other side of the body: x mirrored, carried by the mirrored joint.
BodyShape mirrored(const BodyShape& s, const Skeleton& skeleton) {
    BodyShape m = s;
    const Vec3 flip(-1, 1, 1);
    m.a *= flip;
    m.b *= flip;
    const int other = skeleton.find(mirrorJoint(skeleton.joint(s.joint).name));
    m.joint = other >= 0 ? other : s.joint;
    // Reflecting the shape's frame in x: (w, x, y, z) becomes (w, x, -y, -z).
    const Quat r = glm::inverse(s.toLocal);
    // A turn about x stays as it is and a turn about y or z is reversed. A rotation is enough to
    // mirror the shape because boxes and ellipsoids are symmetric about their own axes.
    m.toLocal = glm::inverse(Quat(r.w, r.x, -r.y, -r.z));
    return m;
}

// Unit direction in which the field grows, pointing out of the body. The differences are not
// divided by 2h, since only the direction is kept. Where they cancel, up is returned to avoid a
// division by zero.
Vec3 gradient(const std::vector<BodyShape>& shapes, Vec3 p, float h) {
    const Vec3 g{bodyDistance(shapes, p + Vec3(h, 0, 0)) - bodyDistance(shapes, p - Vec3(h, 0, 0)),
                 bodyDistance(shapes, p + Vec3(0, h, 0)) - bodyDistance(shapes, p - Vec3(0, h, 0)),
                 bodyDistance(shapes, p + Vec3(0, 0, h)) - bodyDistance(shapes, p - Vec3(0, 0, h))};
    const float len = glm::length(g);
    return len > kEpsilon ? g / len : Vec3(0, 1, 0);
}

// The surface of the field on a grid, one vertex a cell that it crosses, joined across every
// grid edge that it crosses.
void surfaceNets(const std::vector<BodyShape>& shapes, Vec3 lo, float cell, glm::ivec3 n,
                 std::vector<Vec3>& points, std::vector<uint32_t>& indices) {
    auto at = [&](int x, int y, int z) { return (static_cast<size_t>(z) * (n.y + 1) + y) * (n.x + 1) + x; };
    std::vector<float> field(static_cast<size_t>(n.x + 1) * (n.y + 1) * (n.z + 1));
    for (int z = 0; z <= n.z; ++z)
        for (int y = 0; y <= n.y; ++y)
            for (int x = 0; x <= n.x; ++x)
                field[at(x, y, z)] = bodyDistance(shapes, lo + Vec3(x, y, z) * cell);

    std::unordered_map<size_t, uint32_t> vertexOf; // cell index to vertex
    auto cellIndex = [&](int x, int y, int z) { return (static_cast<size_t>(z) * n.y + y) * n.x + x; };
    static constexpr int kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    for (int z = 0; z < n.z; ++z)
        for (int y = 0; y < n.y; ++y)
            for (int x = 0; x < n.x; ++x) {
                std::array<float, 8> v;
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[static_cast<size_t>(c)] =
                        field[at(x + kCorners[c][0], y + kCorners[c][1], z + kCorners[c][2])];
                    // Exactly 0 counts as outside, here and in the edge tests below; the tests
                    // must agree, or an edge could count as crossed with no vertex in the cells
                    // beside it.
                    inside += v[static_cast<size_t>(c)] < 0;
                }
                if (inside == 0 || inside == 8) continue;
                Vec3 sum(0);
                int crossings = 0;
                for (int a = 0; a < 8; ++a)
                    for (int b = a + 1; b < 8; ++b) {
                        const int diff = (kCorners[a][0] != kCorners[b][0]) +
                                         (kCorners[a][1] != kCorners[b][1]) +
                                         (kCorners[a][2] != kCorners[b][2]);
                        const float va = v[static_cast<size_t>(a)], vb = v[static_cast<size_t>(b)];
                        if (diff != 1 || (va < 0) == (vb < 0)) continue;
                        // Straight-line guess for where the field is 0: va = -0.01 and vb = 0.03
                        // give t = 0.25. The signs differ, so the divisor is never 0.
                        const float t = va / (va - vb);
                        const Vec3 pa(kCorners[a][0], kCorners[a][1], kCorners[a][2]);
                        const Vec3 pb(kCorners[b][0], kCorners[b][1], kCorners[b][2]);
                        sum += glm::mix(pa, pb, t);
                        ++crossings;
                    }
                Vec3 p = lo + (Vec3(x, y, z) + sum / static_cast<float>(crossings)) * cell;
                // Two steps onto the surface itself, so that smooth shapes stay smooth.
                for (int step = 0; step < 2; ++step)
                    p -= gradient(shapes, p, cell * 0.25f) * bodyDistance(shapes, p);
                vertexOf[cellIndex(x, y, z)] = static_cast<uint32_t>(points.size());
                points.push_back(p);
            }

    // Each grid edge the surface crosses joins the four cells around it.
    for (int z = 1; z < n.z; ++z)
        for (int y = 1; y < n.y; ++y)
            for (int x = 1; x < n.x; ++x)
                for (int axis = 0; axis < 3; ++axis) {
                    glm::ivec3 e(x, y, z), step(0);
                    step[axis] = 1;
                    const glm::ivec3 f = e + step;
                    if (f[axis] > n[axis]) continue;
                    const float va = field[at(e.x, e.y, e.z)], vb = field[at(f.x, f.y, f.z)];
                    if ((va < 0) == (vb < 0)) continue;
                    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                    // The four cells go round the edge in a ring, so that q[0] to q[2] is a
                    // diagonal of the quad. For axis 0 at (5, 5, 5) they are (5, 5, 5), (5, 4, 5),
                    // (5, 4, 4) and (5, 5, 4). The steps of -1 are why the loops start at 1.
                    glm::ivec3 c[4] = {e, e, e, e};
                    c[1][u] -= 1;
                    c[2][u] -= 1;
                    c[2][w] -= 1;
                    c[3][w] -= 1;
                    uint32_t q[4];
                    bool all = true;
                    for (int k = 0; k < 4; ++k) {
                        auto it = vertexOf.find(cellIndex(c[k].x, c[k].y, c[k].z));
                        if (it == vertexOf.end()) {
                            all = false;
                            break;
                        }
                        q[k] = it->second;
                    }
                    if (!all) continue;
                    // Inside at the lower end: the surface faces along +axis.
                    Vec3 out(0);
                    out[axis] = va < 0 ? 1.0f : -1.0f;
                    for (const std::array<uint32_t, 3> t :
                         {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
                        const Vec3 normal =
                            glm::cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]);
                        // Vertices were moved onto the surface, so each triangle is checked by
                        // itself and wound counter-clockwise as seen from outside.
                        if (glm::dot(normal, out) >= 0) {
                            indices.insert(indices.end(), {t[0], t[1], t[2]});
                        } else {
                            indices.insert(indices.end(), {t[0], t[2], t[1]});
                        }
                    }
                }
}

// True when one joint is the other or lies up to two joints above or below it.
bool related(const Skeleton& skeleton, int a, int b) {
    // Climbs from a towards the root for two steps, then swaps and climbs from b. A grandparent is
    // related; a great-grandparent or a sibling is not.
    for (int pass = 0; pass < 2; ++pass, std::swap(a, b))
        for (int j = a, hops = 0; j >= 0 && hops <= 2; j = skeleton.joint(j).parent, ++hops)
            if (j == b) return true;
    return false;
}

// Weights from how near each shape's surface is: shapes within a few centimetres share the vertex.
// Only joints near the nearest shape's in the skeleton count, so that a hand resting against a
// thigh does not follow the leg.
void skinWeights(const Skeleton& skeleton, const std::vector<BodyShape>& shapes, Vec3 p, glm::u8vec4& joints,
                 Vec4& weights) {
    // A shape 0.018 farther away than the nearest one weighs e^-1, about 0.37; beyond about 0.12
    // the weight is under 0.001 and is dropped.
    constexpr float kFalloff = 0.018f;
    std::vector<std::pair<float, int>> byJoint;
    float nearest = 1e9f;
    int owner = 0;
    bool rigid = false;
    std::vector<float> d(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        // A cut has no surface of its own to follow, so it is put too far away to be nearest or to
        // weigh anything.
        d[i] = shapes[i].cut ? 1e9f : shapeDistance(shapes[i], p);
        if (d[i] < nearest) {
            nearest = d[i];
            owner = shapes[i].joint;
            rigid = shapes[i].rigid;
        }
    }
    // Only the nearest shape's flag counts: the vertex then follows that one joint and does not
    // bend with its neighbours.
    if (rigid) {
        joints = glm::u8vec4(static_cast<uint8_t>(owner), 0, 0, 0);
        weights = Vec4(1, 0, 0, 0);
        return;
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (!related(skeleton, owner, shapes[i].joint)) continue;
        const float w = std::exp(-(d[i] - nearest) / kFalloff);
        if (w < 1e-3f) continue;
        auto it = std::find_if(byJoint.begin(), byJoint.end(),
                               [&](auto& e) { return e.second == shapes[i].joint; });
        if (it == byJoint.end()) {
            byJoint.push_back({w, shapes[i].joint});
        } else {
            // The nearest shape of a joint speaks for it; adding the weights would favour joints
            // built from many shapes.
            it->first = std::max(it->first, w);
        }
    }
    std::sort(byJoint.begin(), byJoint.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    byJoint.resize(std::min<size_t>(byJoint.size(), 4));
    // The owner's nearest shape weighs e^0 = 1, so total is at least 1 and the division below
    // cannot be by zero; the weights then add up to 1.
    float total = 0;
    for (auto& e : byJoint)
        total += e.first;
    joints = glm::u8vec4(0);
    weights = Vec4(0);
    for (size_t k = 0; k < byJoint.size(); ++k) {
        joints[static_cast<int>(k)] = static_cast<uint8_t>(byJoint[k].second);
        weights[static_cast<int>(k)] = byJoint[k].first / total;
    }
}

} // namespace

// Starts far away, so the first solid shape sets the distance. nearest is optional and gets the
// index of the closest uncut shape, judged by its own distance before blending; with no such shape
// it is left as it was.
float bodyDistance(const std::vector<BodyShape>& shapes, Vec3 p, int* nearest) {
    float d = 1e9f, best = 1e9f;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const BodyShape& s = shapes[i];
        const float e = shapeDistance(s, p);
        if (s.cut) {
            d = smoothCut(d, e, s.blend);
            continue;
        }
        d = smoothUnion(d, e, s.blend);
        if (nearest && e < best) {
            best = e;
            *nearest = static_cast<int>(i);
        }
    }
    return d;
}

BodyRecipe readBody(Fields& recipe, const Skeleton& skeleton) {
    BodyRecipe body;
    body.materials = readMaterials(recipe);
    body.cell = recipe.number("cell", 0.012f, 0.004f, 0.05f);
    body.triangles = recipe.integer("triangles", 12000, 500, 200000);
    const float blend = recipe.number("blend", 0.03f, 0, 0.5f);
    const std::vector<Mat4> rest = modelMatrices(skeleton, skeleton.restPose());
    const DocNode& list = recipe.require("shapes");
    if (!list.isSequence() || list.items.empty())
        fail(list, "shapes are a list of capsules, ellipsoids and boxes");
    for (const DocNode& item : list.items) {
        if (!item.isMap()) fail(item, "a shape is a map such as {capsule: [a, b], radius: 0.05}");
        Fields f(item);
        const bool mirror = f.flag("mirror", false);
        const BodyShape s = readShape(f, skeleton, rest, body.materials, blend, item);
        f.done();
        body.shapes.push_back(s);
        // The copy follows right behind the original, so a cut and its mirror image act at the
        // same place in the order.
        if (mirror) body.shapes.push_back(mirrored(s, skeleton));
    }
    if (std::all_of(body.shapes.begin(), body.shapes.end(), [](const BodyShape& s) { return s.cut; }))
        fail(list, "a body needs a shape that is not a cut");
    return body;
}

SkinnedMesh meshBody(const BodyRecipe& body, const Skeleton& skeleton) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const BodyShape& s : body.shapes)
        if (!s.cut) growBounds(s, lo, hi);
    // Two cells of margin on each side: surfaceNets skips the grid edges that start on the lower
    // faces, so a surface reaching them would be left open. An extent of 1.8 at cell 0.012 takes
    // about 154 cells.
    lo -= Vec3(body.cell * 2);
    hi += Vec3(body.cell * 2);
    const glm::ivec3 n = glm::ivec3(glm::ceil((hi - lo) / body.cell));
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    surfaceNets(body.shapes, lo, body.cell, n, points, indices);

    // Fewer triangles where the surface is flat; the silhouette keeps its curves.
    std::vector<uint32_t> simple(indices.size());
    // Three indices a triangle, so 12000 triangles are 36000 indices. The simplifier also stops at
    // an error of 0.02 relative to the mesh's extent, so the result may stay above the target.
    const size_t target = std::min(indices.size(), static_cast<size_t>(body.triangles) * 3);
    simple.resize(meshopt_simplify(simple.data(), indices.data(), indices.size(), &points[0].x, points.size(),
                                   sizeof(Vec3), target, 0.02f, 0, nullptr));
    // Simplifying drops triangles but leaves the points untouched. remap renumbers those still
    // used, and points and indices must both go through it to keep matching.
    std::vector<uint32_t> remap(points.size());
    const size_t kept =
        meshopt_optimizeVertexFetchRemap(remap.data(), simple.data(), simple.size(), points.size());
    std::vector<Vec3> compact(kept);
    meshopt_remapVertexBuffer(compact.data(), points.data(), points.size(), sizeof(Vec3), remap.data());
    meshopt_remapIndexBuffer(simple.data(), simple.data(), simple.size(), remap.data());
    meshopt_optimizeVertexCache(simple.data(), simple.data(), simple.size(), kept);

    // Each triangle takes the material of the shape nearest its middle. A vertex on the border of
    // two materials is copied, so that each side keeps its own texture coordinates.
    struct Key {
        uint32_t vertex;
        int material;
    };
    SkinnedMesh mesh;
    mesh.parts.resize(body.materials.size());
    for (size_t m = 0; m < mesh.parts.size(); ++m)
        mesh.parts[m].material = static_cast<int>(m);
    std::unordered_map<uint64_t, uint32_t> made;
    auto vertex = [&](Key k) {
        // Vertex 7 in materials 0 and 1 has the ids 7 and 4294967303, so it is made twice; asked
        // for again in the same material, it is found here and shared.
        const uint64_t id = (static_cast<uint64_t>(k.material) << 32) | k.vertex;
        if (auto it = made.find(id); it != made.end()) return it->second;
        const Vec3 p = compact[k.vertex];
        // The normal comes from the field and not from the triangles, so copies of a vertex on a
        // material border get the same normal and the shading shows no seam there.
        const Vec3 normal = gradient(body.shapes, p, body.cell * 0.25f);
        const Material& mat = body.materials[static_cast<size_t>(k.material)];
        // Projected along the axis the surface faces most: seams fall where the noise hides them.
        const Vec3 a = glm::abs(normal);
        const Vec2 uv = a.x >= a.y && a.x >= a.z ? Vec2(p.z, p.y)
                        : a.y >= a.z             ? Vec2(p.x, p.z)
                                                 : Vec2(p.x, p.y);
        glm::u8vec4 joints;
        Vec4 weights;
        skinWeights(skeleton, body.shapes, p, joints, weights);
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
        // tile is the length one repeat of the texture covers: a position of 1 with tile 0.5 gives
        // a coordinate of 2.
        mesh.uvs.push_back(uv / mat.tile);
        mesh.joints.push_back(joints);
        mesh.weights.push_back(weights);
        const auto index = static_cast<uint32_t>(mesh.positions.size() - 1);
        made[id] = index;
        return index;
    };
    for (size_t t = 0; t + 2 < simple.size(); t += 3) {
        const Vec3 middle = (compact[simple[t]] + compact[simple[t + 1]] + compact[simple[t + 2]]) / 3.0f;
        int nearest = 0;
        bodyDistance(body.shapes, middle, &nearest);
        const int material = body.shapes[static_cast<size_t>(nearest)].material;
        for (size_t k = 0; k < 3; ++k)
            mesh.parts[static_cast<size_t>(material)].indices.push_back(vertex({simple[t + k], material}));
    }
    return mesh;
}

void bakeBody(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const Skeleton skeleton = humanoidSkeleton(readProportions(recipe));
    const BodyRecipe body = readBody(recipe, skeleton);
    recipe.done();
    const SkinnedMesh mesh = meshBody(body, skeleton);
    // "people/guard" becomes "guard". With no slash the search gives npos, and npos + 1 wraps to
    // 0, which keeps the whole stem.
    const std::string name = stem.substr(stem.find_last_of('/') + 1);
    BakedFile file{stem + ".glb", {}, {}};
    file.bytes = encodeSkinnedGlb(skeleton, &mesh, body.materials, {}, name, file.path, file.needs);
    out.push_back(std::move(file));
}

} // namespace qf::bake
