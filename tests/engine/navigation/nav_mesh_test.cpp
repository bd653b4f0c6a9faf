/*
 * Checks a NavMesh from baking through queries to its saved bytes. The build tests spoil or mirror
 * input triangles and look at the result or the error text; the room tests put path, sampling, ray
 * and sliding queries to one shared mesh; the climb tests bake stairs and ramps on either side of
 * the agent's limits. The last part writes the mesh out, damages the bytes at known offsets and
 * expects a fitting refusal. The offsets and the checksum routine mirror the file layout, so a
 * change of format has to be carried over to them.
 */
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/navigation/nav_scenes.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace qf {
namespace {

using test::kIslandPoint;
using test::kPillarHalf;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Horizontal distance from a point to the pillar's footprint.
float pillarClearance(Vec3 p) {
    // Clamping to zero makes a side the point already overlaps count for nothing, so next to a
    // face only the other axis adds distance.
    const float dx = std::max(std::abs(p.x) - kPillarHalf, 0.0f);
    const float dz = std::max(std::abs(p.z) - kPillarHalf, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

class RoomMesh : public test::RoomMeshSuite {};

// Each case starts from a fresh valid scene and settings and breaks one thing, so the error it
// gets can only come from that change.
TEST(NavBuild, BadInputOrSettingsGiveAClearErrorAndNoMesh) {
    struct Case {
        const char* name;
        std::function<void(NavBuildInput&, NavBuildSettings&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"no triangles", [](NavBuildInput& in, NavBuildSettings&) { in = {}; }, "no triangles"},
        {"stray index", [](NavBuildInput& in, NavBuildSettings&) { in.indices.push_back(0); },
         "multiple of three"},
        {"index past the vertices",
         [](NavBuildInput& in, NavBuildSettings&) {
             // An index equal to the vertex count is the smallest one out of range, which catches
             // a check that is off by one.
             in.indices[4] = static_cast<std::uint32_t>(in.vertices.size());
         },
         "past the"},
        {"area missing", [](NavBuildInput& in, NavBuildSettings&) { in.areas.pop_back(); }, "areas"},
        {"vertex not a number", [](NavBuildInput& in, NavBuildSettings&) { in.vertices[2].y = kNaN; },
         "not finite"},
        {"zero cell size", [](NavBuildInput&, NavBuildSettings& s) { s.cellSize = 0.0f; }, "cellSize"},
        {"negative agent height", [](NavBuildInput&, NavBuildSettings& s) { s.agentHeight = -1.0f; },
         "agentHeight"},
        {"vertical slope limit", [](NavBuildInput&, NavBuildSettings& s) { s.maxSlope = 90.0f; }, "maxSlope"},
        {"infinite radius", [](NavBuildInput&, NavBuildSettings& s) { s.agentRadius = kInf; }, "agentRadius"},
        {"nothing walkable",
         [](NavBuildInput& in, NavBuildSettings&) {
             for (NavArea& a : in.areas)
                 a = NavArea::NotWalkable;
         },
         "no walkable surface"},
        {"floor facing down",
         [](NavBuildInput& in, NavBuildSettings&) {
             in = {};
             // This order winds the quad so that its normal points down: the edges (6, 0, 0) and
             // (6, 0, 6) have the cross product (0, -36, 0).
             const Vec3 quad[4] = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
             const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
             in.addTriangles(quad, idx, Mat4(1.0f));
         },
         "no walkable surface"},
        {"level too large for the grid",
         [](NavBuildInput& in, NavBuildSettings& s) {
             // Ten kilometres at 0.01 m per cell is a million cells a side, or 10^12 in all. The
             // build has to refuse before trying to allocate that.
             test::addBlock(in, {-5000, -1, -5000}, {5000, 0, 5000});
             s.cellSize = 0.01f;
         },
         "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavBuildInput in = test::roomWithPillarAndIsland();
        NavBuildSettings s = test::navSettings();
        c.spoil(in, s);
        const NavMeshResult r = buildNavMesh(in, s);
        EXPECT_FALSE(r.ok());
        // Only a fragment of the message is compared, so the wording around it may change but
        // these key words may not.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(r.mesh.empty());
    }
}

TEST(NavBuild, MirroredMeshKeepsItsFloorWalkable) {
    // A floor copied through a mirroring transform must still face up.
    NavBuildInput in;
    // Wound to face up before the transform: the edges (0, 0, 6) and (6, 0, 6) have the cross
    // product (0, 36, 0).
    const Vec3 quad[4] = {{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}};
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    // Scaling x by -1 reverses the winding. Unless addTriangles makes up for it, this floor faces
    // down and the build finds nothing walkable.
    in.addTriangles(quad, idx, glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f)));
    const NavMeshResult r = buildNavMesh(in, test::navSettings());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.mesh.isOnMesh({0, 0, 0}));
}

TEST(NavBuild, SameInputGivesSameBytes) {
    const NavMeshResult a = buildNavMesh(test::roomWithPillarAndIsland(), test::navSettings());
    const NavMeshResult b = buildNavMesh(test::roomWithPillarAndIsland(), test::navSettings());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_FALSE(a.mesh.toBytes().empty());
    // Identical bytes require that nothing in the build depends on addresses, timing or
    // uninitialised padding.
    EXPECT_EQ(a.mesh.toBytes(), b.mesh.toBytes());
    const NavMesh copy = a.mesh;
    EXPECT_EQ(copy.toBytes(), a.mesh.toBytes());
    EXPECT_FLOAT_EQ(a.mesh.agentRadius(), 0.4f);
    EXPECT_FLOAT_EQ(a.mesh.agentHeight(), 1.8f);
}

TEST_F(RoomMesh, PathAroundThePillarIsCompleteAndKeepsClearOfIt) {
    const Vec3 from{-3, 0, 0}, to{3, 0, 0};
    const NavPath path = mesh().calculatePath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // The pillar blocks the straight line, so there must be at least one bend between the two
    // ends.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(distance(path.corners.front(), from), 0.05f);
    EXPECT_LT(distance(path.corners.back(), to), 0.05f);
    // Around a 1 m pillar with 0.4 m to spare: longer than straight, not by much.
    EXPECT_GT(path.length(), 6.2f);
    // Rounding the corners at 0.9 m from the centre gives 2.28 + 1.8 + 2.28, about 6.4 m; the
    // bounds leave room for cell rounding.
    EXPECT_LT(path.length(), 7.5f);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        // Twenty-one samples per segment, both ends included: corners can lie on the mesh while
        // the line between them cuts across the pillar.
        for (int k = 0; k <= 20; ++k) {
            const Vec3 p = lerp(path.corners[i - 1], path.corners[i], static_cast<float>(k) / 20.0f);
            EXPECT_GT(pillarClearance(p), 0.3f) << "segment " << i << " at " << p.x << ", " << p.z;
            EXPECT_TRUE(mesh().isOnMesh(p));
        }
    }
}

TEST_F(RoomMesh, ClearLineIsOneSegmentAndReusedPathReportsCompleteness) {
    NavPath path;
    // Seven stale corners show that a reused path is overwritten, not appended to; the clear line
    // must leave exactly two.
    path.corners.assign(7, Vec3{1.0f});
    EXPECT_TRUE(mesh().calculatePath({-3, 0, -3}, {3, 0, -3}, path));
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.length(), 6.0f, 0.05f);
    // This overload returns true only for a complete path. A partial one returns false but still
    // sets its status, unlike NavAgent::setDestination, which accepts it.
    EXPECT_FALSE(mesh().calculatePath({-3, 0, -3}, kIslandPoint, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
}

TEST_F(RoomMesh, UnreachableGoals) {
    struct Case {
        const char* name;
        Vec3 to;
        NavPathStatus status;
    };
    // A goal near some surface but cut off gives Partial; a goal with no surface near it, or with
    // unusable coordinates, gives Invalid. The huge value is finite, so a check for finite numbers
    // alone would let it through.
    const Case cases[] = {
        {"island past the wall", kIslandPoint, NavPathStatus::Partial},
        {"far from any surface", {50, 0, 50}, NavPathStatus::Invalid},
        {"infinite coordinate", {kInf, 0, 0}, NavPathStatus::Invalid},
        {"not a number", {0, kNaN, 0}, NavPathStatus::Invalid},
        {"huge coordinate", {3e30f, 0, 0}, NavPathStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavPath path = mesh().calculatePath({-3, 0, -3}, c.to);
        EXPECT_EQ(path.status, c.status);
        // Invalid comes with no corners, so callers must check before reading front() or back().
        if (c.status == NavPathStatus::Invalid) {
            EXPECT_TRUE(path.corners.empty());
        } else {
            ASSERT_FALSE(path.corners.empty());
            // It ends at the room's side nearest the island, inside the walls.
            EXPECT_LT(path.corners.back().x, 5.0f);
            EXPECT_GT(path.corners.back().x, 4.0f);
        }
    }
    // A default-constructed mesh can be queried and answers Invalid.
    EXPECT_EQ(NavMesh().calculatePath({0, 0, 0}, {1, 0, 0}).status, NavPathStatus::Invalid);
}

TEST_F(RoomMesh, SamplePositionFindsTheNearestPointWithinTheRadius) {
    struct Case {
        const char* name;
        Vec3 point;
        float radius;
        std::optional<Vec3> expected;
        float tolerance;
    };
    // The radius is measured in three dimensions, so height uses it up: a point 1 m above the
    // floor is missed at 0.8 and found at 1.5. From z = 0.2 inside the pillar the nearest surface
    // is near z = 0.9, some 0.7 m away, so 0.5 misses and 1.5 finds it.
    const Case cases[] = {
        {"on the floor", {1, 0, 1}, 0.1f, Vec3{1, 0, 1}, 0.02f},
        {"a metre above the floor", {1, 1, 1}, 1.5f, Vec3{1, 0, 1}, 0.02f},
        {"a metre above, radius too small", {1, 1, 1}, 0.8f, std::nullopt, 0},
        {"inside the pillar", {0, 0, 0.2f}, 0.5f, std::nullopt, 0},
        {"inside the pillar, wider radius", {0, 0, 0.2f}, 1.5f, Vec3{0, 0, 0.9f}, 0.12f},
        // Beyond the wall, 7.5 m from the surface's edge (the wall's 0.2 m plus the agent's 0.4 m).
        {"7.5 m away, radius 7", {0, 0, 12.1f}, 7.0f, std::nullopt, 0},
        {"7.5 m away, radius 8", {0, 0, 12.1f}, 8.0f, Vec3{0, 0, 4.6f}, 0.12f},
        {"on the island", kIslandPoint, 0.1f, kIslandPoint, 0.02f},
        {"negative radius", {1, 0, 1}, -1.0f, std::nullopt, 0},
        {"not a number", {kNaN, 0, 1}, 5.0f, std::nullopt, 0},
        {"infinite radius", {1, 0.5f, 1}, kInf, Vec3{1, 0, 1}, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavHit hit = mesh().samplePosition(c.point, c.radius);
        ASSERT_EQ(hit.found, c.expected.has_value());
        // The assertion above makes both sides agree, so past this line the expected point is
        // present and can be dereferenced.
        if (!hit.found) continue;
        EXPECT_LT(distance(hit.position, *c.expected), c.tolerance)
            << hit.position.x << ", " << hit.position.y << ", " << hit.position.z;
        EXPECT_NEAR(hit.distance, distance(hit.position, c.point), 1e-4f);
        EXPECT_LE(hit.distance, c.radius);
        // A sampled point has to count as on the mesh itself, so that it can be fed to the other
        // queries.
        EXPECT_TRUE(mesh().isOnMesh(hit.position));
    }
}

TEST_F(RoomMesh, IsOnMesh) {
    struct Case {
        const char* name;
        Vec3 point;
        bool on;
    };
    // Height has some tolerance: 0.2 m above the floor still counts and 1 m does not. The wall at
    // x = 5 less the 0.4 m radius ends the surface near 4.6, so 4.8 is off it although it is over
    // the floor.
    const Case cases[] = {
        {"floor", {2, 0, -2}, true},
        {"just above the floor", {2, 0.2f, -2}, true},
        {"a metre above the floor", {2, 1, -2}, false},
        {"inside the pillar", {0, 0, 0}, false},
        {"within the agent's radius of a wall", {4.8f, 0, 0}, false},
        {"outside the room", {6.5f, 0, 0}, false},
        {"island", kIslandPoint, true},
        {"infinite", {kInf, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mesh().isOnMesh(c.point), c.on) << c.name;
}

TEST_F(RoomMesh, RaycastStopsAtTheFirstBoundary) {
    const NavRayHit blocked = mesh().raycast({-3, 0, 0}, {3, 0, 0});
    EXPECT_TRUE(blocked.hit);
    // The pillar's face at -0.5 less the 0.4 m radius puts the boundary at -0.9, which is 2.1 m
    // from the start. The normal points back toward where the ray came from.
    EXPECT_NEAR(blocked.position.x, -0.9f, 0.12f);
    EXPECT_NEAR(blocked.position.z, 0.0f, 0.01f);
    EXPECT_NEAR(blocked.normal.x, -1.0f, 0.05f);
    EXPECT_NEAR(blocked.distance, 2.1f, 0.12f);

    const NavRayHit clear = mesh().raycast({-3, 0, -3}, {3, 0, -3});
    EXPECT_FALSE(clear.hit);
    EXPECT_LT(distance(clear.position, {3, 0, -3}), 0.02f);
    EXPECT_NEAR(clear.distance, 6.0f, 0.02f);

    // A ray that starts off the mesh also reports no hit, so a missing hit proves a clear line
    // only if the start is on the surface.
    EXPECT_FALSE(mesh().raycast({50, 0, 50}, {3, 0, -3}).hit);
}

TEST_F(RoomMesh, MoveAlongSurfaceSlidesButNeverLeaves) {
    struct Case {
        const char* name;
        Vec3 from, to;
        Vec3 expected;
        float tolerance;
    };
    // A blocked move keeps the part that runs along the wall: from (4, 0) to (6, 1), x stops near
    // 4.6 while z still reaches 1. A head-on move simply stops at the boundary.
    const Case cases[] = {
        {"free", {-3, 0, -3}, {-1, 0, -2}, {-1, 0, -2}, 0.01f},
        {"into the pillar", {-3, 0, 0}, {0, 0, 0}, {-0.9f, 0, 0}, 0.12f},
        {"through the wall", {4, 0, 0}, {8, 0, 0}, {4.6f, 0, 0}, 0.12f},
        {"slantwise into the wall", {4, 0, 0}, {6, 0, 1}, {4.6f, 0, 1}, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavHit moved = mesh().moveAlongSurface(c.from, c.to);
        ASSERT_TRUE(moved.found);
        EXPECT_LT(distance(moved.position, c.expected), c.tolerance)
            << moved.position.x << ", " << moved.position.y << ", " << moved.position.z;
        EXPECT_TRUE(mesh().isOnMesh(moved.position));
    }
    // Sliding needs a start on the surface and a finite target; otherwise nothing is found.
    EXPECT_FALSE(mesh().moveAlongSurface({50, 0, 50}, {0, 0, 0}).found);
    EXPECT_FALSE(mesh().moveAlongSurface({0, 0, -3}, {kNaN, 0, 0}).found);
}

TEST(NavClimb, StepsAndSlopesWithinTheLimitsAreWalkableAndOthersAreNot) {
    struct Case {
        const char* name;
        NavBuildInput input;
        float platformStart;
        bool walkable;
    };
    // The settings allow a climb of 0.4 m and a slope of 45 degrees, so steps of 0.2 and 0.3 and
    // the 30 degree ramp pass, while 0.6 and 60 degrees fail.
    const Case cases[] = {
        {"steps of 0.2 m", test::stairs(0.2f), test::stairsPlatformStartX(0.2f), true},
        {"steps of 0.3 m", test::stairs(0.3f), test::stairsPlatformStartX(0.3f), true},
        {"steps of 0.6 m", test::stairs(0.6f), test::stairsPlatformStartX(0.6f), false},
        {"ramp of 30 degrees", test::ramp(30.0f), test::rampPlatformStartX(30.0f), true},
        {"ramp of 60 degrees", test::ramp(60.0f), test::rampPlatformStartX(60.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavMeshResult r = buildNavMesh(c.input, test::navSettings());
        ASSERT_TRUE(r.ok()) << r.error;
        const Vec3 top{c.platformStart + test::kPlatformDepth * 0.5f, test::kPlatformHeight, 0};
        // The platform itself is walkable either way; only the way up differs.
        ASSERT_TRUE(r.mesh.isOnMesh(top));
        const NavPath path = r.mesh.calculatePath({-4, 0, 0}, top);
        // Comparing the two booleans checks both directions: walkable scenes must give a complete
        // path and the others must not.
        EXPECT_EQ(path.status == NavPathStatus::Complete, c.walkable);
        if (c.walkable) {
            // Heights on the mesh come in whole voxels: up to two above the true surface.
            EXPECT_NEAR(path.corners.back().y, test::kPlatformHeight, 0.1f);
        } else {
            // A way up that is too steep still gives a partial path, which must end clearly below
            // the platform.
            ASSERT_FALSE(path.corners.empty());
            EXPECT_LT(path.corners.back().y, test::kPlatformHeight - 0.3f);
        }
    }
}

// The file's layout, as the baker and the game both rely on it.
constexpr std::size_t kFileHeader = 20;
// The checksum takes the last 8 bytes of the 20-byte file header, offsets 12 to 19.
constexpr std::size_t kChecksumAt = 12;
// Fields of the mesh header that follows: counts of vertices and links, the agent's radius.
constexpr std::size_t kVertCountAt = kFileHeader + 7 * 4;
// Header fields are 4 bytes wide, so field 8 lies at 20 + 32 = 52 and the radius, field 16, at 84.
constexpr std::size_t kLinkCountAt = kFileHeader + 8 * 4;
constexpr std::size_t kRadiusAt = kFileHeader + 16 * 4;
constexpr std::size_t kMeshHeaderSize = 100;

// Recomputes the 64-bit FNV-1a hash over everything after the file header and stores it in place.
// Without this, any edit to the contents would be refused at the checksum and never reach the
// deeper checks. The buffer must hold at least the file header.
void resign(std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = kFileHeader; i < bytes.size(); ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    // Stored low byte first, whatever the machine's own byte order: a hash ending in 0x0102 puts
    // 0x02 at offset 12 and 0x01 at 13.
    for (int i = 0; i < 8; ++i)
        bytes[kChecksumAt + i] = static_cast<std::uint8_t>(h >> (8 * i));
}

// Copies bytes because the offset may not be aligned for T. Callers name T outright, since it sets
// how many bytes are overwritten, and must keep at + sizeof(T) within the buffer.
template <typename T>
void poke(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

std::int32_t peekInt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

TEST_F(RoomMesh, BytesRoundTripToTheSameMeshAndAnswers) {
    const std::vector<std::uint8_t> bytes = mesh().toBytes();
    const NavMeshResult loaded = NavMesh::fromBytes(bytes);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.mesh.toBytes(), bytes);
    EXPECT_EQ(loaded.mesh.polygonCount(), mesh().polygonCount());
    EXPECT_FLOAT_EQ(loaded.mesh.agentRadius(), mesh().agentRadius());
    const NavPath a = mesh().calculatePath({-3, 0, 0}, {3, 0, 0});
    const NavPath b = loaded.mesh.calculatePath({-3, 0, 0}, {3, 0, 0});
    EXPECT_EQ(a.status, b.status);
    // Corners are compared exactly: loading must restore the very same numbers, not close ones.
    EXPECT_EQ(a.corners, b.corners);
    // An empty mesh writes no bytes, and fromBytes refuses empty input as too short, so an empty
    // mesh does not survive a round trip.
    EXPECT_TRUE(NavMesh().toBytes().empty());
}

TEST_F(RoomMesh, DamagedBytesAreRejected) {
    const std::vector<std::uint8_t> good = mesh().toBytes();
    // Ensures both headers are present, so the fixed offsets poked below stay inside the buffer.
    ASSERT_GT(good.size(), kFileHeader + kMeshHeaderSize);
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* error;
    };
    // The cases run from the outside in: length, magic, version, stated size and checksum, then
    // the counts, sizes and polygons behind them. Those that target the inner checks sign the
    // bytes again; the flipped bit does not, so it stops at the checksum.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "too short"},
        {"cut in the header", [](auto& b) { b.resize(10); }, "too short"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "not a navigation mesh"},
        {"later version", [](auto& b) { b[4] = 2; }, "version 2"},
        {"cut short", [](auto& b) { b.pop_back(); }, "header says"},
        {"extra byte", [](auto& b) { b.push_back(0); }, "header says"},
        {"flipped bit", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "checksum"},
        {"too few vertices for the polygons, re-signed",
         [](auto& b) {
             poke<std::int32_t>(b, kVertCountAt, 2);
             resign(b);
         },
         "inconsistent counts"},
        {"no room for links, re-signed",
         [](auto& b) {
             poke<std::int32_t>(b, kLinkCountAt, 0);
             resign(b);
         },
         "inconsistent counts"},
        {"one link more than stored, re-signed",
         [](auto& b) {
             // One extra link leaves the counts plausible, but the size they add up to no longer
             // matches the bytes present.
             poke<std::int32_t>(b, kLinkCountAt, peekInt(b, kLinkCountAt) + 1);
             resign(b);
         },
         "bytes where its header calls for"},
        {"radius not a number, re-signed",
         [](auto& b) {
             poke<float>(b, kRadiusAt, kNaN);
             resign(b);
         },
         "bad bounds or agent sizes"},
        {"polygon corner past the vertices, re-signed",
         [](auto& b) {
             // Polygons follow the vertices, which take 12 bytes each: with 100 vertices they
             // start at 20 + 100 + 1200 = 1320.
             const std::size_t polys = kFileHeader + kMeshHeaderSize + 12 * peekInt(b, kVertCountAt);
             poke<std::uint16_t>(b, polys + 4, 0xfff0);
             resign(b);
         },
         "broken polygon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        const NavMeshResult r = NavMesh::fromBytes(bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(r.mesh.empty());
    }
    // Any single damaged byte is caught.
    for (std::size_t i = 0; i < good.size(); i += 7) {
        // Steps of 7 visit offsets 0, 7, 14, 21 and so on, sampling both headers and the data.
        // Offset 14 lies in the stored checksum, so damage there has to be noticed too.
        std::vector<std::uint8_t> bytes = good;
        bytes[i] ^= 0x01;
        EXPECT_FALSE(NavMesh::fromBytes(bytes).ok()) << "byte " << i;
    }
}

} // namespace
} // namespace qf
