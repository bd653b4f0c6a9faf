/*
 * Moves a kinematic capsule by sweeping it through the world, so that it stops at obstacles,
 * slides along them, climbs steps and keeps to the ground. A move first pushes the capsule out of
 * overlaps, then goes up, across and down; if that is blocked on the ground it is tried again from
 * a lifted height, and the better end is kept. Those steps are const and work on a capsule centre
 * and flags handed to them, so an attempt can be thrown away. Whether the last move ended on
 * walkable ground decides if the next one may step up or snap down.
 */
#include "engine/physics/character_body.hpp"

#include "engine/base/log.hpp"

namespace qf {
namespace {

// Also the size of the plane list in slide, which gains at most one plane a pass and so cannot
// overrun.
constexpr int kSlideIterations = 5;
constexpr float kMinMove = 1e-6f;
// Overlaps shallower than this are left alone rather than pushed out of.
constexpr float kPenetrationSlop = 1e-5f;

// How far along `dir` the capsule may go toward a hit and still keep the skin gap off the
// surface, whatever the angle it meets it at.
float advanceTo(const RayHit& hit, Vec3 dir, float skin) {
    // Backing off by skin / facing along the path leaves a gap of skin measured straight off the
    // surface. With a skin of 0.02 and a hit at 0.5, a head-on approach stops at 0.48, and one 60
    // degrees off the normal (facing 0.5) at 0.46. The floor of 0.1 limits the back-off to ten
    // skins at grazing angles.
    float facing = std::max(-dot(dir, hit.normal), 0.1f);
    return std::max(0.0f, hit.distance - skin / facing);
}

} // namespace

CharacterBody::CharacterBody(PhysicsWorld& world, Vec3 position, const Settings& settings)
    : world_(world)
    , settings_(settings)
    , position_(position) {
    Settings& s = settings_;
    // The radius is settled first because height and centre are derived from it. Writing the test
    // as !(radius > 0) also catches NaN.
    if (!(s.radius > 0) || !std::isfinite(s.radius)) {
        log::error("physics: character radius {} must be positive; using 0.4", s.radius);
        s.radius = 0.4f;
    }
    if (!std::isfinite(s.height)) s.height = 2 * s.radius;
    // The height includes both round ends, so two radii, a sphere, is the least it can be.
    s.height = std::max(s.height, 2 * s.radius);
    if (!isFinite(s.center)) s.center = Vec3(0, s.height * 0.5f, 0);
    s.stepOffset = std::isfinite(s.stepOffset) ? std::max(0.0f, s.stepOffset) : 0.0f;
    s.slopeLimit = std::isfinite(s.slopeLimit) ? std::clamp(s.slopeLimit, 0.0f, 90.0f) : 45.0f;
    s.skinWidth = std::isfinite(s.skinWidth) ? std::max(0.001f, s.skinWidth) : 0.02f;
    if (!isFinite(position_)) {
        log::error("physics: character placed at a position that is not finite; using the origin");
        position_ = Vec3(0);
    }
    body_ = world_.createBody({.type = BodyType::Kinematic, .position = position_});
    collider_ = world_.addCollider(
        body_, {.shape = shape(), .center = s.center, .layer = s.layer, .userData = s.userData});
}

CharacterBody::~CharacterBody() {
    world_.destroyBody(body_);
}

Shape CharacterBody::shape() const {
    return Shape::capsule(settings_.radius, settings_.height);
}

// The character's own body has to be ignored, since every cast starts inside its collider.
QueryFilter CharacterBody::filter() const {
    return {.layerMask = world_.collisionMask(settings_.layer), .hitTriggers = false, .ignoreBody = body_};
}

std::optional<RayHit> CharacterBody::cast(Vec3 from, Vec3 direction, float distance) const {
    return world_.shapeCast(shape(), from, kIdentity, direction, distance, filter());
}

// The y of a unit normal is the cosine of the slope: a limit of 45 degrees asks for about 0.7071.
// The small allowance keeps a slope exactly at the limit walkable despite rounding.
bool CharacterBody::walkable(Vec3 normal) const {
    return normal.y >= std::cos(settings_.slopeLimit * kDegToRad) - 1e-4f;
}

Vec3 CharacterBody::supportNormal(const RayHit& hit, Vec3 centre) const {
    if (walkable(hit.normal)) return hit.normal;
    // The round bottom resting on an edge meets it at a slant. The surface just past the
    // contact tells a step's edge (level beyond) from a steep slope (steep beyond).
    Vec3 out = hit.point - centre;
    out.y = 0;
    // A contact straight below the centre gives no outward direction to probe in.
    if (length(out) < 1e-4f) return hit.normal;
    out = glm::normalize(out);
    // The ray starts 0.02 beyond the contact and 0.06 above it, and ends 0.06 below it. Ground
    // more than 0.03 lower than the contact is not taken as the top of the step.
    auto below = world_.raycast(hit.point + out * 0.02f + axis::up * 0.06f, -axis::up, 0.12f, filter());
    if (below && walkable(below->normal) && below->point.y >= hit.point.y - 0.03f) return below->normal;
    return hit.normal;
}

// Leaving one collider can push the capsule into another, so the overlaps are gathered afresh for
// up to four rounds, stopping early once none is deeper than the slop.
void CharacterBody::depenetrate(Vec3& centre) const {
    for (int i = 0; i < 4; ++i) {
        Vec3 push{0};
        for (const Penetration& p : world_.penetrations(shape(), centre, kIdentity, filter()))
            if (p.depth > kPenetrationSlop) push += p.normal * p.depth;
        if (push == Vec3(0)) return;
        centre += push;
    }
}

// Each pass advances to the next obstacle and turns what is left of the motion along it. Motion
// still left after the last pass is dropped.
Vec3 CharacterBody::slide(Vec3 centre, Vec3 motion, std::uint8_t& flags) const {
    Vec3 planes[kSlideIterations];
    int count = 0;
    Vec3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        float len = length(remaining);
        if (len < kMinMove) break;
        Vec3 dir = remaining / len;
        // The sweep looks one skin further than the move, so a wall just past its end still keeps
        // its gap: for a move of 0.1 with a skin of 0.02 and a wall at 0.11, the capsule stops at
        // 0.09.
        auto hit = cast(centre, dir, len + settings_.skinWidth);
        if (!hit) {
            centre += remaining;
            break;
        }
        float advance = std::min(advanceTo(*hit, dir, settings_.skinWidth), len);
        centre += dir * advance;
        Vec3 n = hit->normal;
        if (!walkable(n)) {
            // Walls and steep slopes only turn the move aside; sliding up them would climb them.
            flags |= n.y < -0.7f ? CollidedAbove : CollidedSides;
            // A tilted normal would turn part of a level move upward, so only its horizontal part
            // is used. A flat ceiling has next to none and keeps its own normal.
            Vec3 flat{n.x, 0, n.z};
            if (length(flat) > 1e-3f) n = glm::normalize(flat);
        }
        Vec3 rest = dir * (len - advance);
        // Only the part heading into the plane is removed: (0.3, 0, 0.4) against a normal of (-1,
        // 0, 0) leaves (0, 0, 0.4).
        float into = dot(rest, n);
        if (into < 0) rest -= n * into;
        for (int k = 0; k < count; ++k) {
            if (dot(rest, planes[k]) >= -1e-6f) continue;
            // Caught between two planes: follow their crease; a third one stops the move.
            Vec3 crease = cross(planes[k], n);
            float cl = length(crease);
            // Parallel or opposed planes have no crease to follow, so the move ends there.
            rest = cl < 1e-4f ? Vec3(0) : crease / cl * dot(rest, crease / cl);
            for (int m = 0; m < count; ++m)
                if (m != k && dot(rest, planes[m]) < -1e-6f) rest = Vec3(0);
            break;
        }
        planes[count++] = n;
        remaining = rest;
    }
    return centre;
}

