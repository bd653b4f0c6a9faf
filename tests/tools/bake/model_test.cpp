/*
 * Bakes models and reads the resulting .glb files back through tinygltf to judge their geometry.
 * Constructing a ReadModel does the structural checks: names, buffer ranges, bounds, unit normals
 * and index limits. It leaves behind triangles grouped by material, light-map corners and overall
 * extents for the tests to probe. One test shares a single bake of the real content folder among
 * its cases. The other bakes a small room of its own and asks whether chosen points of a wall are
 * covered.
 */
#include "bake/baker.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qf::bake {
namespace {

namespace fs = std::filesystem;

struct Triangle {
    Vec3 a, b, c;
    Vec3 normal; // the mean of its vertices' normals
};

// A model read back as a loader would, checked for the structure every glTF reader relies on.
struct ReadModel {
    // Must outlive the constructor's checks, since values() copies out of its buffers and tests
    // look at its nodes.
    tinygltf::Model model;
    // Keyed by material name, so primitives that share a material end up in one list whichever
    // mesh they came from.
    std::map<std::string, std::vector<Triangle>> byMaterial;
    // One entry per triangle, with the materials mixed, because charts must not overlap anywhere
    // in the model.
    std::vector<std::array<Vec2, 3>> lightmap;
    // Starts inside out, so the first primitive read replaces both. A model with no primitives
    // keeps these values and fails any extent check.
    Vec3 min{1e30f}, max{-1e30f};

    // Failures here are EXPECTs, since gtest's ASSERT macros return from the function and cannot
    // be used in a constructor. The checks that must stop early live in read(), where an ASSERT
    // abandons just that primitive.
    explicit ReadModel(const std::string& path) {
        tinygltf::TinyGLTF loader;
        // Stands in for image decoding: the checks need geometry alone, and returning true lets
        // the load go on without pixels.
        loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                                 const unsigned char*, int, void*) { return true; },
                              nullptr);
        std::string error, warning;
        EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, path)) << path << ": " << error;
        for (const tinygltf::Node& node : model.nodes)
            EXPECT_FALSE(node.name.empty()) << path;
        for (const tinygltf::BufferView& view : model.bufferViews)
            EXPECT_LE(view.byteOffset + view.byteLength, model.buffers[0].data.size()) << path;
        // Meshes are walked directly, not through the nodes, so positions and extents are as
        // stored, with no node transform applied.
        for (const tinygltf::Mesh& mesh : model.meshes)
            for (const tinygltf::Primitive& prim : mesh.primitives)
                read(prim, path);
    }

    // Copies an accessor out as a flat, tightly packed array: vertex v of a three-component
    // attribute sits at v * 3. The caller must choose a T that matches the stored component type,
    // as no conversion happens. Copying by memcpy also avoids relying on the alignment of the byte
    // buffer.
    template <typename T>
    std::vector<T> values(int accessor, int components, const std::string& path) {
        const tinygltf::Accessor& acc = model.accessors[static_cast<size_t>(accessor)];
        const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
        EXPECT_LE(acc.byteOffset + acc.count * sizeof(T) * static_cast<size_t>(components), view.byteLength)
            << path;
        std::vector<T> out(acc.count * static_cast<size_t>(components));
        std::memcpy(out.data(), model.buffers[0].data.data() + view.byteOffset + acc.byteOffset,
                    out.size() * sizeof(T));
        return out;
    }

    void read(const tinygltf::Primitive& prim, const std::string& path) {
        for (const char* attribute : {"POSITION", "NORMAL", "TEXCOORD_0", "TEXCOORD_1"})
            ASSERT_TRUE(prim.attributes.count(attribute)) << path << " has no " << attribute;
        // glTF requires a POSITION accessor to state its min and max; they are compared below with
        // the real extents.
        const tinygltf::Accessor& pos = model.accessors[static_cast<size_t>(prim.attributes.at("POSITION"))];
        ASSERT_EQ(pos.minValues.size(), 3u) << path;
        ASSERT_EQ(pos.maxValues.size(), 3u) << path;
        const auto p = values<float>(prim.attributes.at("POSITION"), 3, path);
        const auto n = values<float>(prim.attributes.at("NORMAL"), 3, path);
        const auto l = values<float>(prim.attributes.at("TEXCOORD_1"), 2, path);
        // Widened to 32 bits, so the triangle loop need not care which index width the file uses.
        std::vector<uint32_t> idx;
        if (model.accessors[static_cast<size_t>(prim.indices)].componentType ==
            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            auto small = values<uint16_t>(prim.indices, 1, path);
            idx.assign(small.begin(), small.end());
        } else {
            idx = values<uint32_t>(prim.indices, 1, path);
        }
        const size_t count = pos.count;
        Vec3 lo{1e30f}, hi{-1e30f};
        for (size_t v = 0; v < count; ++v) {
            const Vec3 q{p[v * 3], p[v * 3 + 1], p[v * 3 + 2]};
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
            EXPECT_NEAR(glm::length(Vec3(n[v * 3], n[v * 3 + 1], n[v * 3 + 2])), 1, 1e-4) << path;
            // A light-map coordinate outside 0..1 would fall off the map, so the limits are exact,
            // without slack.
            EXPECT_TRUE(l[v * 2] >= 0 && l[v * 2] <= 1 && l[v * 2 + 1] >= 0 && l[v * 2 + 1] <= 1) << path;
        }
        // The bounds cover every vertex of the accessor, including one that no triangle refers to.
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(pos.minValues[static_cast<size_t>(c)], lo[c], 1e-5) << path;
            EXPECT_NEAR(pos.maxValues[static_cast<size_t>(c)], hi[c], 1e-5) << path;
        }
        min = glm::min(min, lo);
        max = glm::max(max, hi);
        const std::string material =
            prim.material >= 0 ? model.materials[static_cast<size_t>(prim.material)].name : "";
        // Taken as a plain triangle list. Writing t + 2 < size, not t < size - 2, keeps an empty
        // list from wrapping round; with 7 indices, t stops after 0 and 3 and the spare index is
        // ignored.
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            Triangle tri;
            Vec3* corners[3] = {&tri.a, &tri.b, &tri.c};
            Vec3 normal{0};
            std::array<Vec2, 3> uv;
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t i = idx[t + k];
                // Has to come before the lookups below, which use i unchecked. Triangles already
                // stored from this primitive stay.
                ASSERT_LT(i, count) << path;
                *corners[k] = {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
                normal += Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
                uv[k] = {l[i * 2], l[i * 2 + 1]};
            }
            // Left as the undivided sum: what matters later is the sign of a dot product, which a
            // positive factor cannot change.
            tri.normal = normal;
            byMaterial[material].push_back(tri);
            lightmap.push_back(uv);
        }
    }
};

