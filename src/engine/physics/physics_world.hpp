#pragma once
// The rigid-body world: bodies made of colliders, 32 layers, one fixed step at a time, contact
// events after each step and the queries game code asks (rays, sweeps, overlaps).
//
// The world knows nothing of scene objects. Every collider carries a `userData` that the caller
// chooses (typically a handle to its component), and every hit, overlap and contact hands it back.
//
// Rules callers rely on:
//  - A query sees transforms set earlier, even before the next step.
//  - Queries hit trigger colliders unless the filter says not to.
//  - A ray or a sweep ignores a collider that it starts inside.
//  - Contacts are reported for every collider in the world; who listens is the caller's business.

#include "engine/base/math.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qf {

enum class BodyId : std::uint32_t { None = 0 };
enum class ColliderId : std::uint32_t { None = 0 };

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr std::uint32_t layerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
}

/// Triangles for a static mesh collider: three indices per triangle.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
};

/// The geometry of a collider, in its own frame. Capsules stand along their local y axis and
/// `height` is the whole length, end caps included (never less than twice the radius).
struct Shape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2.0f;
    std::shared_ptr<const TriangleMesh> mesh;

    static Shape box(Vec3 halfExtents);
    static Shape sphere(float radius);
    static Shape capsule(float radius, float height);
    static Shape triangles(std::shared_ptr<const TriangleMesh> mesh);
};

enum class BodyType : std::uint8_t { Static, Dynamic, Kinematic };

/// Bits for `setConstraints`: axes along or about which a dynamic body may not move (world axes).
enum Freeze : std::uint8_t {
    FreezeNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

struct BodyDesc {
    BodyType type = BodyType::Static;
    Vec3 position{0};
    Quat rotation = kIdentity;
    float mass = 1.0f;
    bool useGravity = true;
    /// Linear and angular drag: the velocity falls by drag x velocity per second.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    std::uint8_t constraints = FreezeNone;
};

struct ColliderDesc {
    Shape shape;
    /// Placement of the shape in the body's frame.
    Vec3 center{0};
    Quat rotation = kIdentity;
    bool trigger = false;
    int layer = 0;
    std::uint64_t userData = 0;
    float friction = 0.6f;
    float restitution = 0.0f;
};

/// How a force or torque is applied, as with the usual four modes: a force over the step, an
/// acceleration (mass ignored), an instant impulse, or an instant change of velocity.
enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

/// Which colliders a query may see.
struct QueryFilter {
    std::uint32_t layerMask = kAllLayers;
    bool hitTriggers = true;
    /// Every collider of this body is skipped (a caster's own body).
    BodyId ignoreBody = BodyId::None;
};

struct RayHit {
    ColliderId collider = ColliderId::None;
    BodyId body = BodyId::None;
    std::uint64_t userData = 0;
    Vec3 point{0};
    /// Faces back toward the ray or the swept shape.
    Vec3 normal{0};
    float distance = 0;
};

struct OverlapHit {
    ColliderId collider = ColliderId::None;
    BodyId body = BodyId::None;
    std::uint64_t userData = 0;
};

/// One way a shape placed in the world sticks into a collider: moving the shape by
/// `normal * depth` frees it from that collider.
struct Penetration {
    ColliderId collider = ColliderId::None;
    std::uint64_t userData = 0;
    Vec3 normal{0};
    float depth = 0;
};

enum class ContactPhase : std::uint8_t { Begin, Stay, End };

struct ContactPoint {
    Vec3 point{0};
    /// Points from collider `b` toward collider `a`.
    Vec3 normal{0};
    /// Zero or negative: how far the two overlap there.
    float separation = 0;
};

/// A change or continuation of touch between two colliders during the last step. `a` has the
/// lower id. Trigger events (either collider a trigger) carry no points; neither do ends.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Begin;
    bool trigger = false;
    ColliderId a = ColliderId::None, b = ColliderId::None;
    BodyId bodyA = BodyId::None, bodyB = BodyId::None;
    std::uint64_t userDataA = 0, userDataB = 0;
    std::vector<ContactPoint> points;
};

