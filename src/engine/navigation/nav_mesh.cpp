/*
 * Wraps a single-tile Detour mesh so that the engine can load, save, copy and query it with its
 * own types. Tile bytes pass through one function that checks them, gives Detour its own copy and
 * keeps the original for saving and copying. Queries first reject an empty mesh or unusable
 * points; paths, rays and slides then snap their starting point to a nearby polygon, while the two
 * point tests collect polygons through small visitor classes. Whenever the surface is replaced or
 * moved away, a revision counter goes up.
 */
#include "engine/navigation/nav_mesh.hpp"

#include "engine/navigation/nav_mesh_internal.hpp"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <array>
#include <cfloat>
#include <cstring>
#include <limits>

namespace qf {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'Q', 'F', 'N', 'M'};
constexpr std::uint32_t kFormatVersion = 1;
// Magic, format version, payload size and checksum: 20 bytes, with the tile directly after them.
constexpr std::size_t kFileHeaderSize = 4 + 4 + 4 + 8;
constexpr int kMaxSearchNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Counts above this cannot come from one grid and would overflow the size sums below.
constexpr int kMaxCount = 1 << 24;

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Low byte first whatever the machine's byte order: 1 is written as 01 00 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t getLe(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

// Rounds up to a multiple of four, as Detour pads tile sections: 5 gives 8 and 8 stays 8.
std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