const fs::path& bakedContent() {
    static qf::test::TempDir out;
    static bool baked = false;
    if (!baked) {
        // Set before the attempt, so a failed bake is reported once and not tried again for every
        // model. Later callers then get the same folder, and their loads fail in turn.
        baked = true;
        const char* content = std::getenv("QUILLFEN_CONTENT");
        if (!content) {
            ADD_FAILURE() << "QUILLFEN_CONTENT names no content folder";
            return out.path();
        }
        BakeOptions options;
        options.contentDir = content;
        options.outDir = out.string();
        options.progress = false;
        options.checkScenes = false;
        BakeResult result = bake(options);
        EXPECT_TRUE(result.ok());
    }
    return out.path();
}

TEST(Model, EveryModelReadsBackWhole) {
    struct Case {
        const char* file;
        Vec3 min, max; // in glTF's space, z mirrored
        // Allowed on either side of every bound, on all three axes.
        float slack;
    };
    // The study is the case that tells a mirrored z from an unmirrored one: its range would
    // otherwise be about -0.15..3.6. The locker is lopsided too, but by 0.03, which its slack of
    // 0.05 hides, and the rest are symmetric in z.
    const Case cases[] = {
        {"models/table.glb", {-0.7f, 0, -0.4f}, {0.7f, 0.76f, 0.4f}, 0.01f},
        {"models/chair.glb", {-0.22f, 0, -0.21f}, {0.22f, 0.97f, 0.21f}, 0.02f},
        {"models/bed.glb", {-0.48f, 0, -1.0f}, {0.48f, 1.05f, 1.0f}, 0.02f},
        {"models/locker.glb", {-0.3f, 0, -0.28f}, {0.3f, 1.9f, 0.25f}, 0.05f},
        {"models/bottle.glb", {-0.037f, 0, -0.037f}, {0.037f, 0.295f, 0.037f}, 0.002f},
        {"models/lamp.glb", {-0.16f, 0, -0.16f}, {0.16f, 0.44f, 0.16f}, 0.005f},
        {"rooms/study.glb", {0, 0, -3.6f}, {4.35f, 2.7f, 0.15f}, 0.01f}, // reveals of the door and window
    };
    for (const Case& c : cases) {
        ReadModel m((bakedContent() / c.file).string());
        EXPECT_EQ(m.model.nodes.size(), 1u) << c.file;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.min[k], c.min[k], c.slack) << c.file << " axis " << k;
            EXPECT_NEAR(m.max[k], c.max[k], c.slack) << c.file << " axis " << k;
        }
        // Fronts face the way the normals point (counter-clockwise, as glTF has it).
        size_t facing = 0, total = 0;
        for (const auto& [material, tris] : m.byMaterial)
            for (const Triangle& t : tris) {
                ++total;
                // The cross product points to the side from which a, b, c run counter-clockwise.
                // For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1), so a normal along +z gives a
                // positive dot. The strict test makes a triangle without area count as not facing.
                if (glm::dot(glm::cross(t.b - t.a, t.c - t.a), t.normal) > 0) ++facing;
            }
        EXPECT_EQ(facing, total) << c.file;
        // Light-map charts do not overlap: sample a grid and count texels under two triangles.
        const int grid = 256;
        std::vector<int> hits(grid * grid);
        for (const auto& uv : m.lightmap) {
            // Twice the signed area of a, b, p; the sign tells on which side of the line from a to
            // b the point lies.
            auto edge = [](Vec2 a, Vec2 b, Vec2 p) {
                return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            };
            const float area = edge(uv[0], uv[1], uv[2]);
            // Covers no texel, and dividing by so small an area would make the weights below
            // meaningless.
            if (std::abs(area) < 1e-12f) continue;
            Vec2 lo = glm::min(uv[0], glm::min(uv[1], uv[2])) * float(grid),
                 hi = glm::max(uv[0], glm::max(uv[1], uv[2])) * float(grid);
            // The clamps keep a coordinate of exactly 1 in the grid: 1 * 256 gives cell 256, which
            // is cut back to 255.
            for (int y = std::max(0, int(lo.y)); y <= std::min(grid - 1, int(hi.y)); ++y)
                for (int x = std::max(0, int(lo.x)); x <= std::min(grid - 1, int(hi.x)); ++x) {
                    const Vec2 p{(x + 0.5f) / grid, (y + 0.5f) / grid};
                    // Barycentric weights of the three corners. Dividing by the signed area makes
                    // them positive inside the triangle for either winding, so mirrored charts are
                    // counted too.
                    const float w0 = edge(uv[1], uv[2], p) / area, w1 = edge(uv[2], uv[0], p) / area,
                                w2 = edge(uv[0], uv[1], p) / area;
                    // The margin leaves out centres lying on an edge, so two triangles that share
                    // that edge do not both claim the texel.
                    if (w0 > 1e-4f && w1 > 1e-4f && w2 > 1e-4f) ++hits[static_cast<size_t>(y * grid + x)];
                }
        }
        int twice = 0;
        for (int h : hits)
            twice += h > 1;
        EXPECT_EQ(twice, 0) << c.file << ": light-map charts overlap";
    }
}