// The capsule must fall by down, while snap only extends the search for ground. With down 0 and
// snap 0.3, ground 0.1 below pulls it down by 0.1; with nothing in reach it stays at its height.
// landed is set only on walkable support.
Vec3 CharacterBody::descend(Vec3 centre, float down, float snap, std::uint8_t& flags, bool& landed) const {
    landed = false;
    float reach = down + snap;
    if (reach <= kMinMove) return centre;
    auto hit = cast(centre, -axis::up, reach + settings_.skinWidth);
    if (!hit) {
        centre.y -= down;
        return centre;
    }
    float gap = advanceTo(*hit, -axis::up, settings_.skinWidth);
    bool ground = walkable(supportNormal(*hit, centre));
    if (gap > down) {
        // Only ground worth standing on pulls the character down to it.
        centre.y -= ground ? gap : down;
        if (ground) flags |= CollidedBelow;
        landed = ground;
        return centre;
    }
    centre.y -= gap;
    flags |= CollidedBelow;
    if (ground) {
        landed = true;
        return centre;
    }
    // On a steep slope the rest of the fall slides down along it.
    Vec3 along = projectOnPlane(-axis::up * (down - gap), hit->normal);
    return slide(centre, along, flags);
}

// Going up before across lets the capsule clear a step, and the lift is taken back on the way
// down. If a ceiling stops a lift of 0.3 at 0.2, only 0.2 is given back.
Vec3 CharacterBody::moveOnce(Vec3 centre, Vec3 displacement, float lift, std::uint8_t& flags,
                             bool& landed) const {
    float up = std::max(displacement.y, 0.0f);
    float raise = up + lift;
    float lifted = 0;
    if (raise > kMinMove) {
        auto hit = cast(centre, axis::up, raise + settings_.skinWidth);
        float moved = hit ? std::min(advanceTo(*hit, axis::up, settings_.skinWidth), raise) : raise;
        // A ceiling counts as hit only when it cuts short the rise that was asked for, not when it
        // merely limits the extra lift.
        if (hit && moved < up) flags |= CollidedAbove;
        centre.y += moved;
        // The requested rise is kept and only the extra is returned: with up 0.1, lift 0.3 and
        // 0.25 moved, lifted is 0.15.
        lifted = moved - std::min(moved, up);
    }
    centre = slide(centre, {displacement.x, 0, displacement.z}, flags);
    float down = lifted + std::max(-displacement.y, 0.0f);
    // Snapping needs ground under the last move and no upward motion, or a jump would be pulled
    // straight back down.
    float snap = grounded_ && displacement.y <= 0 ? settings_.stepOffset : 0.0f;
    return descend(centre, down, snap, flags, landed);
}

