// The light tracer against small scenes whose answer is known, and the light stage of the baker.

#include "bake/baker.hpp"
#include "bake/light_trace.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qf::bake {
namespace {

namespace fs = std::filesystem;

/// A square of `size` metres at height `y`, facing up (or down), its light map spread over it.
LightMesh floor(float size, float y, int texels, Vec3 albedo = Vec3(0.5f), bool up = true) {
    LightMesh m;
    m.name = "floor";
    const float h = size / 2;
    m.positions = {{-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}};
    m.normals.assign(4, Vec3(0, up ? 1 : -1, 0));
    m.uv2 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.indices = up ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
    m.albedo.assign(2, albedo);
    m.size = texels;
    return m;
}

/// A wall in the x = `x` plane facing -x, from the floor to `height`, 4 m wide.
LightMesh wall(float x, float height, int texels) {
    LightMesh m;
    m.name = "wall";
    m.positions = {{x, 0, -2}, {x, 0, 2}, {x, height, 2}, {x, height, -2}};
    m.normals.assign(4, Vec3(-1, 0, 0));
    m.uv2 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.albedo.assign(2, Vec3(0.5f));
    m.size = texels;
    return m;
}

/// The world point at the centre of texel (x, y) of a `floor` of `size` metres.
Vec3 texelOnFloor(float size, int texels, int x, int y) {
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(texels);
    const float v = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(texels);
    return {(u - 0.5f) * size, 0, (v - 0.5f) * size};
}

TraceLight point(Vec3 at, float intensity, float range, float radius) {
    TraceLight l;
    l.position = at;
    l.colour = Vec3(intensity);
    l.range = range;
    l.radius = radius;
    return l;
}

TraceSettings quick(int threads = 2) {
    TraceSettings s;
    s.directSamples = 16;
    s.bounceSamples = 64;
    s.probeSamples = 64;
    s.threads = threads;
    return s;
}

TEST(LightTrace, APointLightFadesOverAPlaneAsTheDynamicOnesDo) {
    constexpr int kTexels = 16;
    const Vec3 lamp(0, 1, 0);
    const auto result = traceLight({floor(4, 0, kTexels)}, {{{point(lamp, 2, 2.5f, 0.001f)}}}, {}, quick());
    const LightImage& map = result.sets[0].maps[0];
    for (auto [x, y] : {std::pair{8, 8}, {10, 8}, {12, 5}, {14, 14}, {0, 0}}) {
        const Vec3 p = texelOnFloor(4, kTexels, x, y);
        const Vec3 d = lamp - p;
        const float dist2 = glm::dot(d, d);
        const float fade = std::max(0.0f, 1 - dist2 / (2.5f * 2.5f));
        const float expected = 2 * (d.y / std::sqrt(dist2)) * fade * fade;
        EXPECT_NEAR(map.at(x, y).x, expected, 0.01f + expected * 0.01f) << x << "," << y;
    }
    EXPECT_EQ(map.at(0, 0).x, 0.0f); // beyond the range
}

TEST(LightTrace, ABlockerCastsAShadowWhoseEdgeSoftensWithTheLightsSize) {
    constexpr int kTexels = 32;
    // A 1 m square board half-way between the lamp and the floor.
    LightMesh board = floor(1, 1, 0, Vec3(0), false);
    board.name = "board";
    auto shadowAt = [&](float radius) {
        return traceLight({floor(8, 0, kTexels), board}, {{{point({0, 2, 0}, 1, 10, radius)}}}, {}, quick())
            .sets[0]
            .maps[0];
    };
    const LightImage sharp = shadowAt(0.001f), soft = shadowAt(0.5f);
    // The sharp shadow's edge is 1 m from the centre: texel 19 lies just inside it, 24 well clear.
    ASSERT_NEAR(texelOnFloor(8, kTexels, 19, 16).x, 0.875f, 1e-4f);
    EXPECT_LT(sharp.at(16, 16).x, 1e-4f);
    EXPECT_LT(sharp.at(19, 16).x, 1e-4f);
    EXPECT_GT(sharp.at(24, 16).x, 0.3f);
    // A large lamp lights the edge partly and still darkens the centre.
    EXPECT_GT(soft.at(19, 16).x, 0.05f);
    EXPECT_LT(soft.at(19, 16).x, sharp.at(24, 16).x * 0.9f);
    EXPECT_LT(soft.at(16, 16).x, 0.02f);
}

TEST(LightTrace, TheBounceLightsAWallTheLampCannotSee) {
    constexpr int kTexels = 16;
    // Sun straight down on a wide floor beside a wall: the wall gets nothing direct, only what the
    // floor sends back: about albedo x floor light x the half of its view that the floor fills.
    TraceLight sun;
    sun.type = TraceLightType::Directional;
    sun.direction = {0, -1, 0};
    sun.spread = 0; // exactly down, so no sample grazes the wall
    sun.colour = Vec3(1);
    for (float albedo : {0.0f, 0.8f}) {
        LightMesh ground = floor(40, 0, 4, Vec3(albedo));
        const auto result = traceLight({ground, wall(0, 0.5f, kTexels)}, {{{sun}}}, {}, quick());
        const LightImage& w = result.sets[0].maps[1];
        const float low = w.at(8, 12).x; // near the floor
        if (albedo == 0) {
            EXPECT_LT(low, 1e-4f);
        } else {
            EXPECT_NEAR(low, albedo * 0.5f, 0.06f);
        }
    }
}

TEST(LightTrace, SameLightOnOneThreadAsOnMany) {
    LightMesh board = floor(1, 1, 8, Vec3(0.7f), false);
    std::vector<LightMesh> meshes = {floor(6, 0, 24), board, wall(2, 2, 16)};
    TraceLight sky;
    sky.type = TraceLightType::Sky;
    sky.colour = Vec3(0.1f, 0.1f, 0.2f);
    const std::vector<LightSet> sets = {{{point({0.3f, 1.6f, 0.2f}, 2, 5, 0.2f), sky}}, {{sky}}};
    const std::vector<Vec3> probes = {{0, 0.5f, 0}, {1, 1.5f, 1}};
    const TraceResult one = traceLight(meshes, sets, probes, quick(1));
    const TraceResult many = traceLight(meshes, sets, probes, quick(7));
    ASSERT_EQ(one.sets.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        for (size_t m = 0; m < meshes.size(); ++m)
            EXPECT_TRUE(one.sets[s].maps[m].texels == many.sets[s].maps[m].texels) << s << " " << m;
        EXPECT_TRUE(one.sets[s].probes == many.sets[s].probes);
    }
    // The set with the lamp is the brighter, on the floor and at the probes.
    EXPECT_GT(one.sets[0].maps[0].at(3, 3).x, one.sets[1].maps[0].at(3, 3).x + 0.1f);
    EXPECT_GT(one.sets[0].probes[0].x, one.sets[1].probes[0].x);
}

TEST(LightTrace, ProbesSeeLightAndKnowWhenTheyAreInsideSomething) {
    // A closed box of six outward-facing sides around the second probe.
    std::vector<LightMesh> meshes = {floor(6, 0, 8)};
    const float h = 0.2f;
    const Vec3 c(2, 1, 2);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            LightMesh face;
            face.name = "box";
            Vec3 n(0);
            n[axis] = side;
            Vec3 t(0), b(0);
            t[(axis + 1) % 3] = h;
            b[(axis + 2) % 3] = h;
            const Vec3 o = c + n * h;
            face.positions = {o - t - b, o + t - b, o + t + b, o - t + b};
            face.normals.assign(4, n);
            face.indices = {0, 1, 2, 0, 2, 3};
            face.albedo.assign(2, Vec3(0.5f));
            meshes.push_back(face);
        }
    const TraceResult r = traceLight(meshes, {{{point({0, 2, 0}, 1, 6, 0.05f)}}}, {{0, 0.5f, 0}, c}, quick());
    EXPECT_FALSE(r.probeInside[0]);
    EXPECT_TRUE(r.probeInside[1]);
    // Direct light averaged over every facing, plus what the lit floor sends up.
    EXPECT_GT(r.sets[0].probes[0].x, 0.25f * (1 - 2.25f / 36) * (1 - 2.25f / 36));
}