/// A world of bodies and colliders simulated by fixed steps and queried by rays and shapes.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec3 gravity);
    Vec3 gravity() const;

    /// Layers collide with every layer until told otherwise. Symmetric.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    /// The layers that `layer` collides with, as a mask.
    std::uint32_t collisionMask(int layer) const;

    // Bodies. A body is a frame with colliders; dynamic and kinematic ones also move.
    BodyId createBody(const BodyDesc& desc);
    void destroyBody(BodyId body);
    bool exists(BodyId body) const;
    BodyType bodyType(BodyId body) const;

    // Colliders. Triangle meshes only go on static bodies. The solid colliders of a moving body
    // are filtered against other bodies with the layer of its first one; queries use each
    // collider's own layer. Removing a collider or disabling it ends its contacts silently.
    ColliderId addCollider(BodyId body, const ColliderDesc& desc);
    void removeCollider(ColliderId collider);
    bool exists(ColliderId collider) const;
    void setColliderEnabled(ColliderId collider, bool enabled);
    void setColliderShape(ColliderId collider, const Shape& shape, Vec3 center);
    void setColliderTrigger(ColliderId collider, bool trigger);
    void setColliderLayer(ColliderId collider, int layer);
    BodyId bodyOf(ColliderId collider) const;
    std::uint64_t userData(ColliderId collider) const;
    int layer(ColliderId collider) const;
    bool isTrigger(ColliderId collider) const;

    // Placement. `setTransform` moves at once (a teleport: no velocity comes of it) and the
    // next query sees it. `movePosition` / `moveRotation` take effect at the start of the next
    // step; a kinematic body then pushes what it meets as if it had moved there.
    void setTransform(BodyId body, Vec3 position, Quat rotation);
    Vec3 position(BodyId body) const;
    Quat rotation(BodyId body) const;
    void movePosition(BodyId body, Vec3 position);
    void moveRotation(BodyId body, Quat rotation);

    // Motion of dynamic bodies (ignored for the other types).
    void setVelocity(BodyId body, Vec3 velocity);
    Vec3 velocity(BodyId body) const;
    void setAngularVelocity(BodyId body, Vec3 radiansPerSecond);
    Vec3 angularVelocity(BodyId body) const;
    void addForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
    void setMass(BodyId body, float mass);
    float mass(BodyId body) const;
    void setUseGravity(BodyId body, bool useGravity);
    void setDrag(BodyId body, float drag, float angularDrag);
    void setConstraints(BodyId body, std::uint8_t freezeBits);
    /// Switches between dynamic and kinematic; static bodies stay static.
    void setKinematic(BodyId body, bool kinematic);
    bool isSleeping(BodyId body) const;
    void wakeUp(BodyId body);

    /// Advances by one step of `dt` seconds and gathers that step's contact events.
    void step(float dt);
    const std::vector<ContactEvent>& contacts() const;

    // Queries. Results come nearest first (hits) or by collider id (overlaps).
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                  const QueryFilter& filter = {}) const;
    std::vector<RayHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                   const QueryFilter& filter = {}) const;
    std::optional<RayHit> linecast(Vec3 from, Vec3 to, const QueryFilter& filter = {}) const;
    std::vector<OverlapHit> overlapSphere(Vec3 center, float radius, const QueryFilter& filter = {}) const;
    bool checkSphere(Vec3 center, float radius, const QueryFilter& filter = {}) const;
    std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     const QueryFilter& filter = {}) const;
    /// A capsule swept from the segment between the centres of its end spheres.
    std::optional<RayHit> capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                      float maxDistance, const QueryFilter& filter = {}) const;
    /// Any convex shape (not a mesh) swept from `position` without turning.
    std::optional<RayHit> shapeCast(const Shape& shape, Vec3 position, Quat rotation, Vec3 direction,
                                    float maxDistance, const QueryFilter& filter = {}) const;
    /// The deepest penetration into each collider the convex shape overlaps, by collider id.
    std::vector<Penetration> penetrations(const Shape& shape, Vec3 position, Quat rotation,
                                          const QueryFilter& filter = {}) const;
    /// The point of the collider nearest to `point`; `point` itself when inside a convex one.
    Vec3 closestPoint(ColliderId collider, Vec3 point) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qf
