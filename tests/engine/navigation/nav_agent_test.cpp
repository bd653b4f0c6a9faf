/*
 * Drives a NavAgent over baked meshes in fixed 60 Hz steps and checks where it walks, how it
 * speeds up and turns, and what is left of its path afterwards. The room tests share one mesh,
 * while the last two tests bake their own because they replace the mesh or need stairs. The usual
 * order is to build the agent on a mesh, set its options, give it a destination and hand it to
 * run(), whose Walk the test then judges. The agent keeps looking at the mesh it was built with,
 * so that mesh has to outlive it.
 */
#include "engine/navigation/nav_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/navigation/nav_scenes.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace qf {
namespace {

using test::kIslandPoint;
using test::kPillarHalf;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Height is ignored, and a point over the pillar's footprint gives 0. With a half width of 0.5,
// (1.5, 0, 0.2) gives dx = 1 and dz = 0, so 1 m.
float pillarClearance(Vec3 p) {
    const float dx = std::max(std::abs(p.x) - kPillarHalf, 0.0f);
    const float dz = std::max(std::abs(p.z) - kPillarHalf, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

struct Walk {
    std::vector<Vec3> trail;
    int offMeshSteps = 0;
    // Starts far above any real distance, so the first step's clearance replaces it.
    float minPillarClearance = 1e9f;
    // Seconds until the agent came to rest within its stopping distance; negative if never.
    float arrivedAfter = -1.0f;
};

// Runs the agent at 60 Hz, watching that it stays on the surface, until it rests or time is up.
Walk run(NavAgent& agent, const NavMesh& mesh, float seconds) {
    Walk w;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
        agent.update(kDt);
        const Vec3 p = agent.nextPosition();
        w.trail.push_back(p);
        if (!mesh.isOnMesh(p)) ++w.offMeshSteps;
        w.minPillarClearance = std::min(w.minPillarClearance, pillarClearance(p));
        // Both conditions are needed: distance alone would accept an agent still braking, and low
        // speed alone one held up far from its goal.
        if (agent.remainingDistance() <= agent.stoppingDistance() + 0.01f &&
            length(agent.velocity()) < 1e-3f) {
            // Step i has already been simulated, so resting on the very first step counts as 1/60
            // s, never as 0.
            w.arrivedAfter = static_cast<float>(i + 1) * kDt;
            break;
        }
    }
    return w;
}

class RoomAgent : public test::RoomMeshSuite {};

TEST_F(RoomAgent, WalksAroundThePillarAndStopsAtItsStoppingDistance) {
    const Vec3 start{-3, 0, 0}, goal{3, 0, 0};
    for (float stop : {0.0f, 1.0f, 2.5f}) {
        SCOPED_TRACE(stop);
        NavAgent agent(mesh(), start);
        agent.setStoppingDistance(stop);
        ASSERT_TRUE(agent.setDestination(goal));
        EXPECT_TRUE(agent.hasPath());
        EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
        // Right after setDestination the agent has not moved, so its remaining distance must match
        // a path queried straight from the mesh.
        EXPECT_NEAR(agent.remainingDistance(), mesh().calculatePath(start, goal).length(), 0.02f);

        const Walk w = run(agent, mesh(), 10.0f);
        EXPECT_EQ(w.offMeshSteps, 0);
        // The bake keeps the surface 0.4 m from walls; 0.3 allows for one 0.1 m cell of rounding.
        EXPECT_GT(w.minPillarClearance, 0.3f);
        ASSERT_GT(w.arrivedAfter, 0.0f);
        // About 6.6 m at up to 3.5 m/s, with time to speed up and brake.
        EXPECT_LT(w.arrivedAfter, 4.0f);
        // With a stopping distance of 1, the agent must rest with between 0.9 and 1.01 m of path
        // left. Arriving does not clear the path, as the last check here shows.
        EXPECT_LE(agent.remainingDistance(), stop + 0.01f);
        EXPECT_GT(agent.remainingDistance(), stop - 0.1f);
        EXPECT_EQ(agent.position(), agent.nextPosition());
        EXPECT_TRUE(agent.hasPath());

        // The same calls walk the same way, to the bit.
        NavAgent again(mesh(), start);
        again.setStoppingDistance(stop);
        again.setDestination(goal);
        EXPECT_EQ(run(again, mesh(), 10.0f).trail, w.trail);
    }
}

TEST_F(RoomAgent, RemainingDistanceShrinksAsItWalks) {
    NavAgent agent(mesh(), {-4, 0, -4});
    ASSERT_TRUE(agent.setDestination({4, 0, 4}));
    float last = agent.remainingDistance();
    // The straight diagonal is 8 * sqrt(2), about 11.3 m, and it runs through the pillar, so the
    // real path is longer still.
    EXPECT_GT(last, 11.0f);
    // Sixty steps make one second. Reaching 3.5 m/s at 8 m/s² takes 0.4375 s and 0.77 m; the other
    // 0.5625 s at full speed add 1.97 m, which gives the 2.73 m subtracted after the loop.
    for (int i = 0; i < 60; ++i) {
        agent.update(kDt);
        EXPECT_LE(agent.remainingDistance(), last + 1e-4f);
        last = agent.remainingDistance();
        EXPECT_LE(length(agent.velocity()), agent.speed() + 1e-3f);
        ASSERT_GE(agent.path().corners.size(), 2u);
        // The path is trimmed as the agent walks: its first corner is where the agent stands now,
        // not where it set out.
        EXPECT_EQ(agent.path().corners.front(), agent.nextPosition());
    }
    // A second of speeding up at 8 m/s² to 3.5 m/s covers a little under 3 m.
    EXPECT_NEAR(agent.remainingDistance(), mesh().calculatePath({-4, 0, -4}, {4, 0, 4}).length() - 2.73f,
                0.1f);
}

TEST_F(RoomAgent, NoPathOrAPartialOne) {
    NavAgent agent(mesh(), {-3, 0, -3});
    EXPECT_FALSE(agent.setDestination({kInf, 0, 0}));
    EXPECT_FALSE(agent.hasPath());
    // Zero is also what an agent without a path reports, so it means arrival only when hasPath()
    // holds.
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_FALSE(agent.setDestination({50, 0, 50}));
    EXPECT_FALSE(agent.hasPath());

    // The island cannot be reached: the agent walks as near as it can, inside the room.
    ASSERT_TRUE(agent.setDestination(kIslandPoint));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Partial);
    const Walk w = run(agent, mesh(), 10.0f);
    EXPECT_EQ(w.offMeshSteps, 0);
    EXPECT_GT(w.arrivedAfter, 0.0f);
    // The room's wall stands at x = 5, and the 0.4 m agent radius puts the surface's edge near
    // 4.6.
    EXPECT_GT(agent.nextPosition().x, 4.4f);
    EXPECT_LT(agent.nextPosition().x, 5.0f);

    agent.resetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(agent.path().corners.empty());
}

TEST_F(RoomAgent, WithoutUpdatePositionTheBodyIsTheCallersToMove) {
    NavAgent agent(mesh(), {-3, 0, -3});
    agent.setUpdatePosition(false);
    ASSERT_TRUE(agent.setDestination({3, 0, -3}));
    for (int i = 0; i < 30; ++i)
        agent.update(kDt);
    // Only the simulated nextPosition() has advanced; position() stays put until updating is
    // switched back on.
    EXPECT_EQ(agent.position(), Vec3(-3, 0, -3));
    EXPECT_GT(agent.nextPosition().x, -2.5f);

    // Root motion carried the body elsewhere; the agent follows it over the surface.
    ASSERT_TRUE(agent.setNextPosition({-3, 0, -1}));
    EXPECT_LT(distance(agent.nextPosition(), {-3, 0, -1}), 0.01f);
    EXPECT_EQ(agent.position(), Vec3(-3, 0, -3));
    EXPECT_TRUE(agent.hasPath());
    // The distance is measured afresh from the new place: from (-3, -1) to (3, -3) is sqrt(40),
    // about 6.3 m.
    EXPECT_GT(agent.remainingDistance(), 6.0f);

    // Switching updates back on moves the body to the simulated position at once, without waiting
    // for an update.
    agent.setUpdatePosition(true);
    EXPECT_EQ(agent.position(), agent.nextPosition());
    EXPECT_GT(run(agent, mesh(), 10.0f).arrivedAfter, 0.0f);
    EXPECT_LT(distance(agent.position(), {3, 0, -3}), 0.02f);
}

TEST_F(RoomAgent, TurnsTowardItsMotionNoFasterThanItsAngularSpeed) {
    NavAgent agent(mesh(), {-3, 0, -4});
    // Facing directly away from the goal forces a full half turn.
    agent.setRotation(lookRotation({0, 0, -1}));
    ASSERT_TRUE(agent.setDestination({-3, 0, 4}));
    agent.update(0.1f);
    const float turned = angleBetween(agent.rotation(), lookRotation({0, 0, -1}));
    EXPECT_GT(turned, 1.0f);
    // Angles are in degrees: 0.1 s at 120 degrees per second allows 12.
    EXPECT_LE(turned, 120.0f * 0.1f + 0.01f);
    // Ninety more steps bring the total to 1.6 s, just over the 1.5 s a half turn takes at that
    // rate, and the agent is still walking its 8 m.
    for (int i = 0; i < 90; ++i)
        agent.update(kDt);
    EXPECT_LT(angleBetween(agent.rotation(), lookRotation({0, 0, 1})), 0.5f);

    NavAgent fixed(mesh(), {-3, 0, -4});
    fixed.setUpdateRotation(false);
    fixed.setRotation(lookRotation({1, 0, 0}));
    fixed.setDestination({-3, 0, 4});
    for (int i = 0; i < 30; ++i)
        fixed.update(kDt);
    EXPECT_LT(angleBetween(fixed.rotation(), lookRotation({1, 0, 0})), 1e-3f);
    EXPECT_GT(fixed.nextPosition().z, -3.5f);
}

TEST_F(RoomAgent, StoppedAgentBrakesAndKeepsItsPath) {
    NavAgent agent(mesh(), {-3, 0, -3});
    ASSERT_TRUE(agent.setDestination({3, 0, -3}));
    for (int i = 0; i < 30; ++i)
        agent.update(kDt);
    agent.setStopped(true);
    for (int i = 0; i < 60; ++i)
        agent.update(kDt);
    // One second is ample for braking, and the velocity must then be exactly zero, or the next
    // update would shift the position and break the exact comparison.
    const Vec3 held = agent.nextPosition();
    agent.update(kDt);
    EXPECT_EQ(agent.nextPosition(), held);
    EXPECT_EQ(agent.velocity(), Vec3(0.0f));
    EXPECT_EQ(agent.desiredVelocity(), Vec3(0.0f));
    EXPECT_TRUE(agent.hasPath());
    agent.setStopped(false);
    EXPECT_GT(run(agent, mesh(), 10.0f).arrivedAfter, 0.0f);
    EXPECT_LT(distance(agent.nextPosition(), {3, 0, -3}), 0.02f);
}

TEST_F(RoomAgent, MovesAndWarpsStayOnTheSurface) {
    NavAgent agent(mesh(), {4, 0, 0});
    ASSERT_TRUE(agent.isOnMesh());
    // A move cut short by the wall still succeeds: x would be 6 but ends near 4.6.
    EXPECT_TRUE(agent.move({2, 0, 0}));
    EXPECT_NEAR(agent.nextPosition().x, 4.6f, 0.12f);
    EXPECT_TRUE(mesh().isOnMesh(agent.nextPosition()));
    EXPECT_EQ(agent.position(), agent.nextPosition());
    EXPECT_FALSE(agent.move({std::numeric_limits<float>::quiet_NaN(), 0, 0}));

    // Pushed by many small moves slantwise into a corner, it never leaves the surface.
    for (int i = 0; i < 200; ++i) {
        agent.move({0.05f, 0, 0.05f});
        ASSERT_TRUE(mesh().isOnMesh(agent.nextPosition())) << i;
    }
    EXPECT_NEAR(agent.nextPosition().z, 4.6f, 0.12f);

    ASSERT_TRUE(agent.setDestination({-3, 0, -3}));
    const Vec3 before = agent.nextPosition();
    // A warp that finds no surface changes nothing, whereas a successful one drops the path and
    // settles the agent on the floor below the given point.
    EXPECT_FALSE(agent.warp({50, 0, 50}));
    EXPECT_EQ(agent.nextPosition(), before);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_TRUE(agent.warp({-2, 0.3f, 2}));
    EXPECT_LT(distance(agent.nextPosition(), {-2, 0, 2}), 0.02f);
    EXPECT_FALSE(agent.hasPath());
}

TEST_F(RoomAgent, AgentOffTheSurfaceDoesNothing) {
    NavAgent agent(mesh(), {50, 0, 50});
    EXPECT_FALSE(agent.isOnMesh());
    EXPECT_FALSE(agent.setDestination({0, 0, -3}));
    EXPECT_FALSE(agent.move({1, 0, 0}));
    agent.update(kDt);
    EXPECT_EQ(agent.velocity(), Vec3(0.0f));
    EXPECT_FLOAT_EQ(agent.radius(), 0.4f);
}

TEST(NavAgentMesh, AgentNoticesItsMeshWasReplaced) {
    auto built = buildNavMesh(test::roomWithPillarAndIsland(), test::navSettings());
    ASSERT_TRUE(built.ok());
    // A separate copy, so the mesh under the agent can be overwritten while built.mesh stays
    // available as the source of the bytes.
    NavMesh mesh = built.mesh;
    NavAgent agent(mesh, {-3, 0, -3});
    ASSERT_TRUE(agent.setDestination({3, 0, -3}));
    // The new mesh has the same contents, yet the old path must go: replacement counts, not
    // difference. The agent finds its place on the new surface without being warped.
    mesh = NavMesh::fromBytes(built.mesh.toBytes()).mesh;
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(agent.isOnMesh());
    ASSERT_TRUE(agent.setDestination({3, 0, -3}));
    EXPECT_GT(run(agent, mesh, 10.0f).arrivedAfter, 0.0f);

    mesh = NavMesh();
    EXPECT_FALSE(agent.isOnMesh());
    EXPECT_FALSE(agent.setDestination({0, 0, 0}));
    agent.update(kDt);
}

TEST(NavAgentClimb, WalksUpStairsToThePlatform) {
    const NavMeshResult r = buildNavMesh(test::stairs(0.2f), test::navSettings());
    ASSERT_TRUE(r.ok()) << r.error;
    NavAgent agent(r.mesh, {-4, 0, 0});
    const Vec3 top{test::stairsPlatformStartX(0.2f) + 1.5f, test::kPlatformHeight, 0};
    ASSERT_TRUE(agent.setDestination(top));
    const Walk w = run(agent, r.mesh, 10.0f);
    EXPECT_EQ(w.offMeshSteps, 0);
    ASSERT_GT(w.arrivedAfter, 0.0f);
    EXPECT_LT(distance(agent.position(), top), 0.1f);
    // The climb may dip by no more than 0.05 m, one voxel height, between two steps.
    for (std::size_t i = 1; i < w.trail.size(); ++i)
        EXPECT_GE(w.trail[i].y, w.trail[i - 1].y - 0.05f);
}

} // namespace
} // namespace qf