TEST(LightTrace, TheEncodingKeepsHalfAsWhiteAndRoundTrips) {
    EXPECT_NEAR(encodeLight(1), 128, 2); // the lit shader reads 0.5 as plain white
    EXPECT_EQ(encodeLight(0), 0);
    EXPECT_EQ(encodeLight(-1), 0);
    EXPECT_EQ(encodeLight(100), 255);
    for (float light : {0.01f, 0.1f, 0.5f, 1.0f, 2.0f, 4.0f})
        EXPECT_NEAR(decodeLight(encodeLight(light)), light, light * 0.03f + 0.002f) << light;
}

TEST(LightTrace, MismatchedInputIsAnErrorNotACrash) {
    LightMesh bad = floor(1, 0, 8);
    bad.indices.push_back(9);
    bad.indices.push_back(0);
    bad.indices.push_back(1);
    bad.albedo.push_back(Vec3(1));
    EXPECT_THROW(traceLight({bad}, {{}}, {}, quick()), std::runtime_error);
    LightMesh noUv = floor(1, 0, 8);
    noUv.uv2.clear();
    EXPECT_THROW(traceLight({noUv}, {{}}, {}, quick()), std::runtime_error);
}

// The light stage through the baker: a content folder with one lit scene.
const char* kProp = "kind: prop\nmaterials: {white: {colour: \"#ffffff\"}}\n"
                    "parts:\n  - box: {size: [4, 0.1, 4]}\n    material: white\n";
