// Real pixels drawn off screen: light maps, skinning, lights, fog and the screen effects.

#include "engine/render/baked_light.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/post_processing.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

#include <set>

namespace qf::test {
namespace {

using Pixels = RenderFixture;

TEST_F(Pixels, UnlitColourReachesTheScreenGammaEncoded) {
    camera();
    // Linear 0.2 is sRGB 124: the picture is encoded once, on the way out.
    mesh(Mesh::quad({20, 20}), {0, 0, 0}, Vec4(0.2f, 0.2f, 0.2f, 1));
    draw();
    EXPECT_NEAR(at(32, 32).x, 124, 2);
}

TEST_F(Pixels, LightmapSetSwitchChangesBrightness) {
    camera();
    auto& r = mesh(Mesh::quad({20, 20}), {0, 0, 0}, Vec4(1), "lit");
    r.lightmapIndex = 0;
    Object& o = device.scene().create("Lightmaps");
    auto& maps = o.add<LightmapSettings>();
    maps.sets = {{Texture::solid(Vec4(0.5f, 0.5f, 0.5f, 1))}, {Texture::solid(Vec4(0.1f, 0.1f, 0.1f, 1))}};
    draw();
    int day = brightness(32, 32);
    maps.useNight();
    draw();
    int night = brightness(32, 32);
    maps.useDay();
    draw();
    EXPECT_GT(day, night + 200);
    EXPECT_EQ(brightness(32, 32), day);
    EXPECT_NEAR(at(32, 32).x, 254, 3); // 0.5 in a light map is plain white
}

TEST_F(Pixels, SpotLightLightsOnlyItsCone) {
    camera({0, 8, 0}, {90, 0, 0}); // looking straight down
    mesh(Mesh::plane({20, 20}), {0, 0, 0}, Vec4(1), "lit");
    Object& lamp = device.scene().create("Lamp");
    lamp.transform().setPosition({0, 4, 0});
    lamp.transform().setEulerAngles({90, 0, 0});
    Light& l = lamp.add<Light>();
    l.lightType = LightType::Spot;
    l.spotAngle = 30;
    l.range = 10;
    l.intensity = 2;
    Object& settings = device.scene().create("Settings");
    settings.add<RenderSettings>().ambientColor = Vec3(0);
    draw();
    EXPECT_GT(brightness(32, 32), 300);
    EXPECT_LT(brightness(4, 4), 10);
    EXPECT_LT(brightness(60, 32), 10);
}

TEST_F(Pixels, FogDarkensDistance) {
    camera();
    Object& settings = device.scene().create("Settings");
    auto& rs = settings.add<RenderSettings>();
    rs.fogColor = Vec3(0);
    rs.fogMode = FogMode::Linear;
    rs.fogStart = 0;
    rs.fogEnd = 60;
    // Two squares of the same colour: one near on the left, one far on the right.
    mesh(Mesh::quad({1.5f, 1.5f}), {-1, 0, 0}, Vec4(1));
    mesh(Mesh::quad({15, 15}), {10, 0, 45}, Vec4(1));
    for (bool fog : {false, true}) {
        rs.fog = fog;
        draw();
        int nearOne = brightness(16, 32), farOne = brightness(48, 32);
        if (fog)
            EXPECT_GT(nearOne, farOne + 200);
        else
            EXPECT_EQ(nearOne, farOne);
    }
}

TEST_F(Pixels, SkinnedMeshBendsWhenItsBoneTurns) {
    camera();
    // A bar from y=-2 to y=2, its upper half on bone 1, which pivots at the middle.
    auto bar = Mesh::box({0.5f, 4, 0.5f});
    bar->joints.resize(bar->positions.size());
    bar->weights.resize(bar->positions.size());
    for (size_t i = 0; i < bar->positions.size(); ++i) {
        bar->joints[i] = Vec4(bar->positions[i].y > 0 ? 1 : 0, 0, 0, 0);
        bar->weights[i] = Vec4(1, 0, 0, 0);
    }
    bar->bindPoses = {Mat4(1), glm::translate(Mat4(1), Vec3(0, 0, 0))};
    Object& body = device.scene().create("Body");
    Object& root = device.scene().create("Root", &body.transform());
    Object& upper = device.scene().create("Upper", &root.transform());
    auto& skin = body.add<SkinnedMeshRenderer>();
    skin.mesh = bar;
    skin.bones = {Ref<Object>(&root), Ref<Object>(&upper)};
    skin.material().shader = "unlit";
    draw();
    // Straight: the top middle is covered, the right middle is not.
    EXPECT_GT(brightness(32, 52), 600);
    EXPECT_LT(brightness(52, 32), 10);
    upper.transform().setLocalEulerAngles({0, 0, -90}); // the upper half swings to the right
    draw();
    EXPECT_LT(brightness(32, 52), 10);
    EXPECT_GT(brightness(52, 32), 600);
}

TEST_F(Pixels, DitherBreaksBanding) {
    camera();
    // Linear 0.00319 lies half-way between two sRGB steps (10 and 11 of 255).
    mesh(Mesh::quad({20, 20}), {0, 0, 0}, Vec4(0.00319f, 0.00319f, 0.00319f, 1));
    auto& post = device.scene().find("Camera")->add<PostProcessing>();
    for (bool dither : {false, true}) {
        post.dither = dither;
        draw();
        std::set<int> levels;
        double sum = 0;
        for (int y = 8; y < 56; ++y)
            for (int x = 8; x < 56; ++x) {
                levels.insert(at(x, y).x);
                sum += at(x, y).x;
            }
        double mean = sum / (48 * 48);
        if (dither) {
            EXPECT_GE(levels.size(), 2u);
            EXPECT_NEAR(mean, 10.5, 0.35);
        } else {
            EXPECT_EQ(levels.size(), 1u);
        }
    }
}

TEST_F(Pixels, RepeatedPropsDrawnAsInstancesLookAsEachDrawnAlone) {
    camera();
    Object& settings = device.scene().create("Settings");
    settings.add<RenderSettings>().ambientColor = Vec3(0.05f, 0.04f, 0.03f);
    Object& lamp = device.scene().create("Lamp");
    lamp.transform().setPosition({0, 1, -1});
    Light& light = lamp.add<Light>();
    light.range = 8;
    light.intensity = 1.5f;
    // Twelve crates, one mesh and one material, turned and placed each its own way; one of them
    // tinted through its own values, which keeps it out of the shared draw.
    auto crate = Mesh::box({0.5f, 0.5f, 0.5f});
    auto wood = std::make_shared<Material>();
    wood->color = Vec4(0.8f, 0.5f, 0.3f, 1);
    std::vector<MeshRenderer*> crates;
    for (int i = 0; i < 12; ++i) {
        auto& r = mesh(
            crate, {-1.8f + static_cast<float>(i % 4) * 1.2f, -1.2f + static_cast<float>(i / 4) * 1.2f, 0},
            Vec4(1), "lit");
        r.transform().setEulerAngles({10.0f * static_cast<float>(i), 25, 0});
        r.sharedMaterials = {wood};
        crates.push_back(&r);
    }
    crates[5]->propertyBlock().setVector("_Color", Vec4(0.2f, 0.6f, 0.9f, 1));
    draw();
    const std::vector<uint8_t> shared = pixels;
    EXPECT_EQ(graphics->stats().instancedRenderers, 11);
    int sharedDraws = graphics->stats().drawCalls;
    for (MeshRenderer* r : crates)
        r->sharedMaterials = {std::make_shared<Material>(*wood)};
    draw();
    EXPECT_EQ(graphics->stats().instancedRenderers, 0);
    EXPECT_EQ(graphics->stats().drawCalls, sharedDraws + 10);
    EXPECT_EQ(pixels, shared);
    EXPECT_GT(at(39, 32).x, at(39, 32).z + 20); // lit wood, not the blank material
}

TEST_F(Pixels, WeaponCameraDrawsOverWallsInFront) {
    Camera& world = camera();
    world.cullingMask = LayerMask::of({0});
    // A wall right in front of the eye, and a weapon behind it on its own layer.
    mesh(Mesh::quad({20, 20}), {0, 0, -4.5f}, Vec4(0, 0, 1, 1));
    auto& gun = mesh(Mesh::box({0.3f, 0.3f, 0.3f}), {0, 0, -3.8f}, Vec4(1, 0, 0, 1));
    gun.object().setLayer(8);
    draw();
    EXPECT_GT(at(32, 32).z, 200); // the wall hides it from the world camera
    Object& o = device.scene().create("WeaponCamera");
    o.transform().setPosition({0, 0, -5});
    Camera& weapon = o.add<Camera>();
    weapon.depth = 1;
    weapon.clearFlags = ClearFlags::Depth;
    weapon.cullingMask = LayerMask::of({8});
    draw();
    EXPECT_GT(at(32, 32).x, 200);
    EXPECT_LT(at(32, 32).z, 50);
    EXPECT_GT(at(2, 2).z, 200); // the world is still there around it
}

TEST_F(Pixels, SceneResolutionGivesWayButNotBelowSixtyPercent) {
    camera();
    mesh(Mesh::quad({20, 20}), {0, 0, 0}, Vec4(1));
    graphics->setDynamicResolution(true);
    graphics->setFrameBudget(1.0f / 30);
    for (int i = 0; i < 200; ++i)
        graphics->reportFrameTime(0.1f);
    EXPECT_FLOAT_EQ(graphics->resolutionScale(), 0.6f);
    draw();
    EXPECT_EQ(graphics->stats().sceneWidth, 38);
    EXPECT_GT(brightness(63, 63), 700); // the picture still fills the screen
    // Quick frames win it back, the size that ran over after a wait.
    for (int i = 0; i < 2000; ++i)
        graphics->reportFrameTime(0.005f);
    EXPECT_FLOAT_EQ(graphics->resolutionScale(), 1.0f);
}

} // namespace
} // namespace qf::test

// The GL driver keeps allocations in modules it unloads at exit, where leak reports cannot name
// them; this program's own memory is still checked by the other sanitizer checks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