bool finite(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

void toFloats(Vec3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vec3 fromFloats(const float* v) {
    return {v[0], v[1], v[2]};
}

bool usable(Vec3 v) {
    return navUsable(v);
}

template <typename T>
T readAt(const std::uint8_t* base, std::size_t offset) {
    // Copying avoids reading through a pointer that may not be aligned for T. T must be trivially
    // copyable, and the caller must already know that `offset + sizeof(T)` lies inside the buffer.
    T value;
    std::memcpy(&value, base + offset, sizeof(T));
    return value;
}

// Detour trusts every index in a tile; a damaged one would read out of bounds, so each is checked.
bool validateTile(std::span<const std::uint8_t> data, std::string& error) {
    // The checks build on each other: the header must fit before it is read, its counts must be in
    // range before section offsets are summed, and the total must match before any section is
    // read.
    if (data.size() < sizeof(dtMeshHeader)) {
        error = "navigation mesh data is shorter than its header";
        return false;
    }
    const auto h = readAt<dtMeshHeader>(data.data(), 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        error = "navigation mesh data has an unknown tile format";
        return false;
    }
    auto countOk = [](int n) { return n >= 0 && n < kMaxCount; };
    // Vertex indices in a polygon are 16 bits wide, hence the limit on vertCount. Off-mesh
    // connections must be absent because the layout below has no section for them, and a zero tile
    // position matches the one-tile grid that fromTile sets up. A binary tree over n polygons
    // needs at most 2n - 1 nodes, which the bvNodeCount limit allows.
    if (!countOk(h.polyCount) || !countOk(h.vertCount) || !countOk(h.maxLinkCount) ||
        !countOk(h.detailMeshCount) || !countOk(h.detailVertCount) || !countOk(h.detailTriCount) ||
        !countOk(h.bvNodeCount) || h.polyCount == 0 || h.maxLinkCount == 0 || h.vertCount < 3 ||
        h.vertCount >= 0xffff || h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount ||
        h.bvNodeCount > 2 * h.polyCount || h.x != 0 || h.y != 0 || h.layer != 0) {
        error = "navigation mesh data has inconsistent counts";
        return false;
    }
    const float scalars[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor};
    // Width and depth must be positive because fromTile uses them as the tile size, but equal
    // heights pass, since a surface can be flat.
    if (!finite(scalars, 4) || !finite(h.bmin, 3) || !finite(h.bmax, 3) || h.walkableHeight < 0 ||
        h.walkableRadius < 0 || h.walkableClimb < 0 || h.bvQuantFactor <= 0 || !(h.bmin[0] < h.bmax[0]) ||
        h.bmin[1] > h.bmax[1] || !(h.bmin[2] < h.bmax[2]) || !usable(fromFloats(h.bmin)) ||
        !usable(fromFloats(h.bmax))) {
        error = "navigation mesh data has bad bounds or agent sizes";
        return false;
    }

    const std::size_t nPoly = static_cast<std::size_t>(h.polyCount);
    // These offsets follow the order in which Detour lays out a tile, each section padded to four
    // bytes. The sum has to equal the buffer size exactly, so the section reads below stay inside
    // it.
    const std::size_t offVerts = align4(sizeof(dtMeshHeader));
    const std::size_t offPolys = offVerts + align4(sizeof(float) * 3 * h.vertCount);
    const std::size_t offLinks = offPolys + align4(sizeof(dtPoly) * nPoly);
    const std::size_t offDetailMeshes = offLinks + align4(sizeof(dtLink) * h.maxLinkCount);
    const std::size_t offDetailVerts = offDetailMeshes + align4(sizeof(dtPolyDetail) * h.detailMeshCount);
    const std::size_t offDetailTris = offDetailVerts + align4(sizeof(float) * 3 * h.detailVertCount);
    const std::size_t offBv = offDetailTris + align4(4 * static_cast<std::size_t>(h.detailTriCount));
    const std::size_t end = offBv + align4(sizeof(dtBVNode) * h.bvNodeCount);
    if (end != data.size()) {
        error =
            fmt::format("navigation mesh data is {} bytes where its header calls for {}", data.size(), end);
        return false;
    }

    const std::uint8_t* base = data.data();
    for (int i = 0; i < 3 * h.vertCount; ++i) {
        if (!std::isfinite(readAt<float>(base, offVerts + sizeof(float) * i))) {
            error = "navigation mesh data has a vertex that is not a number";
            return false;
        }
    }
    for (int i = 0; i < 3 * h.detailVertCount; ++i) {
        if (!std::isfinite(readAt<float>(base, offDetailVerts + sizeof(float) * i))) {
            error = "navigation mesh data has a detail vertex that is not a number";
            return false;
        }
    }
    for (std::size_t i = 0; i < nPoly; ++i) {
        const auto poly = readAt<dtPoly>(base, offPolys + sizeof(dtPoly) * i);
        const auto detail = readAt<dtPolyDetail>(base, offDetailMeshes + sizeof(dtPolyDetail) * i);
        // The ranges are summed in 64 bits so that a large base plus a count cannot wrap to a
        // small number. Bounding poly.vertCount here also keeps the loop below within the
        // fixed-size verts and neis arrays.
        bool ok = poly.getType() == DT_POLYTYPE_GROUND && poly.vertCount >= 3 &&
                  poly.vertCount <= DT_VERTS_PER_POLYGON &&
                  std::uint64_t{detail.vertBase} + detail.vertCount <= std::uint64_t(h.detailVertCount) &&
                  std::uint64_t{detail.triBase} + detail.triCount <= std::uint64_t(h.detailTriCount);
        for (int j = 0; ok && j < poly.vertCount; ++j) {
            // Without DT_EXT_LINK, 0 means a border and other values are a neighbour's index plus
            // one, so with 10 polygons 10 is accepted and 11 is not. With the flag, the low byte
            // is a side number from 0 to 7.
            const unsigned nei = poly.neis[j];
            ok = poly.verts[j] < h.vertCount &&
                 ((nei & DT_EXT_LINK) ? (nei & 0xff) < 8 : nei <= static_cast<unsigned>(h.polyCount));
        }
        for (int t = 0; ok && t < detail.triCount; ++t) {
            const std::size_t at = offDetailTris + 4 * (std::size_t{detail.triBase} + t);
            // Indices below poly.vertCount name the polygon's own vertices and the rest name
            // detail vertices; with 4 and 2 of them, 0 to 5 are valid.
            for (int k = 0; ok && k < 3; ++k)
                ok = base[at + k] < poly.vertCount + detail.vertCount;
        }
        if (!ok) {
            error = fmt::format("navigation mesh data has a broken polygon ({})", i);
            return false;
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto node = readAt<dtBVNode>(base, offBv + sizeof(dtBVNode) * i);
        // A leaf holds a polygon index; an inner node holds the negative distance to the node
        // after its subtree. At i = 3 a value of -4 leads to 7, which may equal bvNodeCount
        // because that ends the walk. The lower bound keeps the subtraction from overflowing.
        const bool ok =
            node.i >= 0 ? node.i < h.polyCount : node.i > -kMaxCount && i - node.i <= h.bvNodeCount;
        if (!ok) {
            error = "navigation mesh data has a broken search tree";
            return false;
        }
    }
    return true;
}

// Finds, over every polygon touching a box, the surface point nearest the box's centre.
class NearestPoint : public dtPolyQuery {
public:
    NearestPoint(const dtNavMeshQuery& query, const float* centre)
        : query_(query) {
        std::memcpy(centre_, centre, sizeof(centre_));
    }
    // Detour hands over polygons in batches, so the best result stays in members between calls.
    // The strict comparison keeps the first of equally near points.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float p[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], centre_, p, nullptr))) continue;
            const float d2 = dtVdistSqr(p, centre_);
            if (d2 < bestDistance2) {
                bestDistance2 = d2;
                bestRef = refs[i];
                std::memcpy(best, p, sizeof(best));
            }
        }
    }

    dtPolyRef bestRef = 0;
    float best[3] = {0, 0, 0};
    float bestDistance2 = FLT_MAX;

private:
    const dtNavMeshQuery& query_;
    float centre_[3];
};

// Finds whether any polygon near a point lies under or over it within a vertical tolerance.
class OverSurface : public dtPolyQuery {
public:
    OverSurface(const dtNavMeshQuery& query, const float* point, float tolerance)
        : query_(query)
        , tolerance_(tolerance) {
        std::memcpy(point_, point, sizeof(point_));
    }
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        // Points that slid along a boundary sit on its edge, give or take rounding.
        constexpr float kHorizontalSlack = 1e-3f;
        for (int i = 0; i < count && !found; ++i) {
            float p[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], point_, p, nullptr))) continue;
            // closestPointOnPoly keeps x and z for a point over the polygon and otherwise moves to
            // its edge, so a near-zero horizontal distance means the point is above, below or on
            // it.
            found = dtVdist2DSqr(p, point_) <= kHorizontalSlack * kHorizontalSlack &&
                    std::abs(p[1] - point_[1]) <= tolerance_;
        }
    }
    bool found = false;

