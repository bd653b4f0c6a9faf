// What paths, surface queries and agent steps cost on a house-sized level.

#include "engine/navigation/nav_agent.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace qf;

// The house is a square of 6 rooms by 6 m, so 36 m a side; the goals of the path benchmarks derive
// from both constants and move with them.
constexpr int kRooms = 6;
constexpr float kRoom = 6.0f;

// Turns two corners into the centre and half extents that addBox is given, so each component of
// min must stay below that of max.
void block(NavBuildInput& in, Vec3 min, Vec3 max) {
    in.addBox(glm::translate(Mat4(1.0f), (min + max) * 0.5f), (max - min) * 0.5f);
}

// A grid of rooms, each wall with a 1.2 m doorway, and a table in every room.
NavBuildInput house() {
    NavBuildInput in;
    const float size = kRooms * kRoom;
    block(in, {0, -0.2f, 0}, {size, 0, size});
    // Runs one past the last room, since six rooms in a row need seven wall lines.
    for (int i = 0; i <= kRooms; ++i) {
        const float at = static_cast<float>(i) * kRoom;
        for (int j = 0; j < kRooms; ++j) {
            const float a = static_cast<float>(j) * kRoom, door = a + kRoom * 0.5f;
            const bool outer = i == 0 || i == kRooms;
            // Half the doorway: in a room starting at 0 an inner wall is open from 2.4 to 3.6. On
            // the two outer lines it is zero, so both halves meet at 3 and close the house.
            const float gap = outer ? 0.0f : 0.6f;
            block(in, {at - 0.1f, 0, a}, {at + 0.1f, 2.6f, door - gap});
            block(in, {at - 0.1f, 0, door + gap}, {at + 0.1f, 2.6f, a + kRoom});
            block(in, {a, 0, at - 0.1f}, {door - gap, 2.6f, at + 0.1f});
            block(in, {door + gap, 0, at - 0.1f}, {a + kRoom, 2.6f, at + 0.1f});
            // The last wall line has no room beyond it. Each table is centred in its room, so it
            // stands across the straight line between opposite doorways.
            if (i < kRooms) {
                const float c = at + kRoom * 0.5f, d = a + kRoom * 0.5f;
                block(in, {c - 0.8f, 0, d - 0.5f}, {c + 0.8f, 0.8f, d + 0.5f});
            }
        }
    }
    return in;
}

const NavMesh& mesh() {
    // Built once, on the first call, and shared by the path, sampling and agent benchmarks.
    static const NavMesh built = [] {
        NavBuildSettings s;
        s.agentRadius = 0.35f;
        s.agentHeight = 1.8f;
        auto r = buildNavMesh(house(), s);
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            std::abort();
        }
        return std::move(r.mesh);
    }();
    return built;
}

void BuildHouse(benchmark::State& state) {
    const NavBuildInput in = house();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildNavMesh(in));
}
BENCHMARK(BuildHouse)->Unit(benchmark::kMillisecond);

void PathAcrossHouse(benchmark::State& state) {
    const float far = kRooms * kRoom - 1.5f;
    NavPath path;
    for (auto _ : state) {
        mesh().calculatePath({1.5f, 0, 1.5f}, {far, 0, far}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(PathAcrossHouse)->Unit(benchmark::kMicrosecond);

void PathNextRoom(benchmark::State& state) {
    NavPath path;
    for (auto _ : state) {
        // Both ends lie at z 1.5 but the doorway spans z 2.4 to 3.6, so the straight line meets
        // the wall and the path has to detour.
        mesh().calculatePath({1.5f, 0, 1.5f}, {kRoom + 1.5f, 0, 1.5f}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(PathNextRoom)->Unit(benchmark::kMicrosecond);

void SamplePositionRadius10(benchmark::State& state) {
    // The point is 0.2 m above the table top in the room that spans 12 to 18 on both axes.
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh().samplePosition({15.0f, 1.0f, 15.2f}, 10.0f));
}
BENCHMARK(SamplePositionRadius10)->Unit(benchmark::kMicrosecond);

void AgentStep(benchmark::State& state) {
    const float far = kRooms * kRoom - 1.5f;
    NavAgent agent(mesh(), {1.5f, 0, 1.5f});
    agent.setDestination({far, 0, far});
    for (auto _ : state) {
        agent.update(1.0f / 60.0f);
        if (agent.remainingDistance() < 0.1f) {
            // The trip back to the start and its new path request stay off the clock.
            state.PauseTiming();
            agent.warp({1.5f, 0, 1.5f});
            agent.setDestination({far, 0, far});
            state.ResumeTiming();
        }
    }
}
BENCHMARK(AgentStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
