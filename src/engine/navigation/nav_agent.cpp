/*
 * Walks one agent over a Detour navigation mesh. setDestination searches a polygon route and hands
 * it to a path corridor; update then steers toward the next corner, slides along the surface and
 * derives velocity and facing from the move really made. All of this lives in Impl, where `pos` is
 * the point on the mesh and `body` the position shown to callers. Polygon references die with a
 * mesh revision, so entry points that use the corridor call sync first, and even const getters may
 * thereby drop the path.
 */
#include "engine/navigation/nav_agent.hpp"

#include "engine/navigation/nav_mesh_internal.hpp"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <cmath>

namespace qf {

namespace {

// Caps the route search; a route that needs more polygons is cut short and reported as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 64;
// Closer than this to the stopping point counts as there; it keeps braking from creeping forever.
constexpr float kArriveSlack = 1e-3f;

Vec3 flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}
Vec3 fromFloats(const float* v) {
    return {v[0], v[1], v[2]};
}

// Keeps the old setting for NaN or infinity and raises negatives to zero: -2 becomes 0.
float nonNegative(float value, float fallback) {
    return std::isfinite(value) ? std::max(value, 0.0f) : fallback;
}

} // namespace

// The agent's whole state. hasPath implies onMesh, and the corridor's first polygon is the one
// under `pos`.
struct NavAgent::Impl {
    // Not owned; the mesh must outlive the agent.
    const NavMesh* mesh;
    // The mesh revision that the corridor's polygon references belong to.
    std::uint32_t revision;
    dtPathCorridor corridor;
    bool onMesh = false;
    bool hasPath = false;
    NavPathStatus status = NavPathStatus::Invalid;
    // The corners still to walk, starting at `pos`; a cache that refreshCorners rebuilds.
    NavPath ahead;
    Vec3 pos{0.0f};
    // Equals `pos` while updatePosition is on; otherwise slides leave it where it was.
    Vec3 body{0.0f};
    Quat rot = kIdentity;
    // The speed really achieved last update, while `desired` is what steering asked for.
    Vec3 vel{0.0f};
    Vec3 desired{0.0f};

    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    bool stopped = false;
    bool updatePosition = true;
    bool updateRotation = true;
    float radius;
    float height;

    explicit Impl(const NavMesh& m)
        : mesh(&m)
        , revision(m.revision())
        , radius(m.agentRadius())
        , height(m.agentHeight()) {
        corridor.init(kMaxPathPolys);
    }

    const NavMeshAccess::Impl* meshImpl() const { return NavMeshAccess::impl(*mesh); }

    // Forgets the route but keeps the agent's place by shrinking the corridor to the polygon
    // underfoot.
    void dropPath() {
        hasPath = false;
        status = NavPathStatus::Invalid;
        ahead.clear();
        if (onMesh) corridor.reset(corridor.getFirstPoly(), corridor.getPos());
    }

    // Snaps to the nearest polygon within the mesh's search extents and comes to rest there. When
    // none is found it returns false before changing anything.
    bool placeAt(Vec3 p) {
        const NavMeshAccess::Impl* m = meshImpl();
        if (!m || !navUsable(p)) return false;
        float ext[3], at[3] = {p.x, p.y, p.z}, nearest[3];
        m->endpointExtents(ext);
        dtPolyRef ref = 0;
        m->query->findNearestPoly(at, ext, m->filter, &ref, nearest);
        if (!ref) return false;
        corridor.reset(ref, nearest);
        onMesh = true;
        pos = body = fromFloats(nearest);
        vel = desired = Vec3{0.0f};
        dropPath();
        return true;
    }

    // A replaced mesh invalidates every polygon the corridor holds.
    void sync() {
        if (mesh->revision() == revision) return;
        // Recorded before the new placement, so a failed one isn't tried again on every call; the
        // agent then stays off the mesh until the next revision or a successful warp.
        revision = mesh->revision();
        onMesh = false;
        hasPath = false;
        status = NavPathStatus::Invalid;
        ahead.clear();
        corridor.reset(0, &pos.x);
        const Vec3 keepBody = body;
        // placeAt also moves the body, which must stay put when the caller drives it.
        if (placeAt(pos) && !updatePosition) body = keepBody;
    }