private:
    const dtNavMeshQuery& query_;
    float point_[3];
    float tolerance_;
};

// Detour visits every grid tile a query box touches, so boxes are first cut to the mesh's bounds.
bool clampToBounds(const NavMeshAccess::Impl& m, const float* centre, const float* halfExtents,
                   float* outCentre, float* outHalfExtents) {
    const float bmin[3] = {m.boundsMin.x, m.boundsMin.y, m.boundsMin.z};
    const float bmax[3] = {m.boundsMax.x, m.boundsMax.y, m.boundsMax.z};
    // Intersects the box with the bounds on each axis. Centre 0 with half extent 5 against bounds
    // -2 to 3 gives centre 0.5 and half extent 2.5. With no overlap it returns false and the
    // outputs must not be used; lo equal to hi is allowed, as on a flat mesh.
    for (int i = 0; i < 3; ++i) {
        const float lo = std::max(centre[i] - halfExtents[i], bmin[i]);
        const float hi = std::min(centre[i] + halfExtents[i], bmax[i]);
        if (lo > hi) return false;
        outCentre[i] = 0.5f * (lo + hi);
        outHalfExtents[i] = 0.5f * (hi - lo);
    }
    return true;
}

} // namespace

// The query points into the mesh, so it goes first. An Impl left half built by a failed fromTile
// is destroyed here too; Detour's free functions accept null.
NavMesh::Impl::~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    delete filter;
}

void NavMesh::Impl::endpointExtents(float out[3]) const {
    // These are half extents of the box in which a point is snapped to the surface: a radius of
    // 0.4 gives 0.8 to each side, while 0.1 gives the minimum of 0.5.
    out[0] = out[2] = std::max(2.0f * agentRadius, 0.5f);
    out[1] = std::max(agentHeight, 0.5f);
}

