#pragma once
// Physics as scene components: colliders, rigid bodies and the character movement, and the
// scene's physics system that steps the world and answers queries.

#include "engine/physics/character_body.hpp"
#include "engine/physics/character_motor.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/scene/scene.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace qf {

class TypeRegistry;
class Collider;
class Rigidbody;
class CharacterMovement;

/// What a ray or a sweep hit.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Object& object() const;
    Transform& transform() const;
};

/// One contact between two colliders, seen from the receiving component's object.
struct Collision {
    Collider* collider = nullptr; // the other one
    Collider* own = nullptr;
    std::vector<ContactPoint> contacts; // normals point toward the receiver
    Vec3 relativeVelocity{0};
};

/// The physics world of a scene. Queries see transforms moved earlier in the same frame.
class PhysicsSystem final : public SceneSystem {
public:
    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem() override;

    PhysicsWorld& world() { return world_; }
    void physicsStep(float dt) override;

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                      LayerMask mask = LayerMask::everything(), bool hitTriggers = true);
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                       LayerMask mask = LayerMask::everything(), bool hitTriggers = true);
    std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, LayerMask mask = LayerMask::everything(),
                                       bool hitTriggers = true);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::everything(),
                                         bool hitTriggers = true);
    bool checkSphere(Vec3 center, float radius, LayerMask mask = LayerMask::everything(),
                     bool hitTriggers = true);
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         LayerMask mask = LayerMask::everything(), bool hitTriggers = true);
    Vec3 closestPoint(const Collider& collider, Vec3 point);

    void setLayerCollision(int a, int b, bool collide) { world_.setLayerCollision(a, b, collide); }

    /// Internal: colliders and bodies keep the system told.
    void track(Collider& c);
    void untrack(Collider& c);
    void track(CharacterMovement& c);
    void untrack(CharacterMovement& c);
    /// Pushes moved transforms of colliders into the world; queries call it first.
    void sync();
    Collider* colliderOf(uint64_t userData) const;

private:
    std::optional<RaycastHit> toHit(const std::optional<RayHit>& hit) const;
    void dispatch(const ContactEvent& e);

    Scene& scene_;
    PhysicsWorld world_;
    std::vector<Collider*> colliders_;
    std::vector<CharacterMovement*> characters_;
    uint64_t syncedEpoch_ = ~0ull;
};

/// Shorthand: the physics of a component's scene.
PhysicsSystem& physicsOf(Scene& scene);

/// The base of the collider shapes. Belongs to the nearest rigid body at or above its object,
/// else to a static body of its own.
class Collider : public Component {
public:
    static void describe(Schema<Collider>& s);
    Vec3 center{0};
    bool isTrigger = false;

    ColliderId id() const { return id_; }
    Rigidbody* attachedRigidbody() const;
    void setTrigger(bool trigger);
    /// World-space bounds centre (for sight checks and the like).
    Vec3 worldCenter() const { return transform().transformPoint(center); }

    /// Internal, for the physics system.
    void rebuild();
    void syncTransform();
    uint64_t syncedVersion = ~0ull;
    BodyId ownBody = BodyId::None;

protected:
    virtual Shape shape() const = 0;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    /// Puts the shape into the world and takes it out again.
    virtual void attach();
    virtual void detach();
    /// For a shape that lives in a body of its own making.
    void setWorldIds(ColliderId id, BodyId body) {
        id_ = id;
        body_ = body;
    }

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    ColliderId id_ = ColliderId::None;
    BodyId body_ = BodyId::None;
};

class BoxCollider final : public Collider {
public:
    static void describe(Schema<BoxCollider>& s);
    Vec3 size{1};

protected:
    Shape shape() const override;
};

class SphereCollider final : public Collider {
public:
    static void describe(Schema<SphereCollider>& s);
    float radius = 0.5f;

protected:
    Shape shape() const override;
};

class CapsuleCollider final : public Collider {
public:
    static void describe(Schema<CapsuleCollider>& s);
    float radius = 0.5f;
    float height = 2;

protected:
    Shape shape() const override;
};

/// A static collider from triangles: set from code, or the triangles of a mesh in a model file
/// (`mesh`, and `meshName` when the file holds several; the first otherwise).
class MeshCollider final : public Collider {
public:
    /// Reads the triangles of a model file's mesh; none, with the reason, when it cannot.
    using MeshSource = std::shared_ptr<const TriangleMesh> (*)(Scene& scene, const std::string& file,
                                                               const std::string& meshName,
                                                               std::string& error);
    /// The layer that reads model files provides the source; physics knows no file format.
    static void setMeshSource(MeshSource source);

    static void describe(Schema<MeshCollider>& s);
    void setMesh(std::shared_ptr<const TriangleMesh> mesh);
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }

protected:
    void onCreate() override;
    Shape shape() const override;

private:
    std::shared_ptr<const TriangleMesh> mesh_;
    AssetPath meshFile_;
    std::string meshName_;
};

/// A body that physics moves: forces, velocity, gravity, or moved by code when kinematic.
class Rigidbody final : public Component {
public:
    static void describe(Schema<Rigidbody>& s);
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    BodyId body() const { return body_; }
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 v);
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void setKinematic(bool kinematic);
    void setUseGravity(bool on);
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    /// Internal: copies the simulated place back to the transform.
    void pull();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    BodyId body_ = BodyId::None;
};

/// A capsule that walks: one move per physics step, gravity, jump and crouch, stairs and slopes.
/// Set `moveDirection` (this step's displacement) in onPhysicsStep; the move happens right after.
/// It is the collider of its object: rays, sweeps and overlaps meet its capsule (on its object's
/// layer), while contact reports leave it out.
class CharacterMovement final : public Collider {
public:
    static void describe(Schema<CharacterMovement>& s);
    CharacterMovement() { center = Vec3(0, 0.9f, 0); }
    float radius = 0.3f;
    float height = 1.8f;
    float crouchHeight = 1.1f;
    float stepOffset = 0.3f;
    float slopeLimit = 45;
    float skinWidth = 0.02f;
    float jumpSpeed = 4.5f;
    float gravity = 9.81f;

    /// Set by the mover each physics step; used once.
    Vec3 moveDirection{0};
    bool jump = false;
    bool crouch = false;
    bool useGravity = true;

    bool isGrounded() const { return grounded_; }
    bool isCrouched() const { return crouched_; }
    uint8_t collisionFlags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }
    /// Moves at once by `displacement` (no gravity); returns the collision bits.
    uint8_t move(Vec3 displacement);
    /// Puts the body at the transform without sweeping (after a teleport of the object).
    void warpToTransform();
    CharacterBody* body() { return body_.get(); }

    /// Internal: the system's step for this character, and its catching up with the transform
    /// and the layer before a query.
    void step(float dt);
    void syncBody();

protected:
    Shape shape() const override;
    void attach() override;
    void detach() override;
    void onDestroy() override;

private:
    void ensureBody();
    std::unique_ptr<CharacterBody> body_;
    CharacterMotor motor_;
    bool grounded_ = false;
    bool crouched_ = false;
    uint8_t flags_ = 0;
    Vec3 velocity_{0};
};

/// True when a dynamic body carries the object: it or one of its parents can be knocked over or
/// picked up. Baked light leaves such things out, since their light would stay where they first lay.
bool carriedByDynamicBody(const Object& object);

void registerPhysicsTypes(TypeRegistry& registry);

} // namespace qf