std::uint8_t CharacterBody::move(Vec3 displacement) {
    if (!enabled_) return CollidedNone;
    if (!isFinite(displacement)) {
        log::error("physics: character move that is not finite ignored");
        return flags_;
    }
    Vec3 start = centre();
    depenetrate(start);
    std::uint8_t flags = CollidedNone;
    bool landed = false;
    Vec3 end = moveOnce(start, displacement, 0.0f, flags, landed);
    // Blocked on the ground: try the move again lifted by the step offset, and keep it when it
    // gets further and ends on ground fit to stand on (a step, not a steep slope).
    Vec3 wanted{displacement.x, 0, displacement.z};
    // Progress is scaled by the wanted length, so a full move scores dot(wanted, wanted). Wanting
    // 0.1 and getting 0.04 scores 0.004 against a threshold of 0.0099, and the lifted try runs.
    // With no horizontal motion both sides are 0 and it does not.
    auto progress = [&](Vec3 at) { return dot(at - start, wanted); };
    if (grounded_ && settings_.stepOffset > 0 && progress(end) < 0.99f * dot(wanted, wanted)) {
        std::uint8_t liftedFlags = CollidedNone;
        bool liftedLanded = false;
        Vec3 lifted = moveOnce(start, displacement, settings_.stepOffset, liftedFlags, liftedLanded);
        if (progress(lifted) > progress(end) + 1e-5f && (liftedLanded || lifted.y <= start.y + 1e-3f)) {
            end = lifted;
            flags = liftedFlags;
            landed = liftedLanded;
        }
    }

    grounded_ = false;
    groundNormal_ = axis::up;
    // While rising, the probe is skipped unless the move landed; otherwise the floor just left
    // would ground a jump again. It reaches past the skin gap the capsule rests at: 0.05 for a
    // skin of 0.02.
    if (displacement.y <= kMinMove || landed) {
        if (auto ground = cast(end, -axis::up, 2 * settings_.skinWidth + 0.01f)) {
            flags |= CollidedBelow;
            groundNormal_ = supportNormal(*ground, end);
            grounded_ = walkable(groundNormal_);
        }
    }
    flags_ = flags;
    Vec3 before = position_;
    position_ = end - settings_.center;
    // Measured from the old position, so any push out of an overlap is included.
    lastDisplacement_ = position_ - before;
    world_.setTransform(body_, position_, kIdentity);
    return flags_;
}