// `out` is touched only after every step has succeeded, so a failure leaves its old surface and
// revision as they were.
bool NavMeshAccess::fromTile(std::vector<std::uint8_t> tile, NavMesh& out, std::string& error) {
    if (!validateTile(tile, error)) return false;
    const auto header = readAt<dtMeshHeader>(tile.data(), 0);

    auto impl = std::make_unique<NavMesh::Impl>();
    // Detour writes its links into the buffer it is given, so it gets its own copy and `tile`
    // stays as built.
    auto* owned = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!owned) {
        error = "out of memory for the navigation mesh";
        return false;
    }
    std::memcpy(owned, tile.data(), tile.size());
    dtNavMeshParams params{};
    std::memcpy(params.orig, header.bmin, sizeof(params.orig));
    params.tileWidth = header.bmax[0] - header.bmin[0];
    params.tileHeight = header.bmax[2] - header.bmin[2];
    params.maxTiles = 1;
    params.maxPolys = header.polyCount;
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params)) ||
        dtStatusFailed(
            impl->mesh->addTile(owned, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        // Only a tile that was added is freed with the mesh.
        dtFree(owned);
        error = "navigation mesh could not be set up from its data";
        return false;
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kMaxSearchNodes))) {
        error = "navigation mesh query could not be set up";
        return false;
    }
    impl->filter = new dtQueryFilter();
    impl->filter->setIncludeFlags(kNavWalkFlag);
    impl->filter->setExcludeFlags(0);
    impl->agentRadius = header.walkableRadius;
    impl->agentHeight = header.walkableHeight;
    impl->agentClimb = header.walkableClimb;
    impl->boundsMin = fromFloats(header.bmin);
    impl->boundsMax = fromFloats(header.bmax);
    impl->polygonCount = header.polyCount;
    // Kept for toBytes and for copying into another mesh.
    impl->tile = std::move(tile);
    out.impl_ = std::move(impl);
    ++out.revision_;
    return true;
}

float NavPath::length() const {
    float sum = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        sum += distance(corners[i - 1], corners[i]);
    return sum;
}

void NavPath::clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

NavMesh::NavMesh(const NavMesh& other) {
    *this = other;
}

// A copy builds its own Detour mesh and query from the saved tile, sharing neither with the
// source. If that fails, this mesh ends up empty instead of keeping its previous surface.
NavMesh& NavMesh::operator=(const NavMesh& other) {
    if (this == &other) return *this;
    if (!other.impl_) {
        impl_.reset();
        ++revision_;
        return *this;
    }
    std::string error;
    // The tile was validated when `other` was made, so this cannot fail short of memory.
    if (!NavMeshAccess::fromTile(other.impl_->tile, *this, error)) {
        log::error("copying a navigation mesh failed: {}", error);
        impl_.reset();
        ++revision_;
    }
    return *this;
}

NavMesh::NavMesh(NavMesh&& other) noexcept
    : impl_(std::move(other.impl_)) {
    ++other.revision_;
}

NavMesh& NavMesh::operator=(NavMesh&& other) noexcept {
    if (this == &other) return *this;
    impl_ = std::move(other.impl_);
    ++revision_;
    ++other.revision_;
    return *this;
}

NavMeshResult NavMesh::fromBytes(std::span<const std::uint8_t> bytes) {
    NavMeshResult result;
    if (bytes.size() < kFileHeaderSize) {
        result.error = "navigation mesh file is too short";
        return result;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        result.error = "not a navigation mesh file";
        return result;
    }
    const auto version = static_cast<std::uint32_t>(getLe(bytes.data() + 4, 4));
    if (version != kFormatVersion) {
        result.error =
            fmt::format("navigation mesh file has version {}, expected {}", version, kFormatVersion);
        return result;
    }
    const auto size = getLe(bytes.data() + 8, 4);
    const auto payload = bytes.subspan(kFileHeaderSize);
    if (size != payload.size()) {
        result.error = fmt::format("navigation mesh file holds {} bytes of data, its header says {}",
                                   payload.size(), size);
        return result;
    }
    if (getLe(bytes.data() + 12, 8) != fnv1a(payload)) {
        result.error = "navigation mesh file is damaged (checksum mismatch)";
        return result;
    }
    std::vector<std::uint8_t> tile(payload.begin(), payload.end());
    if (!NavMeshAccess::fromTile(std::move(tile), result.mesh, result.error) && result.error.empty())
        result.error = "navigation mesh file could not be read";
    return result;
}

