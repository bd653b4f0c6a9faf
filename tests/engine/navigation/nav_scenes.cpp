/*
 * Builds the small levels the navigation tests bake, mostly from axis-aligned boxes, along with
 * the agent settings they are baked with. The stairs and ramp scenes take their platform's start
 * from the same helpers the tests call, so targets placed on it stay in step with the geometry.
 */
#include "engine/navigation/nav_scenes.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace qf::test {

namespace {
constexpr float kStepDepth = 0.5f;
}

NavBuildSettings navSettings() {
    NavBuildSettings s;
    s.agentRadius = 0.4f;
    s.agentHeight = 1.8f;
    // The climb and slope limits decide which stairs and ramps count as walkable, so changing them
    // can turn the climb tests' expectations around.
    s.maxClimb = 0.4f;
    s.maxSlope = 45.0f;
    s.cellSize = 0.1f;
    s.cellHeight = 0.05f;
    return s;
}

void addBlock(NavBuildInput& input, Vec3 min, Vec3 max, NavArea area) {
    // addBox wants a centre and half extents: y from -0.2 to 0 becomes centre -0.1 and half height
    // 0.1.
    input.addBox(glm::translate(Mat4(1.0f), (min + max) * 0.5f), (max - min) * 0.5f, area);
}

NavBuildInput roomWithPillarAndIsland() {
    NavBuildInput in;
    addBlock(in, {-5.2f, -0.2f, -5.2f}, {5.2f, 0.0f, 5.2f});
    addBlock(in, {-5.2f, 0.0f, -5.2f}, {-5.0f, 2.5f, 5.2f});
    addBlock(in, {5.0f, 0.0f, -5.2f}, {5.2f, 2.5f, 5.2f});
    addBlock(in, {-5.0f, 0.0f, -5.2f}, {5.0f, 2.5f, -5.0f});
    addBlock(in, {-5.0f, 0.0f, 5.0f}, {5.0f, 2.5f, 5.2f});
    addBlock(in, {-kPillarHalf, 0.0f, -kPillarHalf}, {kPillarHalf, 2.5f, kPillarHalf});
    // The island begins 2.3 m beyond the wall's outer face at 5.2, with no floor between.
    addBlock(in, {7.5f, -0.2f, -1.5f}, {10.5f, 0.0f, 1.5f});
    return in;
}

float stairsPlatformStartX(float stepHeight) {
    // Rounded, because the float quotient may fall just below a whole number and truncation would
    // lose a step.
    const int steps = static_cast<int>(std::lround(kPlatformHeight / stepHeight));
    // The platform itself is the last step, so 5 steps have 4 treads and it starts at x = 2.
    return static_cast<float>(steps - 1) * kStepDepth;
}

NavBuildInput stairs(float stepHeight) {
    NavBuildInput in;
    addBlock(in, {-6.0f, -0.2f, -2.0f}, {0.0f, 0.0f, 2.0f});
    const int steps = static_cast<int>(std::lround(kPlatformHeight / stepHeight));
    for (int k = 1; k < steps; ++k) {
        const float x = static_cast<float>(k - 1) * kStepDepth;
        addBlock(in, {x, -0.2f, -2.0f}, {x + kStepDepth, static_cast<float>(k) * stepHeight, 2.0f});
    }
    const float start = stairsPlatformStartX(stepHeight);
    addBlock(in, {start, -0.2f, -2.0f}, {start + kPlatformDepth, kPlatformHeight, 2.0f});
    return in;
}

float rampPlatformStartX(float slopeDegrees) {
    // The slope must lie strictly between 0 and 90 degrees for a usable length; at 45 it equals
    // the height.
    return kPlatformHeight / std::tan(slopeDegrees * kDegToRad);
}

NavBuildInput ramp(float slopeDegrees) {
    NavBuildInput in;
    addBlock(in, {-6.0f, -0.2f, -2.0f}, {0.0f, 0.0f, 2.0f});
    const float start = rampPlatformStartX(slopeDegrees);
    // The ramp's top face, wound to face up.
    const Vec3 quad[4] = {{0, 0, -2}, {0, 0, 2}, {start, kPlatformHeight, 2}, {start, kPlatformHeight, -2}};
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    in.addTriangles(quad, idx, Mat4(1.0f));
    addBlock(in, {start, -0.2f, -2.0f}, {start + kPlatformDepth, kPlatformHeight, 2.0f});
    return in;
}

} // namespace qf::test
