// A furnished room drawn off screen at 1280x720 and quality 0: the frame time of the picture.

#include "engine/base/clock.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/baked_light.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/post_processing.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace qf;

// Walls, floor and ceiling of a 6x3x8 m room, with forty pieces of furniture and four lamps.
void furnish(Scene& scene) {
    auto lit = [&](const char* name, std::shared_ptr<Mesh> mesh, Vec3 at, Vec4 colour) {
        Object& o = scene.create(name);
        o.transform().setPosition(at);
        auto& r = o.add<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.material().color = colour;
        r.lightmapIndex = 0;
        return &r;
    };
    lit("Floor", Mesh::plane({6, 8}, 8), {0, 0, 0}, Vec4(0.5f, 0.35f, 0.2f, 1));
    auto* ceiling = lit("Ceiling", Mesh::plane({6, 8}, 8), {0, 3, 0}, Vec4(0.8f, 0.8f, 0.8f, 1));
    ceiling->transform().setEulerAngles({180, 0, 0});
    lit("Back", Mesh::box({6, 3, 0.1f}), {0, 1.5f, 4}, Vec4(0.6f, 0.55f, 0.5f, 1));
    lit("Left", Mesh::box({0.1f, 3, 8}), {-3, 1.5f, 0}, Vec4(0.6f, 0.55f, 0.5f, 1));
    lit("Right", Mesh::box({0.1f, 3, 8}), {3, 1.5f, 0}, Vec4(0.6f, 0.55f, 0.5f, 1));
    for (int i = 0; i < 40; ++i) {
        float x = -2.5f + static_cast<float>(i % 8) * 0.7f, z = -1 + static_cast<float>(i / 8) * 1.1f;
        auto mesh = i % 3 == 0 ? Mesh::sphere(0.25f, 24)
                               : Mesh::box({0.5f, 0.4f + 0.1f * static_cast<float>(i % 4), 0.5f});
        lit("Furniture", mesh, {x, 0.3f, z}, Vec4(0.4f, 0.3f, 0.25f, 1))->lightmapIndex = -1;
    }
    for (int i = 0; i < 4; ++i) {
        Object& lamp = scene.create("Lamp");
        lamp.transform().setPosition(
            {-2 + static_cast<float>(i) * 1.3f, 2.6f, static_cast<float>(i % 2) * 2});
        Light& l = lamp.add<Light>();
        l.range = 5;
        l.intensity = 1.5f;
        l.color = {1, 0.85f, 0.6f};
    }
    Object& maps = scene.create("Lightmaps");
    maps.add<LightmapSettings>().sets = {{Texture::solid(Vec4(0.35f, 0.33f, 0.3f, 1))}};
    scene.create("Settings").add<RenderSettings>().fog = true;
    Object& eye = scene.create("Camera");
    eye.setTag("MainCamera");
    eye.transform().setPosition({0, 1.6f, -3.8f});
    eye.transform().setEulerAngles({10, 0, 0});
    eye.add<Camera>();
    auto& post = eye.add<PostProcessing>();
    post.vignette = true;
}

void RoomAt720p(benchmark::State& state) {
    std::string error;
    auto window = Window::open({.width = 1280, .height = 720, .offscreen = true}, error);
    auto graphics = window ? Graphics::create(error) : nullptr;
    if (!graphics) {
        state.SkipWithError(error.c_str());
        return;
    }
    graphics->setDynamicResolution(false);
    ManualClock clock;
    Device device(DeviceConfig{&clock, 1, nullptr, nullptr, "bench"});
    DeviceScope scope(device);
    device.app().setScreenSize(1280, 720);
    device.app().setQualityLevel(static_cast<int>(state.range(0)));
    furnish(device.scene());
    device.frameWith(1.0f / 60);
    for (auto _ : state) {
        graphics->render(device, 1280, 720);
        benchmark::DoNotOptimize(Graphics::readPixels(640, 360, 1, 1)); // waits for the frame
    }
    state.counters["triangles"] = graphics->stats().triangles;
    state.counters["draws"] = graphics->stats().drawCalls;
}
BENCHMARK(RoomAt720p)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
