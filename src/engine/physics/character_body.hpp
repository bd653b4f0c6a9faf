#pragma once
// A walking capsule for players: moved by sweeps, not by forces.

#include "engine/physics/physics_world.hpp"

namespace qf {

/// The shape and limits of a CharacterBody.
struct CharacterSettings {
    float radius = 0.4f;
    /// Whole height, caps included; never less than twice the radius.
    float height = 1.8f;
    /// Centre of the capsule relative to the position, in world axes (the capsule stays upright).
    Vec3 center{0, 0.9f, 0};
    /// Tallest step climbed without jumping.
    float stepOffset = 0.3f;
    /// Steepest ground, in degrees from level, that can be walked up and stood on.
    float slopeLimit = 45.0f;
    /// Gap kept between the capsule and what it touches.
    float skinWidth = 0.02f;
    int layer = 0;
    std::uint64_t userData = 0;
};

/// An upright capsule moved by collide-and-slide: it slides along walls, climbs steps and gentle
/// slopes, stays on the ground going down them, and knows when it stands on ground.
///
/// Each `move` is the whole displacement of one step (gravity included: see CharacterMotor).
/// The capsule is a kinematic body of the world, so rays, overlaps and triggers see it. The
/// world must outlive the character.
class CharacterBody {
public:
    enum Collision : std::uint8_t {
        CollidedNone = 0,
        CollidedBelow = 1,
        CollidedSides = 2,
        CollidedAbove = 4
    };
    using Settings = CharacterSettings;

    CharacterBody(PhysicsWorld& world, Vec3 position, const Settings& settings = {});
    ~CharacterBody();
    CharacterBody(const CharacterBody&) = delete;
    CharacterBody& operator=(const CharacterBody&) = delete;

    /// Moves by `displacement` as far as the world allows; returns the Collision bits of this move.
    std::uint8_t move(Vec3 displacement);
    bool isGrounded() const { return grounded_; }
    std::uint8_t collisionFlags() const { return flags_; }
    /// Normal of the ground last stood on (up when there was none).
    Vec3 groundNormal() const { return groundNormal_; }
    /// The displacement the last move really made.
    Vec3 lastDisplacement() const { return lastDisplacement_; }

    Vec3 position() const { return position_; }
    /// Puts the character somewhere without sweeping there.
    void teleport(Vec3 position);

    /// Changes the height keeping the feet in place. Growing is refused (returns false, nothing
    /// changes) when the taller capsule would not fit, as under a low ceiling.
    bool setHeight(float height);
    void setRadius(float radius);
    void setCenter(Vec3 center);
    void setStepOffset(float stepOffset);
    void setSlopeLimit(float degrees);
    void setSkinWidth(float skinWidth);
    /// The layer the capsule is met on by queries and filters its own sweeps with.
    void setLayer(int layer);
    const Settings& settings() const { return settings_; }

    /// A disabled character leaves the world's queries and contacts, and does not move.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    BodyId body() const { return body_; }
    ColliderId collider() const { return collider_; }

private:
    Vec3 centre() const { return position_ + settings_.center; }
    Shape shape() const;
    QueryFilter filter() const;
    std::optional<RayHit> cast(Vec3 from, Vec3 direction, float distance) const;
    bool walkable(Vec3 normal) const;
    Vec3 supportNormal(const RayHit& hit, Vec3 centre) const;
    void depenetrate(Vec3& centre) const;
    Vec3 slide(Vec3 centre, Vec3 motion, std::uint8_t& flags) const;
    Vec3 descend(Vec3 centre, float down, float snap, std::uint8_t& flags, bool& landed) const;
    Vec3 moveOnce(Vec3 start, Vec3 displacement, float lift, std::uint8_t& flags, bool& landed) const;
    void applyShape();

    PhysicsWorld& world_;
    Settings settings_;
    BodyId body_ = BodyId::None;
    ColliderId collider_ = ColliderId::None;
    Vec3 position_{0};
    bool grounded_ = false;
    bool enabled_ = true;
    std::uint8_t flags_ = CollidedNone;
    Vec3 groundNormal_ = axis::up;
    Vec3 lastDisplacement_{0};
};

} // namespace qf