// The counterpart of fromBytes: a 100-byte tile becomes 120 bytes. An empty mesh gives no bytes,
// which fromBytes refuses as too short.
std::vector<std::uint8_t> NavMesh::toBytes() const {
    std::vector<std::uint8_t> out;
    if (!impl_) return out;
    out.reserve(kFileHeaderSize + impl_->tile.size());
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    putU32(out, kFormatVersion);
    putU32(out, static_cast<std::uint32_t>(impl_->tile.size()));
    putU64(out, fnv1a(impl_->tile));
    out.insert(out.end(), impl_->tile.begin(), impl_->tile.end());
    return out;
}

bool NavMesh::empty() const {
    return !impl_;
}
int NavMesh::polygonCount() const {
    return impl_ ? impl_->polygonCount : 0;
}
float NavMesh::agentRadius() const {
    return impl_ ? impl_->agentRadius : 0.0f;
}
float NavMesh::agentHeight() const {
    return impl_ ? impl_->agentHeight : 0.0f;
}
float NavMesh::agentMaxClimb() const {
    return impl_ ? impl_->agentClimb : 0.0f;
}
Vec3 NavMesh::boundsMin() const {
    return impl_ ? impl_->boundsMin : Vec3{0.0f};
}
Vec3 NavMesh::boundsMax() const {
    return impl_ ? impl_->boundsMax : Vec3{0.0f};
}

NavPath NavMesh::calculatePath(Vec3 from, Vec3 to) const {
    NavPath path;
    calculatePath(from, to, path);
    return path;
}

// True only for a complete path. A partial one also returns false but leaves its corners and
// status in `out`, so callers must look at the status; other failures leave `out` cleared and
// Invalid.
bool NavMesh::calculatePath(Vec3 from, Vec3 to, NavPath& out) const {
    out.clear();
    if (!impl_ || !usable(from) || !usable(to)) return false;
    dtNavMeshQuery& q = *impl_->query;
    float ext[3], a[3], b[3], start[3], end[3];
    impl_->endpointExtents(ext);
    toFloats(from, a);
    toFloats(to, b);
    dtPolyRef startRef = 0, endRef = 0;
    q.findNearestPoly(a, ext, impl_->filter, &startRef, start);
    q.findNearestPoly(b, ext, impl_->filter, &endRef, end);
    if (!startRef || !endRef) return false;

    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        q.findPath(startRef, endRef, start, end, impl_->filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // The second test also catches a route cut off by kMaxPathPolys, whose last polygon is not the
    // goal's.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    // Moves the end onto the last polygon reached, so that the corners finish there.
    if (partial) q.closestPointOnPoly(polys[count - 1], end, end, nullptr);

    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(q.findStraightPath(start, end, polys, count, corners, nullptr, nullptr, &cornerCount,
                                          kMaxCorners)) ||
        cornerCount == 0)
        return false;
    out.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        out.corners.push_back(fromFloats(corners + 3 * i));
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return !partial;
}

