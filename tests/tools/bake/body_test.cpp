// Bodies and clips: what the engine reads back from them, feet that stay put, the same bytes
// every time, and mistakes reported at their line.

#include "bake/baker.hpp"
#include "bake/clips.hpp"
#include "bake/humanoid.hpp"
#include "engine/animation/gltf_import.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "fixtures.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qf::bake::test {
namespace {

namespace fs = std::filesystem;

// A torso, a head and a left arm: enough to see which joint carries what.
constexpr const char* kBody = R"(kind: body
materials:
  cloth: {colour: "#808080"}
  skin: {colour: "#c08060"}
cell: 0.02
triangles: 3000
shapes:
  - {box: chest, at: [0, 0.1, 0], size: [0.15, 0.15, 0.1], round: 0.05}
  - {ellipsoid: head, at: [0, 0.1, 0], size: 0.09, material: skin}
  - {capsule: [upperArmL, lowerArmL], radius: 0.045}
  - {capsule: [lowerArmL, handL], radius: [0.04, 0.03]}
)";

// Two ways to make a clip. `wave` is keyed: at rest at 0 s, the arm turned 80 degrees at 0.5 s,
// and no key after that although the clip lasts 1 s. `walk` is generated from its stride and
// period.
constexpr const char* kClips = R"(kind: clips
clips:
  - name: wave
    length: 1
    keys:
      - {time: 0}
      - {time: 0.5, pose: {upperArmL: [0, 0, -80]}}
  - name: walk
    gait: {stride: 1.0, period: 1.0}
)";

// The process id in the folder's name keeps test programs running at the same time apart. Each
// test makes the folder anew and removes it at its end, so nothing is passed between tests.
struct Baked : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("qf_body_" + std::to_string(getpid()));
    Baked() { fs::create_directories(dir / "bodies"); }
    ~Baked() override { fs::remove_all(dir); }
    // Bakes a recipe that must give exactly one file, writes it below `dir` and returns its path
    // for the importers. The temporary stream closes at the end of its statement, so the file is
    // complete before anyone opens it.
    std::string bake(const char* recipe, const std::string& stem) {
        const std::vector<BakedFile> files = bakeRecipe(parse(recipe), stem);
        EXPECT_EQ(files.size(), 1u);
        const fs::path path = dir / files[0].path;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << files[0].bytes;
        return path.string();
    }
};

TEST_F(Baked, BodyLoadsWithItsSkeletonSkinAndMaterials) {
    const std::string file = bake(kBody, "bodies/test");
    const GltfAnimationData data = importGltf(file);
    ASSERT_TRUE(data.ok()) << data.error;
    // The recipe shapes only a torso, a head and the left arm, yet right-hand joints and legs are
    // expected: the skeleton is whole whatever the shapes cover.
    for (const char* joint : {"hips", "spine", "chest", "neck", "head", "shoulderL", "upperArmR", "lowerArmL",
                              "handR", "upperLegL", "lowerLegR", "footL"})
        EXPECT_GE(data.skeleton.find(joint), 0) << joint;
    EXPECT_EQ(data.skeleton.joint(data.skeleton.find("head")).path, "hips/spine/chest/neck/head");

    std::string error;
    auto model = Model::load(file, error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& mesh = *model->meshes[0];
    // One bind pose for each joint, including those that carry no shape, so a joint's index means
    // the same in the mesh and in the skeleton.
    EXPECT_EQ(mesh.bindPoses.size(), static_cast<size_t>(data.skeleton.size()));
    EXPECT_EQ(mesh.subMeshes.size(), 2u); // cloth and skin
    // Three indices make a triangle. The upper bound is the recipe's own `triangles: 3000`; the
    // lower one catches a mesh that was thinned out far too much.
    EXPECT_GT(mesh.indices.size() / 3, 500u);
    EXPECT_LE(mesh.indices.size() / 3, 3000u);
    // Every vertex is fully weighted, and the hand's end follows the lower arm, not the chest.
    const int lowerArm = data.skeleton.find("lowerArmL");
    size_t armVertices = 0;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        const Vec4 w = mesh.weights[v];
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1, 1e-4);
        // Picks the vertices low down and out to the left, which is -x here. Only the first joint
        // of each is checked, so it has to be the one that leads.
        if (mesh.positions[v].y < 1.08f && mesh.positions[v].x < -0.15f) {
            ++armVertices;
            EXPECT_EQ(static_cast<int>(mesh.joints[v].x), lowerArm) << v;
        }
    }
    // Without this the check inside the loop could pass by never meeting an arm vertex.
    EXPECT_GT(armVertices, 10u);
}

