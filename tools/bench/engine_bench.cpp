// The engine's frame on a busy scene: 5,000 objects, 200 of them with a per-frame step and 100
// with a waiting routine. Reports the time of one frame and the allocations it made.

#include "engine/base/clock.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0}; // counted by the replaced operator new below
}

// Replaces the global new for the whole program; the default array form calls it too, so arrays
// are counted. malloc(0) may return null, which would be mistaken for running out of memory, hence
// at least 1 byte. Relaxed order is enough for a plain total.
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Must be replaced together with new, as the memory comes from malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class Spinner : public qf::Component {
protected:
    void onFrame() override {
        angle += 90.0f * device().time().deltaTime;
        transform().setLocalEulerAngles({0, angle, 0});
    }

private:
    float angle = 0;
};

class Waiter : public qf::Component {
public:
    // An hour is 216,000 steps of 1/60 s, so the routine costs what a pending wait costs and
    // hardly ever resumes.
    qf::Routine Wait() {
        for (;;)
            co_await qf::seconds(3600);
    }

protected:
    void onStart() override { startRoutine("IWait", Wait()); }
};

class Idle : public qf::Component {};

void BM_Frame(benchmark::State& state) {
    qf::ManualClock clock;
    qf::Device device(qf::DeviceConfig{&clock, 1, nullptr, nullptr, "bench"});
    qf::Scene& scene = device.scene();
    // Objects stand in a grid 100 wide and 50 deep. The first 200 spin, the next 100 wait, and the
    // other 4,700 carry only Idle.
    for (int i = 0; i < 5000; ++i) {
        qf::Object& o = scene.create("Object");
        o.transform().setLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        o.add<Idle>();
        if (i < 200) o.add<Spinner>();
        if (i >= 200 && i < 300) o.add<Waiter>();
    }
    // Ten frames run untimed, so work done on the first frames, such as starting the routines,
    // stays out of both the time and the allocation count.
    for (int i = 0; i < 10; ++i) {
        clock.advance(1.0 / 60);
        device.frame();
    }
    long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        device.frame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
