/*
 * Bakes triangle soup into one Detour tile by way of Recast's voxel pipeline. Triangles are
 * gathered with world positions and clockwise faces, then settings and input are checked before
 * anything is allocated from them. The bake voxelises, filters, erodes, splits the floor into
 * regions, traces their outlines and turns those into polygons with height detail. Each stage
 * reads what the one before it left, so their order is fixed, and a failing stage returns at once
 * with its reason in the result's error. Recast's objects sit in owning pointers, so those early
 * returns free them.
 */
#include "engine/navigation/nav_mesh_builder.hpp"

#include "engine/navigation/nav_mesh_internal.hpp"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace qf {

namespace {

// One grid holds the whole level; past this the build would take too long and too much memory.
constexpr long kMaxGridCells = 4096L * 4096L;

// Keeps the last error Recast reports, so a failed step can say why.
class BuildContext : public rcContext {
public:
    // Logging has to be switched on here, because rcContext drops messages before they reach doLog
    // while it is off.
    BuildContext()
        : rcContext(true) {}
    std::string lastError;

protected:
    // The text is copied by its length, since the buffer belongs to the caller and ends with the
    // call. A later error replaces an earlier one; warnings and progress are dropped.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR) lastError.assign(message, static_cast<std::size_t>(length));
    }
};

// Recast's objects come from its own allocator, so each must go back through its matching free
// function and not through delete. That is why each type has a deleter of its own.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Returns the first setting out of range, or an empty string when all pass. The lower limits on
// the cell sizes also protect the bake, which divides by both.
std::string checkSettings(const NavBuildSettings& s) {
    struct Check {
        const char* name;
        float value;
        bool ok;
    };
    const Check checks[] = {
        {"agentRadius", s.agentRadius, s.agentRadius >= 0.0f},
        {"agentHeight", s.agentHeight, s.agentHeight > 0.0f},
        {"maxClimb", s.maxClimb, s.maxClimb >= 0.0f},
        {"maxSlope", s.maxSlope, s.maxSlope >= 0.0f && s.maxSlope < 90.0f},
        {"cellSize", s.cellSize, s.cellSize >= 0.01f},
        {"cellHeight", s.cellHeight, s.cellHeight >= 0.01f},
        {"minRegionArea", s.minRegionArea, s.minRegionArea >= 0.0f},
        {"mergeRegionArea", s.mergeRegionArea, s.mergeRegionArea >= 0.0f},
        {"maxEdgeLength", s.maxEdgeLength, s.maxEdgeLength >= 0.0f},
        {"maxEdgeError", s.maxEdgeError, s.maxEdgeError >= 0.0f},
        {"detailSampleDistance", s.detailSampleDistance, s.detailSampleDistance >= 0.0f},
        {"detailSampleMaxError", s.detailSampleMaxError, s.detailSampleMaxError >= 0.0f},
    };
    // Infinity would pass a test such as agentHeight > 0, so finiteness is tested as well.
    for (const Check& c : checks)
        if (!std::isfinite(c.value) || !c.ok)
            return fmt::format("navigation build setting {} = {} is out of range", c.name, c.value);
    return {};
}

// Returns the first problem found, or an empty string. Recast reads vertices by index without
// checking, so every index must be proven in range here.
std::string checkInput(const NavBuildInput& in) {
    if (in.indices.empty()) return "navigation build input has no triangles";
    // Comes before the area count because triangleCount rounds down: 7 indices with 2 areas would
    // otherwise look consistent.
    if (in.indices.size() % 3 != 0)
        return fmt::format("navigation build input has {} indices, not a multiple of three",
                           in.indices.size());
    if (in.areas.size() != in.triangleCount())
        return fmt::format("navigation build input has {} triangles but {} areas", in.triangleCount(),
                           in.areas.size());
    // Recast takes counts and indices as int, so both sizes must fit before the bake casts them.
    if (in.vertices.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        in.indices.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return "navigation build input is too large";
    for (std::size_t i = 0; i < in.vertices.size(); ++i)
        if (!isFinite(in.vertices[i]))
            return fmt::format("navigation build input vertex {} is not finite", i);
    for (std::size_t i = 0; i < in.indices.size(); ++i)
        if (in.indices[i] >= in.vertices.size())
            return fmt::format("navigation build input index {} ({}) is past the {} vertices", i,
                               in.indices[i], in.vertices.size());
    for (std::size_t i = 0; i < in.areas.size(); ++i)
        if (in.areas[i] != NavArea::Walkable && in.areas[i] != NavArea::NotWalkable)
            return fmt::format("navigation build input triangle {} has an unknown area", i);
    return {};
}

std::string failed(const char* step, const BuildContext& ctx) {
    if (ctx.lastError.empty()) return fmt::format("navigation build failed while {}", step);
    return fmt::format("navigation build failed while {}: {}", step, ctx.lastError);
}

} // namespace