    // Rebuilds `ahead` from the corridor. With a path there are at least two corners, which update
    // relies on when it reads corners[1].
    void refreshCorners() {
        ahead.corners.clear();
        ahead.status = status;
        if (!hasPath) return;
        const NavMeshAccess::Impl* m = meshImpl();
        float verts[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef refs[kMaxCorners];
        const int n = corridor.findCorners(verts, flags, refs, kMaxCorners, m->query, m->filter);
        ahead.corners.push_back(pos);
        for (int i = 0; i < n; ++i)
            ahead.corners.push_back(fromFloats(verts + 3 * i));
        // Detour leaves out corners very close to the agent, so near the goal it can return none;
        // the target then stands in.
        if (n == 0) ahead.corners.push_back(fromFloats(corridor.getTarget()));
    }

    // Moves along the surface toward a point. Walls deflect or stop the move, so `pos` may end
    // short of the target, with its height taken from the corridor.
    bool slideTo(Vec3 target) {
        const NavMeshAccess::Impl* m = meshImpl();
        if (!navUsable(target)) return false;
        const float at[3] = {target.x, target.y, target.z};
        corridor.movePosition(at, m->query, m->filter);
        // Without a path the corridor only tracks the polygon underfoot.
        if (!hasPath) corridor.reset(corridor.getFirstPoly(), corridor.getPos());
        pos = fromFloats(corridor.getPos());
        if (updatePosition) body = pos;
        if (hasPath) refreshCorners();
        return true;
    }

    void turnToward(Vec3 direction, float dt) {
        const Vec3 d = normalizeOrZero(flat(direction));
        // The normalized vector has length 1 or 0, so this catches a direction with no horizontal
        // part and keeps the facing.
        if (length(d) < 0.5f) return;
        const Quat target = lookRotation(d);
        const float angle = angleBetween(rot, target);
        const float step = angularSpeed * dt;
        // Turns by a share of the remaining angle: 120 per second over 0.1 s allows 12, a quarter
        // of a 48 turn. The first case also covers angle 0, which would otherwise divide by zero.
        rot = angle <= step ? target : slerp(rot, target, step / angle);
    }
};

NavAgent::NavAgent(const NavMesh& mesh)
    : impl_(std::make_unique<Impl>(mesh)) {}

NavAgent::NavAgent(const NavMesh& mesh, Vec3 position)
    : NavAgent(mesh) {
    // The result is dropped; isOnMesh tells whether the placement worked.
    warp(position);
}

NavAgent::~NavAgent() = default;
// A moved-from agent has no Impl, so it may only be destroyed or assigned to.
NavAgent::NavAgent(NavAgent&&) noexcept = default;
NavAgent& NavAgent::operator=(NavAgent&&) noexcept = default;

bool NavAgent::warp(Vec3 position) {
    impl_->sync();
    return impl_->placeAt(position);
}

bool NavAgent::isOnMesh() const {
    impl_->sync();
    return impl_->onMesh;
}

// Replaces the route. The old one goes first, so a false return leaves the agent without a path. A
// target off the mesh is snapped to the nearest polygon within the search extents.
bool NavAgent::setDestination(Vec3 target) {
    Impl& a = *impl_;
    a.sync();
    a.dropPath();
    const NavMeshAccess::Impl* m = a.meshImpl();
    if (!a.onMesh || !m || !navUsable(target)) return false;
    float ext[3], goal[3] = {target.x, target.y, target.z}, end[3];
    m->endpointExtents(ext);
    dtPolyRef endRef = 0;
    m->query->findNearestPoly(goal, ext, m->filter, &endRef, end);
    if (!endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status = m->query->findPath(a.corridor.getFirstPoly(), endRef, a.corridor.getPos(), end,
                                               m->filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // Partial when Detour says so or when the last polygon isn't the goal's, which also catches a
    // route cut off by the buffer size.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    // The goal itself is out of reach, so the path ends at the nearest point of the last polygon
    // reached.
    if (partial) m->query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    a.corridor.setCorridor(end, polys, count);
    a.hasPath = true;
    a.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    a.refreshCorners();
    return true;
}

// The snapped end of the route, which may differ from the point asked for; without a path, the
// agent's own place.
Vec3 NavAgent::destination() const {
    return impl_->hasPath ? fromFloats(impl_->corridor.getTarget()) : impl_->pos;
}

// Velocity is kept, so later updates brake the agent to rest instead of halting it at once.
void NavAgent::resetPath() {
    impl_->dropPath();
}

bool NavAgent::hasPath() const {
    impl_->sync();
    return impl_->hasPath;
}

NavPathStatus NavAgent::pathStatus() const {
    impl_->sync();
    return impl_->status;
}

const NavPath& NavAgent::path() const {
    impl_->sync();
    return impl_->ahead;
}

// Zero means either no path or nothing left to walk. Arriving does not drop the path, so hasPath
// tells the two apart.
float NavAgent::remainingDistance() const {
    impl_->sync();
    return impl_->hasPath ? impl_->ahead.length() : 0.0f;
}

void NavAgent::update(float dt) {
    Impl& a = *impl_;
    // Written as a negation so that NaN is refused too; a zero dt would divide by zero when
    // velocity is worked out.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    a.sync();
    if (!a.onMesh) {
        a.vel = a.desired = Vec3{0.0f};
        return;
    }
    Vec3 want{0.0f};
    bool lastLeg = false;
    Vec3 next = a.pos;
    if (a.hasPath) {
        a.refreshCorners();
        const float remaining = a.ahead.length();
        // When stopped or arrived, `want` stays zero and the agent slows at its acceleration while
        // keeping the path.
        if (!a.stopped && remaining > a.stoppingDistance + kArriveSlack) {
            next = a.ahead.corners[1];
            lastLeg = a.ahead.corners.size() == 2;
            float s = a.speed;
            // The highest speed that can still brake to zero in the distance left, v = sqrt(2ad).
            // With acceleration 8, 1 unit left gives 4, so the default speed of 3.5 rules; 0.25
            // left gives 2. The check above keeps the root's argument positive.
            if (a.autoBraking)
                s = std::min(s, std::sqrt(2.0f * a.acceleration * (remaining - a.stoppingDistance)));
            want = normalizeOrZero(flat(next - a.pos)) * s;
        }
    }
    a.desired = want;
    // Starts from the horizontal part of the real velocity, as the vertical part comes from the
    // slope. Acceleration 8 over 0.1 s allows a change of 0.8.
    const Vec3 steer = moveTowards(flat(a.vel), want, a.acceleration * dt);
    Vec3 step = steer * dt;
    // Never past the end: braking in whole frames would otherwise overshoot it by a little.
    if (lastLeg) {
        const float toEnd = length(flat(next - a.pos));
        const float len = length(step);
        // A step of 0.06 with 0.04 left is scaled to 0.04.
        if (len > toEnd) step *= toEnd / len;
    }
    const Vec3 before = a.pos;
    if (length(step) > 0.0f) a.slideTo(a.pos + step);
    // Taken from the distance covered, so an agent held by a wall loses its speed and must
    // accelerate again.
    a.vel = (a.pos - before) / dt;
    if (a.updateRotation) a.turnToward(a.vel, dt);
    if (a.hasPath) a.refreshCorners();
}

// Shifts the agent from `pos`, not from the body, without touching velocity or the acceleration
// limit.
bool NavAgent::move(Vec3 offset) {
    Impl& a = *impl_;
    a.sync();
    if (!a.onMesh || !isFinite(offset)) return false;
    return a.slideTo(a.pos + offset);
}

// Slides from the current place, so walls still block it; warp is the way to jump.
bool NavAgent::setNextPosition(Vec3 position) {
    Impl& a = *impl_;
    a.sync();
    if (!a.onMesh) return false;
    return a.slideTo(position);
}

Vec3 NavAgent::position() const {
    impl_->sync();
    return impl_->body;
}
Vec3 NavAgent::nextPosition() const {
    impl_->sync();
    return impl_->pos;
}
Quat NavAgent::rotation() const {
    return impl_->rot;
}
// Normalized because turnToward interpolates from this value; non-finite input is ignored.
void NavAgent::setRotation(Quat rotation) {
    if (isFinite(rotation)) impl_->rot = glm::normalize(rotation);
}
Vec3 NavAgent::velocity() const {
    return impl_->vel;
}
Vec3 NavAgent::desiredVelocity() const {
    return impl_->desired;
}

float NavAgent::speed() const {
    return impl_->speed;
}
void NavAgent::setSpeed(float v) {
    impl_->speed = nonNegative(v, impl_->speed);
}
float NavAgent::angularSpeed() const {
    return impl_->angularSpeed;
}
void NavAgent::setAngularSpeed(float v) {
    impl_->angularSpeed = nonNegative(v, impl_->angularSpeed);
}
float NavAgent::acceleration() const {
    return impl_->acceleration;
}
void NavAgent::setAcceleration(float v) {
    impl_->acceleration = nonNegative(v, impl_->acceleration);
}
float NavAgent::stoppingDistance() const {
    return impl_->stoppingDistance;
}
void NavAgent::setStoppingDistance(float v) {
    impl_->stoppingDistance = nonNegative(v, impl_->stoppingDistance);
}
bool NavAgent::autoBraking() const {
    return impl_->autoBraking;
}
void NavAgent::setAutoBraking(bool on) {
    impl_->autoBraking = on;
}
bool NavAgent::isStopped() const {
    return impl_->stopped;
}
// The path survives, so clearing the flag resumes the walk.
void NavAgent::setStopped(bool stopped) {
    impl_->stopped = stopped;
}
bool NavAgent::updatePosition() const {
    return impl_->updatePosition;
}
// Turning it on snaps the body to the mesh point at once, after sync has brought that point up to
// date.
void NavAgent::setUpdatePosition(bool on) {
    impl_->sync();
    impl_->updatePosition = on;
    if (on) impl_->body = impl_->pos;
}
bool NavAgent::updateRotation() const {
    return impl_->updateRotation;
}
void NavAgent::setUpdateRotation(bool on) {
    impl_->updateRotation = on;
}
float NavAgent::radius() const {
    return impl_->radius;
}
// Changes just the stored value; the route and the steering here don't depend on it.
void NavAgent::setRadius(float v) {
    impl_->radius = nonNegative(v, impl_->radius);
}
float NavAgent::height() const {
    return impl_->height;
}
void NavAgent::setHeight(float v) {
    impl_->height = nonNegative(v, impl_->height);
}

} // namespace qf