TEST_F(Baked, SameRecipeSameBytes) {
    for (const char* recipe : {kBody, kClips}) {
        // Both bakes run in one process from freshly parsed text, so anything that varies between
        // calls would show as differing bytes.
        const auto a = bakeRecipe(parse(recipe), "x/y"), b = bakeRecipe(parse(recipe), "x/y");
        ASSERT_EQ(a.size(), 1u);
        EXPECT_TRUE(a[0].bytes == b[0].bytes);
    }
}

TEST_F(Baked, ClipsComeBackThroughTheImporter) {
    const GltfAnimationData data = importGltf(bake(kClips, "clips/test"));
    ASSERT_TRUE(data.ok()) << data.error;
    // Clips keep the recipe's order, so index 0 is `wave`.
    ASSERT_EQ(data.clips.size(), 2u);
    const Clip& wave = data.clips[0];
    EXPECT_EQ(wave.name, "wave");
    EXPECT_NEAR(wave.length, 1, 1e-5);
    // Half-way the arm is turned 80 degrees from its rest, and a clip that does not loop holds
    // its last key to the end.
    const int arm = wave.findTrack("hips/spine/chest/shoulderL/upperArmL");
    // Must hold before `angle` turns the index into a size_t, where a negative one would become
    // huge.
    ASSERT_GE(arm, 0);
    const Quat rest = data.skeleton.joint(data.skeleton.find("upperArmL")).rest.rotation;
    // Taking the rest rotation out first leaves only the turn the key asked for, so a pose at rest
    // reads 0 whatever the rest rotation is.
    const auto angle = [&](float t) {
        return glm::degrees(
            glm::angle(glm::inverse(rest) * sample(wave.tracks[static_cast<size_t>(arm)].rotation, t)));
    };
    EXPECT_NEAR(angle(0), 0, 0.5);
    EXPECT_NEAR(angle(0.5f), 80, 0.5);
    // Half-way between the keys in time; the wide margin of 8 degrees leaves room for a curve that
    // is not exactly linear.
    EXPECT_NEAR(angle(0.25f), 40, 8);
    EXPECT_NEAR(angle(1), 80, 0.5);
}

