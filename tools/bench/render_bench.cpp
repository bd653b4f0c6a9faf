// The picture's frame time off screen at 1280x720: the proving room from the content at each
// quality level, with the time of each pass, and a furnished room built here whose forty props
// show what batching saves.

#include "engine/base/clock.hpp"
#include "engine/engine_types.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/baked_light.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/post_processing.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using namespace qf;

constexpr int kWidth = 1280, kHeight = 720;

// Walls, floor and ceiling of a 6x3x8 m room, with forty pieces of furniture and four lamps.
void furnish(Scene& scene) {
    // Adds an object with a mesh and a colour. The returned pointer is not owning: the renderer
    // belongs to the object in the scene, and callers use it only for adjustments straight away.
    // Index 0 refers to the single map set up under "Lightmaps" below.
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
    // Half a turn about x makes the side that the floor shows upwards face down into the room.
    ceiling->transform().setEulerAngles({180, 0, 0});
    lit("Back", Mesh::box({6, 3, 0.1f}), {0, 1.5f, 4}, Vec4(0.6f, 0.55f, 0.5f, 1));
    lit("Left", Mesh::box({0.1f, 3, 8}), {-3, 1.5f, 0}, Vec4(0.6f, 0.55f, 0.5f, 1));
    lit("Right", Mesh::box({0.1f, 3, 8}), {3, 1.5f, 0}, Vec4(0.6f, 0.55f, 0.5f, 1));
    auto sphere = Mesh::sphere(0.25f, 24);
    std::shared_ptr<Mesh> boxes[4];
    for (int k = 0; k < 4; ++k)
        boxes[k] = Mesh::box({0.5f, 0.4f + 0.1f * static_cast<float>(k), 0.5f});
    for (int i = 0; i < 40; ++i) {
        // Eight to a row and five rows: x runs from -2.5 to 2.4 and z from -1 to 3.4, inside the
        // walls. Prop 10, for example, is in column 2 of row 1, at x -1.1 and z 0.1.
        float x = -2.5f + static_cast<float>(i % 8) * 0.7f, z = -1 + static_cast<float>(i / 8) * 1.1f;
        // Every third prop is the sphere, 14 of the 40, and the rest share four box meshes, so the
        // props use five meshes between them.
        auto mesh = i % 3 == 0 ? sphere : boxes[i % 4];
        // Replaces the 0 set by lit, so the props do not refer to the map that the walls, floor
        // and ceiling use.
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

// The content folder and the build's assets: from QUILLFEN_CONTENT when set, else where the
// build put them.
std::string contentFolder() {
    // A variable that is set but empty counts as unset.
    const char* env = std::getenv("QUILLFEN_CONTENT");
    return env && *env ? env : QUILLFEN_BENCH_CONTENT;
}

// CPU time summed over all threads of the process, so it can grow faster than wall time; only the
// difference between two calls is of use.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Holds everything a benchmark draws with. The order of the members matters: the device is given
// pointers to the clock and the catalog, the catalog is made from the library and the library from
// the types, and destruction in reverse order takes down each user before what it uses. Call open
// first and go no further if it fails.
struct Drawing {
    std::unique_ptr<Window> window;
    std::unique_ptr<Graphics> graphics;
    ManualClock clock;
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    std::unique_ptr<SceneFileCatalog> catalog;
    std::unique_ptr<Device> device;
    std::string error;

    bool open(int quality) {
        window = Window::open({.width = kWidth, .height = kHeight, .offscreen = true}, error);
        graphics = window ? Graphics::create(error) : nullptr;
        if (!graphics) return false;
        // Keeps the resolution from changing with the load, so the quality levels can be compared;
        // ProvingRoomAdaptive turns this back on after open.
        graphics->setDynamicResolution(false);
        registerEngineTypes(types);
        library = std::make_unique<ContentLibrary>(types, contentFolder(),
                                                   std::vector<std::string>{QUILLFEN_BENCH_ASSETS});
        if (!library->open(error)) return false;
        catalog = std::make_unique<SceneFileCatalog>(*library);
        device = std::make_unique<Device>(DeviceConfig{&clock, 1, catalog.get(), nullptr, "bench"});
        device->app().setScreenSize(kWidth, kHeight);
        device->app().setQualityLevel(quality);
        return true;
    }
    bool load(const std::string& scene) {
        DeviceScope scope(*device);
        return catalog->build(device->resetScene(scene, catalog->indexOf(scene)), error);
    }

    // The scene's clock moves a fixed 1/30 s however long the drawing takes, so the n-th frame is
    // at the same scene time on a fast machine and a slow one. Only reportFrameTime is given real
    // time.
    void frame() {
        DeviceScope scope(*device);
        auto start = std::chrono::steady_clock::now();
        clock.advance(1.0 / 30);
        device->frame();
        graphics->render(*device, kWidth, kHeight);
        benchmark::DoNotOptimize(Graphics::readPixels(kWidth / 2, kHeight / 2, 1, 1)); // waits for it
        // Taken after the pixel is read back, so the time covers the finished drawing and not just
        // its submission.
        graphics->reportFrameTime(
            std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
    }

    // Times the frames, then a few more pass by pass (waiting after each, so the sum is a little
    // above the frame time).
    void measure(benchmark::State& state) {
        double cpuBefore = processSeconds();
        for (auto _ : state)
            frame();
        // The drawing threads' time too: under other load, wall time says little, and this
        // divided by the cores is what the frame needs of an idle machine.
        state.counters["cpu_ms"] = benchmark::Counter((processSeconds() - cpuBefore) * 1000 /
                                                      static_cast<double>(state.iterations()));
        // Has to follow the cpu_ms counter: the frames below are not part of state.iterations(),
        // so their CPU time would inflate the average.
        graphics->setPassTiming(true);
        PassTimes sum;
        constexpr int kTimed = 8;
        for (int i = 0; i < kTimed; ++i) {
            frame();
            // The stats are read after each frame and summed here, then divided by kTimed for the
            // mean.
            const PassTimes& p = graphics->stats().passes;
            sum.shadow += p.shadow, sum.opaque += p.opaque, sum.overlays += p.overlays;
            sum.edgeSmoothing += p.edgeSmoothing, sum.chains += p.chains, sum.composite += p.composite;
        }
        graphics->setPassTiming(false);
        auto ms = [&](float total) { return benchmark::Counter(total / kTimed); };
        state.counters["shadow_ms"] = ms(sum.shadow);
        state.counters["opaque_ms"] = ms(sum.opaque);
        state.counters["overlay_ms"] = ms(sum.overlays);
        state.counters["aa_ms"] = ms(sum.edgeSmoothing);
        state.counters["chains_ms"] = ms(sum.chains);
        state.counters["post_ms"] = ms(sum.composite);
        // Divides the iterations by the measured time, which is wall time because of UseRealTime:
        // 60 frames in 2 s give 30. The pass-timed frames are not counted.
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // Scale, draws and triangles are the values after the last pass-timed frame, not averages.
        state.counters["scale"] = graphics->resolutionScale();
        state.counters["draws"] = graphics->stats().drawCalls;
        state.counters["triangles"] = graphics->stats().triangles;
    }
};

void ProvingRoom(benchmark::State& state) {
    Drawing d;
    // The scene is loaded only if opening succeeded, and whichever step fails passes its reason on
    // through d.error.
    if (!d.open(static_cast<int>(state.range(0))) || !d.load("Proving")) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    // One frame outside the timing, so that work done only on the first draw does not count.
    d.frame();
    d.measure(state);
}
// Wall time decides the iteration count and the reported figure, since the CPU time of the calling
// thread would leave out the work of the drawing threads.
BENCHMARK(ProvingRoom)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same with the resolution free to give way to 30 frames a second, after three seconds to
// settle: its scale and frame time.
void ProvingRoomAdaptive(benchmark::State& state) {
    Drawing d;
    if (!d.open(static_cast<int>(state.range(0))) || !d.load("Proving")) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    d.graphics->setDynamicResolution(true);
    d.graphics->setFrameBudget(1.0f / 30);
    // Counts real seconds, not scene time, so a slow machine gets fewer frames in which to settle.
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::seconds(3);)
        d.frame();
    d.measure(state);
}
BENCHMARK(ProvingRoomAdaptive)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The furnished room with shelves of books: many props that share one mesh and one material.
void shelve(Scene& scene, int books) {
    auto book = Mesh::box({0.04f, 0.22f, 0.16f});
    auto cover = std::make_shared<Material>();
    cover->color = Vec4(0.35f, 0.12f, 0.1f, 1);
    for (int i = 0; i < books; ++i) {
        Object& o = scene.create("Book");
        // Sixty books to a shelf and eight shelves to a stack, each further stack 0.2 m nearer the
        // camera. Book 133 is in slot 13 of shelf 2, at x -2.15, y 0.9 and z 3.8; 480 books fill
        // exactly one stack.
        int shelf = i / 60, slot = i % 60;
        o.transform().setPosition({-2.8f + static_cast<float>(slot) * 0.05f,
                                   0.3f + static_cast<float>(shelf % 8) * 0.3f,
                                   3.8f - static_cast<float>(shelf / 8) * 0.2f});
        auto& r = o.add<MeshRenderer>();
        r.mesh = book;
        // Every book points to the same cover, where the furniture sets its colour through
        // material() on each renderer.
        r.sharedMaterials = {cover};
    }
}

void FurnishedRoom(benchmark::State& state) {
    Drawing d;
    if (!d.open(static_cast<int>(state.range(0)))) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    {
        DeviceScope scope(*d.device);
        furnish(d.device->scene());
        shelve(d.device->scene(), static_cast<int>(state.range(1)));
    }
    d.frame();
    d.measure(state);
}
// The first two cases differ only in the 480 books, so the gap between them is what the books
// cost.
BENCHMARK(FurnishedRoom)
    ->ArgNames({"quality", "books"})
    ->Args({0, 0})
    ->Args({0, 480})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
