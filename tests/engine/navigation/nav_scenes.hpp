#pragma once
// Small levels the navigation tests build meshes from.

#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"

#include <gtest/gtest.h>

namespace qf::test {

/// Settings shared by the test levels: a slim agent on a fine grid.
NavBuildSettings navSettings();

/// Adds a solid box spanning `min` to `max`.
void addBlock(NavBuildInput& input, Vec3 min, Vec3 max, NavArea area = NavArea::Walkable);

/// A 10 x 10 m room (floor at y 0, x and z in -5..5) closed by walls, with a 1 x 1 m pillar at
/// its centre; outside it, past a gap, an island platform (x 7.5..10.5, z -1.5..1.5).
NavBuildInput roomWithPillarAndIsland();
inline constexpr float kPillarHalf = 0.5f;
inline const Vec3 kIslandPoint{9.0f, 0.0f, 0.0f};

/// Ground (x -6..0, z -2..2, y 0) leading to a platform 1.2 m up whose left edge is at
/// `platformStartX(...)`. By steps of `stepHeight`, or by a ramp of `slopeDegrees`.
NavBuildInput stairs(float stepHeight);
NavBuildInput ramp(float slopeDegrees);
inline constexpr float kPlatformHeight = 1.2f;
inline constexpr float kPlatformDepth = 3.0f;
float stairsPlatformStartX(float stepHeight);
float rampPlatformStartX(float slopeDegrees);

/// One mesh of the room with the pillar and the island, built once for a whole suite.
class RoomMeshSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto built = buildNavMesh(roomWithPillarAndIsland(), navSettings());
        ASSERT_TRUE(built.ok()) << built.error;
        mesh_ = new NavMesh(std::move(built.mesh));
    }
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    static const NavMesh& mesh() { return *mesh_; }

private:
    static inline NavMesh* mesh_ = nullptr;
};

} // namespace qf::test