// Places the character without sweeping or testing for overlaps; the next move begins by pushing
// it out of them. Clearing the ground state keeps that move from snapping or stepping from the old
// place.
void CharacterBody::teleport(Vec3 position) {
    if (!isFinite(position)) {
        log::error("physics: character teleport that is not finite ignored");
        return;
    }
    position_ = position;
    grounded_ = false;
    flags_ = CollidedNone;
    lastDisplacement_ = Vec3(0);
    world_.setTransform(body_, position_, kIdentity);
}

bool CharacterBody::setHeight(float height) {
    if (!std::isfinite(height)) {
        log::error("physics: character height {} ignored", height);
        return false;
    }
    height = std::max(height, 2 * settings_.radius);
    float delta = height - settings_.height;
    // The foot stays put, so growing raises the top by delta, and sweeping the present capsule up
    // that far covers the new space. A disabled character skips the test.
    if (delta > kMinMove && enabled_ && cast(centre(), axis::up, delta)) return false;
    settings_.height = height;
    // Half the change keeps the foot in place: shrinking from 2 to 1 takes a centre at 1 down to
    // 0.5.
    settings_.center.y += delta * 0.5f;
    applyShape();
    return true;
}

void CharacterBody::setRadius(float radius) {
    if (!(radius > 0) || !std::isfinite(radius)) {
        log::error("physics: character radius {} ignored", radius);
        return;
    }
    settings_.radius = radius;
    // A wider capsule may need more height to keep its two round ends. No room is tested for here,
    // unlike when growing taller.
    settings_.height = std::max(settings_.height, 2 * radius);
    applyShape();
}

void CharacterBody::setCenter(Vec3 center) {
    if (!isFinite(center)) return;
    settings_.center = center;
    applyShape();
}

void CharacterBody::setStepOffset(float stepOffset) {
    if (std::isfinite(stepOffset)) settings_.stepOffset = std::max(0.0f, stepOffset);
}

void CharacterBody::setSlopeLimit(float degrees) {
    if (std::isfinite(degrees)) settings_.slopeLimit = std::clamp(degrees, 0.0f, 90.0f);
}

void CharacterBody::setSkinWidth(float skinWidth) {
    if (std::isfinite(skinWidth)) settings_.skinWidth = std::max(0.001f, skinWidth);
}

void CharacterBody::setLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) return;
    // The setting picks what the character's own casts can hit and the collider's layer how others
    // see it, so both change together.
    settings_.layer = layer;
    world_.setColliderLayer(collider_, layer);
}

void CharacterBody::setEnabled(bool enabled) {
    enabled_ = enabled;
    world_.setColliderEnabled(collider_, enabled);
}

// Casts build their capsule from the settings while the world holds its own collider shape, so a
// change of radius, height or centre must end here to keep the two alike.
void CharacterBody::applyShape() {
    world_.setColliderShape(collider_, shape(), settings_.center);
}

} // namespace qf