void NavBuildInput::addTriangles(std::span<const Vec3> meshVertices,
                                 std::span<const std::uint32_t> meshIndices, const Mat4& toWorld,
                                 NavArea area) {
    // Indices of the added mesh count from its own first vertex. With 8 vertices already held, its
    // index 2 becomes 10.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (Vec3 v : meshVertices)
        vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
    // A mirror turns clockwise into anticlockwise; swapping two corners keeps the faces' sides.
    const bool mirrored = glm::determinant(Mat3(toWorld)) < 0.0f;
    // One or two indices left over at the end are ignored, which keeps areas at one entry per
    // triangle.
    for (std::size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
        indices.push_back(base + meshIndices[i]);
        indices.push_back(base + meshIndices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + meshIndices[mirrored ? i + 1 : i + 2]);
        areas.push_back(area);
    }
}

// Bits 0, 1 and 2 of a corner's number choose the positive side in x, y and z, so corner 5 is (+x,
// -y, +z). The four corners of a face therefore share one bit: 2, 3, 7 and 6 all have bit 1 set
// and form the top.
void NavBuildInput::addBox(const Mat4& toWorld, Vec3 halfExtents, NavArea area) {
    const Vec3 h = halfExtents;
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    // Each face as four corners round its edge, then wound so that it faces outward.
    const std::uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const Vec3 outward[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    std::uint32_t idx[36];
    for (int f = 0; f < 6; ++f) {
        std::uint32_t q[4] = {faces[f][0], faces[f][1], faces[f][2], faces[f][3]};
        // This is the same cross product Recast uses to tell which way a triangle faces. For the
        // top face it first points down, so the corners 2, 3, 7, 6 become 2, 6, 7, 3: swapping the
        // second and fourth reverses the loop and keeps its start.
        const Vec3 n = cross(corners[q[1]] - corners[q[0]], corners[q[2]] - corners[q[0]]);
        if (dot(n, outward[f]) < 0.0f) std::swap(q[1], q[3]);
        const std::uint32_t tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        std::copy(tri, tri + 6, idx + 6 * f);
    }
    addTriangles(corners, idx, toWorld, area);
}

NavMeshResult buildNavMesh(const NavBuildInput& input, const NavBuildSettings& s) {
    NavMeshResult result;
    // Until the tile is loaded at the end, result.mesh stays default-constructed, so a return with
    // an error before then carries an empty mesh.
    if (result.error = checkSettings(s); !result.error.empty()) return result;
    if (result.error = checkInput(input); !result.error.empty()) return result;

    std::vector<float> verts;
    verts.reserve(input.vertices.size() * 3);
    for (Vec3 v : input.vertices)
        verts.insert(verts.end(), {v.x, v.y, v.z});
    const std::vector<int> tris(input.indices.begin(), input.indices.end());
    const int nv = static_cast<int>(input.vertices.size());
    const int nt = static_cast<int>(input.triangleCount());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast wants these in whole cells, rounded against the agent: height and radius up, climb
    // down. A radius of 0.5 with cells of 0.15 is 3.33 cells and becomes 4, so the surface keeps
    // 0.6 from walls.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Areas are counted in grid cells: 0.5 square metres over 0.15 x 0.15 is 22.2, cut to 22.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // A distance of zero turns Recast's height sampling off; otherwise cells become metres, 6
    // cells of 0.15 giving 0.9.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Voxelising puts a flat surface on the top of its cell. With the grid half a cell off the
    // whole cell heights, surfaces at those heights sit mid-cell and come out exactly half a cell
    // high, which is taken off again at the end; others are then off by half a cell at most.
    const float heightShift = 0.5f * cfg.ch;
    // With a cell height of 0.05 and a lowest vertex at 0.12, the floor gives 0.10 and the grid
    // starts at 0.075. A surface at 0.15 is then 1.5 cells up, in the middle of its cell.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - heightShift;
    // Tested before rcCalcGridSize, which casts the cell counts to int and could overflow on a
    // huge level. At 0.15 per cell the limit is about 9830 metres a side.
    const double extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    if (extent / cfg.cs > 65536.0 || cfg.bmax[1] - cfg.bmin[1] > 65535.0f * cfg.ch) {
        result.error = "navigation build input is too large for its cell size";
        return result;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The limit is on the product, so a long narrow level may pass one side of 4096: 8192 x 2048
    // cells still fits.
    if (static_cast<long>(cfg.width) * cfg.height > kMaxGridCells) {
        result.error = fmt::format("navigation build grid of {} x {} cells is too large; raise cellSize",
                                   cfg.width, cfg.height);
        return result;
    }

    BuildContext ctx;
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        result.error = failed("making the voxel grid", ctx);
        return result;
    }
    // Recast only writes the triangles it finds walkable, so the rest must start out as null.
    std::vector<unsigned char> triAreas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, triAreas.data());
    // Has to follow the slope marking, which would otherwise make these triangles walkable again.
    // They are still voxelised below, and so still block the way.
    for (int i = 0; i < nt; ++i)
        if (input.areas[static_cast<std::size_t>(i)] == NavArea::NotWalkable)
            triAreas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), triAreas.data(), nt, *solid,
                              cfg.walkableClimb)) {
        result.error = failed("voxelising the triangles", ctx);
        return result;
    }
    // The first filter can add walkable spans, such as a kerb within climbing height of the floor
    // beside it, while the next two only take them away. Running it first puts its additions
    // through the ledge and headroom tests too.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        result.error = failed("compacting the voxels", ctx);
        return result;
    }
    // The compact field holds all that later stages read, so the larger voxel grid is released
    // before they allocate.
    solid.reset();
    // The short circuit keeps the order the stages need: erosion first, so that regions cover only
    // places where the agent's centre may be, then the distance field that region building grows
    // from.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        result.error = failed("finding walkable regions", ctx);
        return result;
    }
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        result.error = failed("tracing region outlines", ctx);
        return result;
    }
    // Tracing succeeds even with nothing walkable, so the empty case is caught here and gets a
    // message of its own.
    if (contours->nconts == 0) {
        result.error = "navigation build found no walkable surface";
        return result;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshFree> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        result.error = failed("making polygons", ctx);
        return result;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        result.error = failed("adding height detail", ctx);
        return result;
    }
    // Outlines can exist and still give no polygons, and Detour will not pack an empty mesh.
    if (poly->npolys == 0) {
        result.error = "navigation build found no walkable surface";
        return result;
    }
    // Polygons refer to vertices by 16-bit index with 0xffff kept for none, and Detour refuses
    // this many. Testing here lets the error say what to change.
    if (poly->nverts >= 0xffff) {
        result.error = "navigation build made too many vertices for one mesh; raise cellSize";
        return result;
    }
    // Detour never finds a polygon without flags, so every walkable one gets the walk flag.
    for (int i = 0; i < poly->npolys; ++i) {
        // The flag must be read from the area before the next line clears it. With all areas at 0,
        // Detour's filter charges every polygon the same area cost.
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;
        poly->areas[i] = 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's size in world units, so the settings go in as given and not as the
    // rounded cell counts.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    std::memcpy(params.bmin, poly->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, poly->bmax, sizeof(params.bmax));
    // Polygon vertices are whole cells counted from bmin, so moving the bounds moves them all.
    // Detail vertices are stored as world heights and have to be shifted one by one.
    params.bmin[1] -= heightShift;
    params.bmax[1] -= heightShift;
    for (int i = 0; i < detail->nverts; ++i)
        detail->verts[3 * i + 1] -= heightShift;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        result.error = "navigation build could not pack the polygons";
        return result;
    }
    // Detour allocated the block, so it is copied into a vector and returned through dtFree.
    std::vector<std::uint8_t> tile(data, data + size);
    dtFree(data);
    // ok() only looks at whether error is empty, so a failure that came without a reason must be
    // given one.
    if (!NavMeshAccess::fromTile(std::move(tile), result.mesh, result.error) && result.error.empty())
        result.error = "navigation build made a mesh that could not be loaded";
    return result;
}

} // namespace qf
