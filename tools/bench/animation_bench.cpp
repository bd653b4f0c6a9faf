// Cost of one animator update for a character-sized rig, posed and culled.

#include "engine/animation/animator.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qf;

constexpr int kJoints = 60;

// The joints form a binary tree: 1 and 2 hang from 0, 3 and 4 from 1, and 59 sits five levels down
// (29, 14, 6, 2, 0). A parent's index is below its child's, so it is already there when the child
// is added.
Skeleton rig() {
    Skeleton s;
    for (int i = 0; i < kJoints; ++i)
        s.addJoint("j" + std::to_string(i), i == 0 ? -1 : (i - 1) / 2, {{0, 0.1f, 0}, kIdentity, Vec3(1)});
    return s;
}

// Every joint gets 31 rotation keys from 0 to 1 s. The sine covers about one full turn (6.28), so
// the last key nearly meets the first when the clip loops, and adding j puts each joint at a
// different phase.
Clip gait(const Skeleton& s, std::string name, float metres) {
    Clip c;
    c.name = std::move(name);
    c.length = 1;
    c.loop = true;
    for (int j = 0; j < s.size(); ++j) {
        JointTrack t;
        t.path = s.joint(j).path;
        for (int k = 0; k <= 30; ++k) {
            float time = static_cast<float>(k) / 30;
            t.rotation.add(time, angleAxis(10 * std::sin(time * 6.28f + static_cast<float>(j)), axis::right));
            if (j == 0) t.position.add(time, {0, 1, metres * time});
        }
        c.tracks.push_back(std::move(t));
    }
    // Joint 0 is the one with position keys, so the root motion must name it.
    c.rootMotion.joint = s.joint(0).path;
    c.events = {{0.25f, "Step", 0}, {0.75f, "Step", 1}};
    return c;
}

std::shared_ptr<const AnimatorController> controller(const Skeleton& s) {
    auto c = std::make_shared<AnimatorController>();
    // The point (0.3, 0.6) coincides with none of the five children below; it lies between right
    // (1, 0) and forward (0, 1).
    c->parameters = {{"x", ParameterType::Float, 0.3f}, {"y", ParameterType::Float, 0.6f}};
    for (const char* n : {"idle", "forward", "back", "left", "right"})
        c->clips.push_back(gait(s, n, 1.5f));
    AnimatorState move;
    move.name = "Move";
    move.useBlendTree = true;
    move.blendTree.type = BlendType::FreeformDirectional2D;
    move.blendTree.parameterX = "x";
    move.blendTree.parameterY = "y";
    move.blendTree.children = {{"idle", 0, {0, 0}, 1},
                               {"forward", 0, {0, 1}, 1},
                               {"back", 0, {0, -1}, 1},
                               {"left", 0, {-1, 0}, 1},
                               {"right", 0, {1, 0}, 1}};
    AnimatorLayer base;
    base.states = {move};
    AnimatorLayer upper;
    upper.weight = 0.7f;
    upper.mask = {s.joint(2).path};
    AnimatorState hold;
    hold.name = "Hold";
    hold.clip = "idle";
    upper.states = {hold};
    c->layers = {base, upper};
    return c;
}

// Rig, controller and animator are built outside the timed loop, so only the updates count. Sixty
// steps of 1/60 s span the one-second clip, so a long run passes its loop point and both events
// again and again.
void update(benchmark::State& state, bool cull) {
    Skeleton s = rig();
    Animator an(controller(s), s);
    an.setCullPose(cull);
    for (auto _ : state) {
        an.update(1.0f / 60);
        benchmark::DoNotOptimize(an.deltaPosition());
    }
}

void BM_AnimatorUpdatePosed(benchmark::State& state) {
    update(state, false);
}
void BM_AnimatorUpdateCulled(benchmark::State& state) {
    update(state, true);
}

BENCHMARK(BM_AnimatorUpdatePosed);
BENCHMARK(BM_AnimatorUpdateCulled);

} // namespace

BENCHMARK_MAIN();
