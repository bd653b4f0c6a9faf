// A baked body drawn off screen: turning a joint moves the pixels of what it carries.

#include "bake/baker.hpp"
#include "engine/render/model.hpp"
#include "engine/render/render_fixture.hpp"
#include "fixtures.hpp"

#include <filesystem>
#include <fstream>

namespace qf::bake::test {
namespace {

namespace fs = std::filesystem;

using BodyPixels = qf::test::RenderFixture;

TEST_F(BodyPixels, RaisingAnArmMovesItsPixels) {
    const char* recipe = R"(kind: body
materials: {plain: {}}
cell: 0.02
triangles: 3000
shapes:
  - {box: chest, at: [0, 0.1, 0], size: [0.15, 0.15, 0.1], round: 0.05}
  - {capsule: [upperArmL, lowerArmL], radius: 0.05}
  - {capsule: [lowerArmL, handL], radius: 0.05}
)";
    const fs::path file = fs::temp_directory_path() / ("qf_body_pixels_" + std::to_string(getpid()) + ".glb");
    std::ofstream(file, std::ios::binary) << bakeRecipe(parse(recipe), "bodies/arm")[0].bytes;
    std::string error;
    auto model = Model::load(file.string(), error);
    fs::remove(file);
    ASSERT_TRUE(model) << error;

    // Looking at the figure's front from two metres: its left arm is on the picture's right.
    Camera& eye = camera({0, 1.25f, 2}, {0, 180, 0});
    Object& figure = model->instantiate(device.scene());
    Transform* arm = figure.transform().find("hips/spine/chest/shoulderL/upperArmL");
    ASSERT_TRUE(arm);
    for (Transform* t : {&figure.transform()})
        for (Transform* child : t->children())
            if (auto* skin = child->object().get<SkinnedMeshRenderer>()) {
                skin->material().shader = "unlit";
                skin->material().color = Vec4(1);
            }
    const Vec3 elbow = arm->position() + Vec3(0, -0.29f, 0);
    const Vec3 outstretched = arm->position() + Vec3(-0.45f, 0, 0);
    auto lit = [&](Vec3 world) {
        const Vec3 p = eye.worldToScreenPoint(world);
        return brightness(static_cast<int>(p.x), static_cast<int>(p.y)) > 300;
    };
    draw();
    EXPECT_TRUE(lit(elbow));
    EXPECT_FALSE(lit(outstretched));
    // Turn the arm out to the figure's left, level with its shoulder.
    const Vec3 along = glm::normalize(arm->children()[0]->localPosition());
    arm->setLocalRotation(glm::rotation(along, Vec3(-1, 0, 0)) * arm->localRotation());
    draw();
    EXPECT_FALSE(lit(elbow));
    EXPECT_TRUE(lit(outstretched));
}

} // namespace
} // namespace qf::bake::test

// The GL driver keeps allocations in modules it unloads at exit, where leak reports cannot name
// them; this program's own memory is still checked by the other sanitizer checks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
