// The dynamic resolution's choices on a simulated clock: frames whose cost follows the size of
// the picture, with jitter, hitches and loads that come and go.

#include "engine/base/random.hpp"
#include "engine/render/resolution_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace qf {
namespace {

constexpr float kBudget = 1.0f / 30;

// Seconds a frame takes at a scale, at a moment of the simulated clock.
using Cost = std::function<float(float scale, double now)>;

Cost areaCost(float fixed, float fullArea) {
    return [=](float s, double) { return fixed + fullArea * s * s; };
}

struct Outcome {
    int changes = 0;
    int changesLate = 0; // in the second half of the run
    int framesOverBudget = 0;
    int frames = 0;
    double lastChange = 0;
    float finalScale = 0;
};

Outcome simulate(ResolutionController& rc, const Cost& cost, double seconds, float jitter, uint64_t seed) {
    Random random(seed);
    Outcome run;
    for (double now = 0; now < seconds;) {
        float t = cost(rc.scale(), now) * random.range(1 - jitter, 1 + jitter);
        now += std::max(t, kBudget); // the frame-rate cap waits out quick frames
        run.frames++;
        run.framesOverBudget += t > kBudget * 1.05f;
        if (rc.report(t)) {
            run.changes++;
            run.changesLate += now > seconds / 2;
            run.lastChange = now;
        }
    }
    run.finalScale = rc.scale();
    return run;
}

struct Load {
    const char* name;
    Cost cost;
    float lowest, highest; // where it may settle
    int mostChanges;
};

TEST(ResolutionController, SettlesWhereTheBudgetHoldsAndStaysThere) {
    const Load loads[] = {
        {"light: full size all along", areaCost(0.005f, 0.015f), 1.0f, 1.0f, 0},
        {"pixel-bound: 0.8 fits, 0.85 does not", areaCost(0.002f, 0.045f), 0.75f, 0.8f, 2},
        {"fixed costs make the estimate optimistic", areaCost(0.02f, 0.018f), 0.75f, 0.85f, 3},
        {"too heavy: down to the floor and no further", areaCost(0.01f, 0.2f), 0.6f, 0.6f, 1},
    };
    for (const Load& load : loads) {
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            ResolutionController rc;
            rc.setBudget(kBudget);
            Outcome run = simulate(rc, load.cost, 300, 0.08f, seed);
            EXPECT_GE(run.finalScale, load.lowest - 1e-4f) << load.name;
            EXPECT_LE(run.finalScale, load.highest + 1e-4f) << load.name;
            if (load.lowest > ResolutionController::kMinimum)
                EXPECT_LE(load.cost(run.finalScale, 0), kBudget) << load.name;
            EXPECT_LE(run.changes, load.mostChanges) << load.name;
            EXPECT_EQ(run.changesLate, 0) << load.name;
        }
    }
}

TEST(ResolutionController, ASizeThatFailsAgainIsRetriedEverMoreRarely) {
    // A cliff the estimate cannot see: cheap up to 0.8, far dearer above. Each try of 0.85 costs
    // a few late frames; the waits between tries double, so they thin out instead of swinging.
    ResolutionController rc;
    rc.setBudget(kBudget);
    Outcome run = simulate(
        rc, [](float s, double) { return s <= 0.801f ? 0.02f : 0.045f; }, 600, 0.03f, 7);
    EXPECT_LE(run.changesLate, 6);
    EXPECT_LT(static_cast<float>(run.framesOverBudget) / static_cast<float>(run.frames), 0.01f);
    EXPECT_GE(run.finalScale, 0.7f - 1e-4f);
    EXPECT_LE(run.finalScale, 0.8f + 1e-4f);
}

TEST(ResolutionController, HitchesPassAndALoadThatGoesIsGivenBack) {
    // Light frames with a half-second stall every ten seconds: nothing changes.
    ResolutionController rc;
    rc.setBudget(kBudget);
    auto stalls = [](float, double now) { return std::fmod(now, 10.0) < 0.04 ? 0.5f : 0.02f; };
    EXPECT_EQ(simulate(rc, stalls, 120, 0.05f, 3).changes, 0);
    EXPECT_FLOAT_EQ(rc.scale(), 1.0f);

    // Twenty seconds of heavy load, then light again: down to the floor, then all the way back.
    auto passing = [](float s, double now) {
        return now < 20 ? 0.01f + 0.2f * s * s : 0.004f + 0.015f * s * s;
    };
    Outcome run = simulate(rc, passing, 40, 0.05f, 4);
    EXPECT_FLOAT_EQ(run.finalScale, 1.0f);
    EXPECT_LT(run.lastChange, 30);
}

TEST(ResolutionController, NonsenseTimesAreIgnored) {
    ResolutionController rc;
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(rc.report(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_FALSE(rc.report(-1));
        EXPECT_FALSE(rc.report(std::numeric_limits<float>::infinity()));
    }
    EXPECT_FLOAT_EQ(rc.scale(), 1.0f);
    rc.setScale(0.2f);
    EXPECT_FLOAT_EQ(rc.scale(), ResolutionController::kMinimum);
}

} // namespace
} // namespace qf