TEST(Model, TheRoomHasItsDoorWhereThePlanSays) {
    qf::test::TempDir dir;
    // Both openings are centred on their distance along the wall: the door is 1.0 ± 0.4, and the
    // window is 2.0 ± 0.5 wide, from 1.0 to 2.0 high.
    dir.write("content/recipes/rooms/hall.yaml", R"(kind: room
height: 2.5
outline: [[0, 0], [4, 0], [4, 3], [0, 3]]
materials: {paper: {}, boards: {}, paint: {}}
wall: {material: paper, thickness: 0.1}
floor: {material: boards}
ceiling: {material: boards}
skirting: {material: paint, height: 0.1, depth: 0.02}
openings:
  - {wall: 0, at: 1.0, width: 0.8, height: 2.0}
  - {wall: 2, at: 2.0, width: 1.0, height: 1.0, sill: 1.0}
)");
    BakeOptions options;
    options.contentDir = (dir.path() / "content").string();
    options.outDir = (dir.path() / "assets").string();
    options.progress = false;
    ASSERT_TRUE(bake(options).ok());
    ReadModel m((dir.path() / "assets/rooms/hall.glb").string());

    // Is a point of a wall's plane covered by a triangle of that material lying in the plane?
    auto covered = [&](const std::string& material, Vec3 point, int axis) {
        // An unknown material yields an empty list and so reads as not covered; the EXPECT_TRUE
        // probes show that the wall's paper is there at all.
        for (const Triangle& t : m.byMaterial[material]) {
            // Requires all three corners in the plane, which drops faces that merely touch or
            // cross it.
            if (std::abs(t.a[axis] - point[axis]) > 1e-4f || std::abs(t.b[axis] - point[axis]) > 1e-4f ||
                std::abs(t.c[axis] - point[axis]) > 1e-4f)
                continue;
            // The two axes that span the plane: for axis 2 these are x and y.
            const int u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
            auto edge = [&](Vec3 a, Vec3 b) {
                return (b[u] - a[u]) * (point[v] - a[v]) - (b[v] - a[v]) * (point[u] - a[u]);
            };
            const float e0 = edge(t.a, t.b), e1 = edge(t.b, t.c), e2 = edge(t.c, t.a);
            // Accepts either winding, and zero counts as inside, so a point on the diagonal
            // between two triangles is still covered.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) return true;
        }
        return false;
    };
    // Wall 0 runs along x at z = 0; the door spans x 0.6..1.4 up to 2.0 m.
    EXPECT_FALSE(covered("paper", {1.0f, 1.0f, 0}, 2));
    // Five centimetres inside the door's upper corner, so a hole that is too small or shifted
    // fails even if the centre is open.
    EXPECT_FALSE(covered("paper", {0.65f, 1.95f, 0}, 2));
    EXPECT_TRUE(covered("paper", {1.0f, 2.2f, 0}, 2)); // above the door
    EXPECT_TRUE(covered("paper", {0.5f, 1.0f, 0}, 2)); // beside it
    EXPECT_TRUE(covered("paper", {1.5f, 1.0f, 0}, 2));
    EXPECT_TRUE(covered("paper", {3.0f, 1.0f, 0}, 2));
    // Wall 2 runs back from (4, 3) to (0, 3), so at: 2 is x = 2; glTF mirrors z to -3.
    EXPECT_FALSE(covered("paper", {2.0f, 1.5f, -3}, 2));
    EXPECT_TRUE(covered("paper", {2.0f, 0.5f, -3}, 2)); // below the sill
    EXPECT_TRUE(covered("paper", {2.0f, 2.2f, -3}, 2));
    // The skirting stops at the door and runs on beside it.
    // Triangles of the skirting along wall 0 that reach over a stretch of x.
    auto skirtingOver = [&](float from, float to) {
        int count = 0;
        for (const Triangle& t : m.byMaterial["paint"]) {
            const float lo = std::min({t.a.x, t.b.x, t.c.x}), hi = std::max({t.a.x, t.b.x, t.c.x});
            // The whole triangle must lie within 5 cm of z = 0. The skirting is 2 cm deep, so wall
            // 0's pieces pass, while the lengths along the side walls reach too far back.
            const bool nearWall =
                std::min({t.a.z, t.b.z, t.c.z}) > -0.05f && std::max({t.a.z, t.b.z, t.c.z}) < 0.05f;
            // Overlap of two open stretches: a piece from 1.4 to 4.0 does not touch 0.62..1.38,
            // because 1.4 is not below 1.38.
            if (nearWall && hi > from && lo < to) ++count;
        }
        return count;
    };
    // The door's 0.6..1.4 less 2 cm at both ends, so skirting that ends flush with the opening is
    // not counted as being in it.
    const int skirtingInDoor = skirtingOver(0.62f, 1.38f), skirtingBeside = skirtingOver(2.4f, 2.6f);
    EXPECT_EQ(skirtingInDoor, 0);
    EXPECT_GT(skirtingBeside, 0);
}

} // namespace
} // namespace qf::bake
