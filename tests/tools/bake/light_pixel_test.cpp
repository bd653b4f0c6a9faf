// Baked light on screen: maps the tracer made, loaded from their folder, drawn by the lit shader.

#include "bake/light_trace.hpp"
#include "bake/png.hpp"
#include "engine/render/baked_light.hpp"
#include "engine/render/render_fixture.hpp"
#include "support/temp_dir.hpp"

namespace qf::test {
namespace {

using BakedPixels = RenderFixture;

TEST_F(BakedPixels, SwitchingTheBakedSetChangesThePicture) {
    // A floor in full sun (light 1: plain white) when powered, under a dim sky (0.1) when not.
    bake::LightMesh floor;
    floor.name = "floor";
    floor.positions = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    floor.normals.assign(4, Vec3(0, 1, 0));
    floor.uv2 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    floor.indices = {0, 2, 1, 0, 3, 2};
    floor.albedo.assign(2, Vec3(0.5f));
    floor.size = 16;
    bake::TraceLight sun, sky;
    sun.type = bake::TraceLightType::Directional;
    sun.direction = {0, -1, 0};
    sky.type = bake::TraceLightType::Sky;
    sky.colour = Vec3(0.1f);
    bake::TraceSettings settings;
    settings.threads = 2;
    const bake::TraceResult light = bake::traceLight({floor}, {{{sun}}, {{sky}}}, {}, settings);
    TempDir dir;
    for (int s = 0; s < 2; ++s) {
        const bake::LightImage& map = light.sets[static_cast<size_t>(s)].maps[0];
        std::vector<uint8_t> pixels;
        for (Vec3 t : map.texels)
            for (int c = 0; c < 3; ++c)
                pixels.push_back(bake::encodeLight(t[c]));
        dir.write("baked/" + lightmapFileName(s, 0), bake::encodePng(map.size, map.size, 3, pixels));
    }

    camera({0, 3, 0}, {90, 0, 0});
    auto& r = mesh(Mesh::plane({4, 4}), {0, 0, 0}, Vec4(1), "lit");
    r.lightmapIndex = 0;
    Object& holder = device.scene().create("Lightmaps", nullptr, false);
    auto& maps = holder.add<LightmapSettings>();
    maps.baked = {"baked", (dir.path() / "baked").string()};
    holder.setActive(true);
    ASSERT_EQ(maps.sets.size(), 2u);

    draw();
    const glm::ivec4 powered = at(32, 32);
    maps.useNight();
    draw();
    const glm::ivec4 unpowered = at(32, 32);
    maps.useDay();
    draw();
    EXPECT_NEAR(powered.x, 254, 4);  // light 1 on a white floor is white
    EXPECT_NEAR(unpowered.x, 89, 6); // linear 0.1, sRGB-encoded
    EXPECT_EQ(at(32, 32), powered);

    // A lamp dipping half-way lets the other set show through, mixed as light, not as bytes.
    maps.blend = 0.5f;
    draw();
    EXPECT_NEAR(at(32, 32).x, 196, 6); // linear 0.55
    maps.blend = 0;
    draw();
    EXPECT_NEAR(at(32, 32).x, unpowered.x, 2);
    maps.blend = 1;
    draw();
    EXPECT_EQ(at(32, 32), powered);
}

} // namespace
} // namespace qf::test

// The GL driver keeps allocations in modules it unloads at exit, where leak reports cannot name
// them; this program's own memory is still checked by the other sanitizer checks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