NavHit NavMesh::samplePosition(Vec3 point, float maxDistance) const {
    NavHit hit;
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!impl_ || !usable(point) || !(maxDistance >= 0.0f)) return hit;
    float centre[3];
    toFloats(point, centre);
    const float reach = std::min(maxDistance, kNavFar);
    const float ext[3] = {reach, reach, reach};
    float boxCentre[3], boxExt[3];
    if (!clampToBounds(*impl_, centre, ext, boxCentre, boxExt)) return hit;
    // Distances are measured from the original point, not from the centre of the clipped box.
    NearestPoint nearest(*impl_->query, centre);
    impl_->query->queryPolygons(boxCentre, boxExt, impl_->filter, &nearest);
    // The box reaches further at its corners than the distance asked for: with a limit of 2, a
    // point off by 1.5 in both x and z is 2.12 away and is dropped.
    if (!nearest.bestRef || nearest.bestDistance2 > maxDistance * maxDistance) return hit;
    hit.found = true;
    hit.position = fromFloats(nearest.best);
    hit.distance = std::sqrt(nearest.bestDistance2);
    return hit;
}

bool NavMesh::isOnMesh(Vec3 point, float verticalTolerance) const {
    if (!impl_ || !usable(point) || !(verticalTolerance >= 0.0f)) return false;
    float p[3];
    toFloats(point, p);
    const float ext[3] = {0.01f, std::min(verticalTolerance, kNavFar), 0.01f};
    float boxCentre[3], boxExt[3];
    if (!clampToBounds(*impl_, p, ext, boxCentre, boxExt)) return false;
    OverSurface over(*impl_->query, p, verticalTolerance);
    impl_->query->queryPolygons(boxCentre, boxExt, impl_->filter, &over);
    return over.found;
}

NavRayHit NavMesh::raycast(Vec3 from, Vec3 to) const {
    NavRayHit result;
    if (!impl_ || !usable(from) || !usable(to)) return result;
    dtNavMeshQuery& q = *impl_->query;
    float ext[3], a[3], b[3], start[3];
    impl_->endpointExtents(ext);
    toFloats(from, a);
    toFloats(to, b);
    dtPolyRef startRef = 0;
    q.findNearestPoly(a, ext, impl_->filter, &startRef, start);
    if (!startRef) return result;
    // Detour casts in the horizontal plane, so the target is put at the start's height and the
    // surface height is looked up at the end.
    b[1] = start[1];
    float t = 0.0f, normal[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(
            q.raycast(startRef, start, b, impl_->filter, &t, normal, polys, &count, kMaxPathPolys)))
        return result;
    // Detour reports a huge t when the ray gets to its end freely, so t up to 1 means a boundary
    // was met at that fraction: 0.25 of a 10 m ray stops at 2.5 m.
    result.hit = t <= 1.0f;
    const float s = result.hit ? t : 1.0f;
    float at[3];
    dtVlerp(at, start, b, s);
    if (count > 0) {
        float h = at[1];
        if (dtStatusSucceed(q.getPolyHeight(polys[count - 1], at, &h))) at[1] = h;
    }
    result.position = fromFloats(at);
    result.normal = result.hit ? fromFloats(normal) : Vec3{0.0f};
    // Measured from the snapped start, not from `from`.
    result.distance = dtVdist(start, at);
    return result;
}

NavHit NavMesh::moveAlongSurface(Vec3 from, Vec3 to) const {
    NavHit result;
    if (!impl_ || !usable(from) || !usable(to)) return result;
    dtNavMeshQuery& q = *impl_->query;
    float ext[3], a[3], b[3], start[3], end[3];
    impl_->endpointExtents(ext);
    toFloats(from, a);
    toFloats(to, b);
    dtPolyRef startRef = 0;
    q.findNearestPoly(a, ext, impl_->filter, &startRef, start);
    if (!startRef) return result;
    dtPolyRef visited[64];
    int count = 0;
    // Slides along boundaries instead of stopping, so `found` below says that a surface was there,
    // not that `to` was reached.
    if (dtStatusFailed(q.moveAlongSurface(startRef, start, b, impl_->filter, end, visited, &count, 64)) ||
        count == 0)
        return result;
    float h = end[1];
    // Detour's result is not projected to the surface height, so the height is taken from the last
    // polygon visited.
    if (dtStatusSucceed(q.getPolyHeight(visited[count - 1], end, &h))) end[1] = h;
    result.found = true;
    result.position = fromFloats(end);
    // Measured from the caller's point, so it includes the snap to the surface.
    result.distance = distance(from, result.position);
    return result;
}

} // namespace qf