std::string scene(float intensity, const char* index = "0") {
    std::ostringstream s;
    s << "- name: Settings\n  LightmapSettings: {baked: lightmaps/room, texelsPerMetre: 8}\n"
         "  LightProbeGroup: {baked: lightmaps/room, spacing: 1}\n"
         "- name: Slab\n  MeshRenderer: {mesh: models/slab.glb, lightmapIndex: "
      << index << "}\n"
      << "- name: Lamp\n  at: [0, 1, 0]\n  BakedLight: {intensity: " << intensity
      << ", range: 4, sets: [powered]}\n";
    return s.str();
}

struct LitContent {
    qf::test::TempDir dir;
    LitContent() {
        dir.write("content/recipes/models/slab.yaml", kProp);
        dir.write("content/scenes/build.yaml", "scenes: [Room]\n");
        dir.write("content/scenes/Room.yaml", scene(1));
    }
    BakeResult run() const {
        BakeOptions options;
        options.contentDir = (dir.path() / "content").string();
        options.outDir = (dir.path() / "assets").string();
        options.progress = false;
        return bake(options);
    }
    fs::path baked(const std::string& file) const { return dir.path() / "assets/lightmaps/room" / file; }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

TEST(LightStage, BakesBothSetsAndProbesThenOnlyWhatChanged) {
    LitContent content;
    BakeResult first = content.run();
    ASSERT_TRUE(first.ok()) << joined(first.errors);
    EXPECT_EQ(first.lightBaked, std::vector<std::string>{"Room"});
    for (const char* f : {"powered_0.png", "unpowered_0.png", "probes.txt"})
        EXPECT_TRUE(fs::exists(content.baked(f))) << f;
    const auto written = fs::last_write_time(content.baked("powered_0.png"));

    BakeResult second = content.run();
    ASSERT_TRUE(second.ok()) << joined(second.errors);
    EXPECT_TRUE(second.lightBaked.empty());
    EXPECT_EQ(second.lightUpToDate, std::vector<std::string>{"Room"});
    EXPECT_EQ(fs::last_write_time(content.baked("powered_0.png")), written);

    content.dir.write("content/scenes/Room.yaml", scene(2));
    BakeResult third = content.run();
    ASSERT_TRUE(third.ok()) << joined(third.errors);
    EXPECT_EQ(third.lightBaked, std::vector<std::string>{"Room"});

    fs::remove(content.baked("unpowered_0.png"));
    EXPECT_EQ(content.run().lightBaked, std::vector<std::string>{"Room"});
}

TEST(LightStage, LightMapIndicesWithAGapAreAnError) {
    LitContent content;
    content.dir.write("content/scenes/Room.yaml", scene(1, "1"));
    BakeResult r = content.run();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(joined(r.errors).find("light-map indices must run 0 to 0 once each; 0 is missing"),
              std::string::npos)
        << joined(r.errors);
}

// Content from many files asks for maps without numbering them: the asked-for ones follow the
// written ones in file order, and what a dynamic body carries, or what is switched off, gets none.
TEST(LightStage, AskedForMapsAreNumberedAfterTheWrittenOnes) {
    LitContent content;
    content.dir.write(
        "content/scenes/Room.yaml",
        scene(1) +
            "- name: Left\n  at: [-3, 0, 0]\n  MeshRenderer: {mesh: models/slab.glb, lightmapped: true}\n"
            "- name: Loose\n  MeshRenderer: {mesh: models/slab.glb, lightmapped: true}\n"
            "  Rigidbody: {}\n"
            "- name: Off\n  active: false\n  MeshRenderer: {mesh: models/slab.glb, lightmapped: true}\n"
            "- name: Right\n  at: [3, 0, 0]\n  MeshRenderer: {mesh: models/slab.glb, lightmapped: true}\n");
    BakeResult r = content.run();
    ASSERT_TRUE(r.ok()) << joined(r.errors);
    for (const char* f : {"powered_0.png", "powered_1.png", "powered_2.png", "unpowered_2.png"})
        EXPECT_TRUE(fs::exists(content.baked(f))) << f;
    EXPECT_FALSE(fs::exists(content.baked("powered_3.png")));
}

} // namespace
} // namespace qf::bake