// The feet of every gait the game's figures use stay where they land, and one cycle carries the
// body exactly one stride.
TEST(Gaits, FeetDoNotSlideAndRootMotionIsTheStride) {
    const char* content = std::getenv("QUILLFEN_CONTENT");
    ASSERT_TRUE(content);
    int gaits = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(content) / "recipes/clips")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const DocNode doc = parse(text.str(), entry.path().filename().string());
        Fields fields(doc);
        fields.find("kind");
        // The skeleton is built from the file's own proportions and has to exist before the clips
        // are read, since leg lengths affect where the feet land.
        const Skeleton skeleton = humanoidSkeleton(readProportions(fields));
        std::vector<GaitInfo> info;
        // `info` runs parallel to `clips`, so index `c` serves both.
        const std::vector<Clip> clips = readClips(fields, skeleton, &info);
        for (size_t c = 0; c < clips.size(); ++c) {
            // Clips with no stride, such as purely keyed ones, have no forward travel to check.
            if (info[c].stride <= 0) continue;
            ++gaits;
            const Clip& clip = clips[c];
            const std::string name = entry.path().filename().string() + " " + clip.name;
            // Forward is +z. The margin is 1% of the stride, so 1 cm for a stride of 1 m.
            EXPECT_NEAR(clip.rootDelta(0, skeleton.joint(0).rest, 0, clip.length).position.z, info[c].stride,
                        info[c].stride * 0.01f)
                << name;
            // Sample the cycle finely; while a foot is lowest it must not move.
            for (const char* foot : {"footL", "footR"}) {
                const int j = skeleton.find(foot);
                std::vector<Vec3> at;
                // 121 samples, both ends included; a clip of 1 s is sampled every 1/120 s.
                for (int i = 0; i <= 120; ++i) {
                    // Starting from the rest pose for each sample gives joints without a position
                    // track their rest offset. Track `k` is written to joint `k`, so the clip's
                    // tracks must follow the skeleton's joint order.
                    Pose pose = skeleton.restPose();
                    const float t = clip.length * static_cast<float>(i) / 120;
                    for (size_t k = 0; k < clip.tracks.size(); ++k) {
                        pose.local[k].rotation = sample(clip.tracks[k].rotation, t);
                        if (!clip.tracks[k].position.empty())
                            pose.local[k].position = sample(clip.tracks[k].position, t);
                    }
                    std::vector<JointTransform> model;
                    skeleton.modelTransforms(pose, model);
                    at.push_back(model[static_cast<size_t>(j)].position);
                }
                // The ground is the foot joint's own lowest height in the cycle, not y = 0,
                // because the joint need not lie at the sole.
                const float ground =
                    std::min_element(at.begin(), at.end(), [](Vec3 a, Vec3 b) { return a.y < b.y; })->y;
                // Each stretch on the ground, from touching down to lifting off, stays within 5 mm.
                int planted = 0;
                size_t first = 0;
                // Goes one step past the last sample, where `down` is false without reading
                // `at[i]`, so a stretch still on the ground at the end is checked too. With
                // samples 30 to 90 down, `first` becomes 30 and at i = 91 sample 90 is compared
                // with sample 30.
                for (size_t i = 0; i <= at.size(); ++i) {
                    const bool down = i < at.size() && at[i].y <= ground + 0.002f;
                    if (down && (i == 0 || at[i - 1].y > ground + 0.002f)) first = i;
                    if (down) ++planted;
                    if (!down && i > 0 && at[i - 1].y <= ground + 0.002f)
                        EXPECT_LT(glm::length(at[i - 1] - at[first]), 0.005f)
                            << name << " " << foot << " " << first;
                }
                // More than 20 of the 121 samples must be on the ground, or the sliding check
                // would rest on a brief touch.
                EXPECT_GT(planted, 20) << name << " " << foot;
            }
        }
    }
    // Guards against a folder with few or no gaits, for which the loops above would check little
    // or nothing.
    EXPECT_GE(gaits, 5);
}

TEST(BodyRecipes, MistakesNameTheirLine) {
    // Messages are compared whole, not in part. They start with recipe.yaml because that is the
    // name `parse` gives by default.
    const std::pair<const char*, const char*> cases[] = {
        {"kind: body\nmaterials: {a: {}}\nshapes:\n  - {capsule: [upperArmL, lowerArmX], radius: 0.1}\n",
         "recipe.yaml:4: no joint \"lowerArmX\" (did you mean \"lowerArmL\"?)"},
        {"kind: body\nmaterials: {a: {}}\nshapes:\n  - {capsule: [hips], radius: 0.1}\n",
         "recipe.yaml:4: a capsule is [from, to]"},
        {"kind: body\nmaterials: {a: {}}\nshapes:\n  - {ellipsoid: head, size: 0.1, cut: true}\n",
         "recipe.yaml:4: a body needs a shape that is not a cut"},
        {"kind: body\nmaterials: {a: {}}\nshapes:\n  - {sphere: head, size: 0.1}\n",
         "recipe.yaml:4: a shape is a capsule, an ellipsoid or a box"},
        {"kind: clips\nclips:\n  - name: a\n    keys:\n      - {time: 1}\n      - {time: 0.5}\n",
         "recipe.yaml:6: keys go forward in time"},
        {"kind: clips\nclips:\n  - name: a\n    gait: {stride: 1, period: 1}\n    keys:\n      - {time: "
         "1.5}\n",
         "recipe.yaml:6: a gait's keys lie within its period"},
        {"kind: clips\nclips:\n  - name: a\n    keys:\n      - {time: 0, pose: {hed: [1, 0, 0]}}\n",
         "recipe.yaml:5: no joint \"hed\" (did you mean \"head\"?)"},
    };
    for (const auto& [text, message] : cases) {
        try {
            bakeRecipe(parse(text), "x/y");
            // Reached only if the bake did not throw, so a mistake that is quietly accepted fails
            // the test.
            ADD_FAILURE() << "no error for " << text;
        } catch (const RecipeError& e) {
            EXPECT_EQ(std::string(e.what()), message) << text;
        }
    }
}

} // namespace
} // namespace qf::bake::test
