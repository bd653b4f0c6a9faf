/*
 * Builds small physics scenes, lets a surface component turn their colliders into a navigation
 * mesh, and checks queries and agents against it. The mesh appears when a frame runs, so tests set
 * up the scene first, run one frame, and then ask for paths or positions. Agents advance frame by
 * frame and normally carry their object along. Box and triangle mesh colliders are both covered,
 * as is a scene with nothing to build from.
 */
#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "support/log_capture.hpp"
#include "support/physics_scene.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

struct NavScene : ::testing::Test {
    test::TestDevice d;
    Object& box(const char* name, Vec3 at, Vec3 size) { return test::addBox(d, name, at, size); }
    /// A 12 x 12 room split by a wall with a gap at its east end, a crate marked unwalkable.
    void room() {
        // One unit thick and centered at -0.5, so the top that is walked on lies at y 0.
        box("Floor", {0, -0.5f, 0}, {12, 1, 12});
        // Spans x from -6 to 4, which leaves a gap from 4 to 6 beside the floor's east edge.
        box("Divider", {-1, 1, 0}, {10, 2, 0.3f});
        Object& crate = box("Crate", {-3, 0.5f, -3}, {1, 1, 1});
        crate.add<NavMeshModifier>().notWalkable = true;
        Object& surface = d.scene().create("Navigation");
        surface.add<NavMeshSurface>();
    }
};

TEST_F(NavScene, MeshIsBuiltFromTheSceneAndAnAgentWalksAroundTheWall) {
    room();
    Object& walker = d.scene().create("Walker");
    walker.transform().setPosition({-3, 0, -5});
    NavMeshAgent& agent = walker.add<NavMeshAgent>();
    // The mesh has to exist before a destination is set.
    d.frames(1);
    ASSERT_FALSE(navigationOf(d.scene()).mesh().empty());
    ASSERT_TRUE(agent.setDestination({-3, 0, 5}));
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
    // The straight line is 10 units long. A route past the wall's end at (4, 0) needs about 17.2.
    EXPECT_GT(agent.path().length(), 10.0f); // around the divider's east end
    float closestToGap = 100;
    // Stops on arrival, or after 720 frames so that a stuck agent fails the checks below instead
    // of hanging the test.
    for (int i = 0; i < 60 * 12 && agent.remainingDistance() > 0.05f; ++i) {
        d.frames(1);
        Vec3 p = walker.transform().position();
        // (5, 0, 0) is the middle of the gap; coming close to it shows which way the agent went.
        closestToGap = std::min(closestToGap, distance(p, Vec3(5, 0, 0)));
        ASSERT_TRUE(agent.isOnNavMesh());
        ASSERT_FALSE(p.x < 4 && std::abs(p.z) < 0.15f) << "walked through the divider at " << p.x;
    }
    EXPECT_LT(distance(walker.transform().position(), Vec3(-3, 0, 5)), 0.2f);
    EXPECT_LT(closestToGap, 1.5f);
}

TEST_F(NavScene, UnwalkableObjectsBlockAndNearestPointSearchesARadius) {
    room();
    d.frames(1);
    NavigationSystem& nav = navigationOf(d.scene());
    EXPECT_FALSE(nav.samplePosition({-3, 1, -3}, 0.3f).found); // on top of the crate
    // The same point with a radius of 2 reaches past the crate to the floor around it.
    NavHit near = nav.samplePosition({-3, 1, -3}, 2);
    ASSERT_TRUE(near.found);
    // Height is dropped to measure sideways. The crate reaches 0.5 from its center, so the point
    // found must lie beyond that.
    EXPECT_GT(distance(Vec3(near.position.x, 0, near.position.z), Vec3(-3, 0, -3)), 0.5f);
    // The floor ends at z 6, so a goal at z 40 has no mesh near it.
    EXPECT_EQ(nav.calculatePath({0, 0, -4}, {0, 0, 40}).status, NavPathStatus::Invalid);
}

TEST_F(NavScene, AgentThatDoesNotMoveItsObjectStillPlansAhead) {
    room();
    Object& walker = d.scene().create("Walker");
    walker.transform().setPosition({2, 0, -4});
    NavMeshAgent& agent = walker.add<NavMeshAgent>();
    d.frames(1);
    // The agent keeps moving its own simulated position while the object stays put, which leaves
    // the caller free to move the object.
    agent.setUpdatePosition(false);
    ASSERT_TRUE(agent.setDestination({2, 0, -1}));
    d.run(0.5f);
    EXPECT_LT(distance(walker.transform().position(), Vec3(2, 0, -4)), 1e-3f);
    // It set out from z -4, so it must have gained more than 0.1 toward the goal.
    EXPECT_GT(agent.nextPosition().z, -3.9f);
}

TEST_F(NavScene, SceneWithoutGeometrySaysSo) {
    d.scene().create("Navigation").add<NavMeshSurface>();
    // Has to be alive before the frame runs, as the error is logged during it.
    test::LogCapture log;
    d.frames(1);
    EXPECT_TRUE(log.contains("no static colliders", log::Level::Error));
}

} // namespace
} // namespace qf

namespace qf {
namespace {

TEST(NavMeshColliders, MeshCollidersAreWalkable) {
    test::TestDevice d;
    Object& floor = d.scene().create("Floor");
    // The offset puts the floor at x 15 to 25. Both path ends below lie inside that range but
    // outside the untransformed vertices, so the path fails if the object's position is ignored.
    floor.transform().setPosition({20, 0, 0});
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    mesh->indices = {0, 1, 2, 0, 2, 3}; // clockwise seen from above: facing up
    floor.add<MeshCollider>().setMesh(mesh);
    d.scene().create("Navigation").add<NavMeshSurface>();
    d.frames(1);
    NavPath path = navigationOf(d.scene()).calculatePath({16, 0, -4}, {24, 0, 4});
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Starts 1 above the floor and reaches 1 below it, so the ray must cross the triangles if
    // physics has them too.
    auto hit = physicsOf(d.scene()).raycast({20, 1, 0}, -axis::up, 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), &floor);
}

} // namespace
} // namespace qf
