/*
 * Keeps a Bullet dynamics world in step with numbered bodies and colliders, and answers rays,
 * sweeps and overlaps against it. The records hold the wanted state and the Bullet objects are
 * built from them, so a change to a collider goes into its record first and then through refresh,
 * which rebuilds what depends on it. User pointers and compound child indices lead from a Bullet
 * result back to a collider. A step applies stored moves and accelerations, runs Bullet once,
 * copies the places back and then compares touching pairs with those of the step before to report
 * contacts.
 */
#include "engine/physics/physics_world.hpp"

#include "engine/base/log.hpp"
#include "engine/physics/shape_geometry.hpp"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace qf {

// The factories fill in the fields of their own kind and check nothing. shape_geometry::problem
// judges the values later, when the shape becomes a collider or is cast or tested.
Shape Shape::box(Vec3 halfExtents) {
    Shape s;
    s.kind = Kind::Box;
    s.halfExtents = halfExtents;
    return s;
}
Shape Shape::sphere(float radius) {
    Shape s;
    s.kind = Kind::Sphere;
    s.radius = radius;
    return s;
}
// The height runs from tip to tip and includes both round caps, as makeConvex subtracts two radii
// from it to get the straight part.
Shape Shape::capsule(float radius, float height) {
    Shape s;
    s.kind = Kind::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
}
// The mesh is shared, not copied. Bullet later reads the vertex and index arrays in place, so they
// must keep their address and size while a collider uses them.
Shape Shape::triangles(std::shared_ptr<const TriangleMesh> mesh) {
    Shape s;
    s.kind = Kind::Mesh;
    s.mesh = std::move(mesh);
    return s;
}

namespace {

// Rays and sweeps asked for "no limit" stop here.
constexpr float kMaxQueryDistance = 10000.0f;
// A shape counts as starting inside a collider when it overlaps it by more than this.
constexpr float kStartInsideDepth = 1e-4f;

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
// Bullet takes x, y, z, w while the Quat constructor used in toQuat takes w first. Mixing the two
// orders compiles without complaint and gives a wrong rotation.
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform bt(Vec3 p, Quat q) {
    return btTransform(bt(q), bt(p));
}
Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Linear damping for Bullet that matches "velocity falls by drag x velocity per second" over a
// step of 0.02 s: v' = v / (1 + drag dt), while Bullet does v' = v (1 - d)^dt.
float bulletDamping(float drag) {
    // The negated test also sends NaN to zero damping. The exponent 50 is the number of 0.02 s
    // steps in a second: a drag of 1 gives d = 1 - 1.02^-50, about 0.63, and Bullet's factor over
    // one such step is then 0.37^0.02 = 1 / 1.02.
    if (!(drag > 0)) return 0;
    float d = 1.0f - std::pow(1.0f + drag * 0.02f, -50.0f);
    return std::clamp(d, 0.0f, 1.0f);
}

// Builds the Bullet shape used by colliders and by casts. A mesh yields null because it is not
// convex, so callers that dereference the result must turn meshes away first.
std::unique_ptr<btConvexShape> makeConvex(const Shape& s) {
    switch (s.kind) {
    case Shape::Kind::Box:
        return std::make_unique<btBoxShape>(bt(s.halfExtents));
    case Shape::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case Shape::Kind::Capsule:
        // Bullet wants the length of the straight part alone: radius 0.5 and height 2 give 1. A
        // height below two radii is clamped to 0, which leaves a sphere.
        return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
    case Shape::Kind::Mesh:
        return nullptr;
    }
    return nullptr;
}

struct BodyRec;
struct ColliderRec;

// What each Bullet object's user pointer points at. `collider` is null on a moving body's own
// rigid body, whose compound children map to colliders by child index.
struct Owner {
    // On an object made for a single collider both pointers are set, so the collider is known
    // without a child index.
    BodyRec* body = nullptr;
    ColliderRec* collider = nullptr;
};

// Everything known about one collider. It lives behind a unique_ptr, so its address holds when the
// map grows; bodies, owners and Bullet user pointers rely on that.
struct ColliderRec {
    ColliderId id{};
    BodyRec* body = nullptr;
    ColliderDesc desc;
    bool enabled = true;
    std::unique_ptr<btCollisionShape> shape;
    // Bullet's view of the triangle arrays. The mesh shape refers to it and it refers to the mesh
    // held by desc.shape, so both have to stay alive as long as the shape is in use.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // Colliders of static bodies and triggers are objects of their own; solid colliders of
    // moving bodies are children of the body's compound.
    std::unique_ptr<btCollisionObject> object;
    Owner owner;
};

// Everything known about one body. A static body has no rigid body at all: its place is position
// and rotation, and its colliders stand in the world as separate objects.
struct BodyRec {
    BodyId id{};
    BodyType type = BodyType::Static;
    Vec3 position{0};
    Quat rotation = kIdentity;
    // The wanted mass is remembered even while the body is kinematic, when Bullet is given a mass
    // of 0, and takes effect again when the body turns dynamic.
    float mass = 1;
    float drag = 0, angularDrag = 0.05f;
    bool useGravity = true;
    std::uint8_t constraints = FreezeNone;
    // All colliders of the body, whether enabled, disabled or triggers. Of these, `children` holds
    // the enabled solid ones.
    std::vector<ColliderRec*> colliders;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    // Stands in as the shape while a moving body has no enabled solid collider, so the body can
    // still exist, fall and be moved.
    btEmptyShape empty;
    // Must keep the order in which the compound's child shapes were added, because a child index
    // reported by Bullet is used directly as an index into this list.
    std::vector<ColliderRec*> children;
    // Measured in the body's own frame. Bullet places a rigid body by its centre of mass, so each
    // conversion between the two frames shifts by this offset.
    Vec3 centerOfMass{0};
    Owner owner;
    // Targets of movePosition and moveRotation, held until the next step. A later call replaces an
    // earlier one, and setTransform cancels both.
    std::optional<Vec3> pendingPosition;
    std::optional<Quat> pendingRotation;
    // Sums of accelerations asked for since the last step. They turn into velocity once the length
    // of the step is known.
    Vec3 pendingAcceleration{0}, pendingAngularAcceleration{0};

    bool moving() const { return type != BodyType::Static; }
};

// The collider's place relative to its body's origin. The rotation is normalized here because the
// description keeps the value as it was given.
btTransform localOf(const ColliderRec& c) {
    return bt(c.desc.center, glm::normalize(c.desc.rotation));
}

} // namespace

struct PhysicsWorld::Impl {
    // Decides which broadphase pairs exist. With this callback set, Bullet asks it instead of
    // comparing its own group and mask bits, so the layer rules live in pairAllowed alone.
    struct PairFilter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            return impl->pairAllowed(static_cast<const Owner*>(o0->getUserPointer()),
                                     static_cast<const Owner*>(o1->getUserPointer()));
        }
    };

    // The world keeps pointers to the configuration, dispatcher, broadphase and solver. They are
    // declared before it so that they are built first and destroyed last.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::uint32_t layerMasks[kLayerCount];
    std::unordered_map<std::uint32_t, std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<std::uint32_t, std::unique_ptr<ColliderRec>> colliders;
    // Numbers count up from 1, and the number of a destroyed body or collider is not handed back
    // for reuse, so a stale id finds nothing instead of a newcomer.
    std::uint32_t nextBody = 1, nextCollider = 1;
    std::vector<ContactEvent> events;
    // Pairs touching after the last step (lower id first), and whether they are trigger pairs.
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> touching;

    Impl() {
        std::fill(std::begin(layerMasks), std::end(layerMasks), kAllLayers);
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bullet then refreshes the bounds of active objects only. A sleeping static object moved
        // by hand needs updateAabb, or the broadphase would still look for it at the old place.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
    }

    ~Impl() {
        // Members are destroyed in reverse order, so the records would go before the world that
        // points at their objects. Taking the objects out first leaves the world with no dangling
        // pointers when its own destructor runs.
        for (auto& [id, c] : colliders)
            if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
        for (auto& [id, b] : bodies)
            if (b->rigid && b->rigid->getBroadphaseHandle()) world.removeRigidBody(b->rigid.get());
    }

    // Looks a body up and warns when the number is unknown. Callers treat null as nothing to do,
    // so a stale id costs a log line and no more.
    BodyRec* body(BodyId id) const {
        auto it = bodies.find(static_cast<std::uint32_t>(id));
        if (it == bodies.end()) {
            log::warning("physics: no body {}", static_cast<std::uint32_t>(id));
            return nullptr;
        }
        return it->second.get();
    }
    // Gives null for static and kinematic bodies too, without a warning, so forces and velocities
    // set on them have no effect. A dynamic body has its rigid body from createBody on, which lets
    // callers use it unchecked.
    BodyRec* dynamicBody(BodyId id) const {
        BodyRec* b = body(id);
        return b && b->type == BodyType::Dynamic ? b : nullptr;
    }
    ColliderRec* collider(ColliderId id) const {
        auto it = colliders.find(static_cast<std::uint32_t>(id));
        if (it == colliders.end()) {
            log::warning("physics: no collider {}", static_cast<std::uint32_t>(id));
            return nullptr;
        }
        return it->second.get();
    }

    // The layer a moving body's compound is filtered with: that of its first solid collider.
    static int filterLayer(const Owner& o) {
        if (o.collider) return o.collider->desc.layer;
        // The value -1 marks a moving body without solid colliders, and pairAllowed refuses such a
        // body. With several children the first one's layer speaks for the entire compound in the
        // pairing of contacts, while queries test each child's own layer.
        return o.body->children.empty() ? -1 : o.body->children.front()->desc.layer;
    }

    // Two objects of one body do not pair, and neither do layers whose mask bit is clear. Past
    // that, a trigger pair needs one side that can move, while a solid pair needs a dynamic side:
    // a kinematic platform meets a static wall without a contact, yet a trigger on that platform
    // does notice the wall.
    bool pairAllowed(const Owner* a, const Owner* b) const {
        if (!a || !b || a->body == b->body) return false;
        int la = filterLayer(*a), lb = filterLayer(*b);
        if (la < 0 || lb < 0 || !(layerMasks[la] & layerBit(lb))) return false;
        bool trigger =
            (a->collider && a->collider->desc.trigger) || (b->collider && b->collider->desc.trigger);
        if (trigger) return a->body->moving() || b->body->moving();
        return a->body->type == BodyType::Dynamic || b->body->type == BodyType::Dynamic;
    }

    // --- frames

    btTransform bodyFrame(const BodyRec& b) const {
        // A rigid body sits at its centre of mass, so the offset is taken off again. With the
        // centre of mass at (0, 1, 0), no rotation and the rigid body at (0, 5, 0), the body's
        // origin is at (0, 4, 0).
        if (b.rigid)
            return b.rigid->getWorldTransform() *
                   btTransform(btQuaternion::getIdentity(), bt(-b.centerOfMass));
        return bt(b.position, b.rotation);
    }
    btTransform colliderFrame(const ColliderRec& c) const { return bodyFrame(*c.body) * localOf(c); }

    void updateAabb(btCollisionObject* o) {
        if (o->getBroadphaseHandle()) world.updateSingleAabb(o);
    }

    // Moves the separate objects of a body, meaning its triggers or the colliders of a static
    // body, to where the body is now. Solid children need no such care as they travel inside the
    // compound.
    void placeOwnObjects(BodyRec& b) {
        btTransform frame = bodyFrame(b);
        for (ColliderRec* c : b.colliders) {
            if (!c->object) continue;
            c->object->setWorldTransform(frame * localOf(*c));
            // Setting both transforms makes the move a jump, without a leftover difference between
            // the old and the new place.
            c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
            updateAabb(c->object.get());
        }
    }

    // --- building Bullet objects

    bool buildShape(ColliderRec& c) {
        const Shape& s = c.desc.shape;
        c.meshArray.reset();
        if (s.kind == Shape::Kind::Mesh) {
            const TriangleMesh& m = *s.mesh;
            btIndexedMesh part;
            // Three indices make a triangle, so 36 indices give 12 triangles. The pointers below
            // lead into the mesh's own arrays and nothing is copied.
            part.m_numTriangles = static_cast<int>(m.indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
            part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
            part.m_numVertices = static_cast<int>(m.vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
            part.m_vertexStride = sizeof(Vec3);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            c.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            c.meshArray->addIndexedMesh(part, PHY_INTEGER);
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
        } else {
            c.shape = makeConvex(s);
        }
        return c.shape != nullptr;
    }

    // Gives a collider an object of its own in the world. Expects the shape to be built and any
    // earlier object to be removed, which refresh sees to.
    void addOwnObject(ColliderRec& c) {
        BodyRec& b = *c.body;
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(&c.owner);
        c.object->setFriction(c.desc.friction);
        c.object->setRestitution(c.desc.restitution);
        // On a moving body this is a trigger, which placeOwnObjects moves by hand, hence kinematic
        // instead of simulated. The flags are set before the object is added because the world
        // looks at them on the way in.
        int flags = b.moving() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        c.object->setWorldTransform(colliderFrame(c));
        c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
        world.addCollisionObject(c.object.get());
        // Static objects sleep so that a resting body beside them can sleep too; moving
        // triggers stay awake so they meet static colliders.
        c.object->forceActivationState(b.moving() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }

    void removeOwnObject(ColliderRec& c) {
        if (!c.object) return;
        if (c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
        c.object.reset();
    }

    // Rebuilds the rigid body of a moving body from its enabled solid colliders, keeping its
    // frame, velocity and sleep state.
    void rebuildRigid(BodyRec& b) {
        // The frame must be read before the centre of mass changes below, as bodyFrame works with
        // the old offset. Reading it later would shift the body whenever a collider is added or
        // removed.
        btTransform frame = bodyFrame(b);
        btVector3 velocity(0, 0, 0), spin(0, 0, 0);
        if (b.rigid) {
            velocity = b.rigid->getLinearVelocity();
            spin = b.rigid->getAngularVelocity();
            // The body leaves the world while its shape, mass and flags change. Coming back in
            // creates its broadphase pairs anew, which is also how a changed layer takes effect.
            if (b.rigid->getBroadphaseHandle()) world.removeRigidBody(b.rigid.get());
        }
        b.children.clear();
        float totalVolume = 0;
        Vec3 weighted{0};
        for (ColliderRec* c : b.colliders) {
            if (!c->enabled || c->desc.trigger) continue;
            b.children.push_back(c);
            float v = shape_geometry::volume(c->desc.shape);
            totalVolume += v;
            weighted += c->desc.center * v;
        }
        // The mean of the collider centres weighted by volume: a volume of 1 at x = 0 and one of 3
        // at x = 4 put it at x = 12 / 4 = 3. Without any volume it falls back to the body's
        // origin.
        b.centerOfMass = totalVolume > 0 ? weighted / totalVolume : Vec3(0);

        // Children are added in the order of `children`, shifted so that the compound's origin is
        // the centre of mass. The argument false builds it without a bounds tree of its own.
        auto compound = std::make_unique<btCompoundShape>(false);
        btTransform shift(btQuaternion::getIdentity(), bt(-b.centerOfMass));
        for (ColliderRec* c : b.children)
            compound->addChildShape(shift * localOf(*c), c->shape.get());
        btCollisionShape* shape =
            b.children.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get();

        if (!b.rigid) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            b.rigid = std::make_unique<btRigidBody>(info);
            b.rigid->setUserPointer(&b.owner);
        } else {
            // The rigid body gets the new shape before the old compound is freed by the assignment
            // below, so it does not point at a destroyed shape in between.
            b.rigid->setCollisionShape(shape);
        }
        b.compound = std::move(compound);
        applyMass(b);
        applyContinuous(b);

        // Read after applyMass, since setMassProps changes Bullet's static flag itself. The
        // kinematic and no-response bits are cleared first so that an earlier state of the body
        // does not linger.
        int flags = b.rigid->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.rigid->setCollisionFlags(flags);
        // A compound has one friction and one restitution, so those of the first solid collider
        // count for the whole body.
        if (!b.children.empty()) {
            b.rigid->setFriction(b.children.front()->desc.friction);
            b.rigid->setRestitution(b.children.front()->desc.restitution);
        }
        b.rigid->setDamping(bulletDamping(b.drag), bulletDamping(b.angularDrag));
        applyConstraints(b);

        b.rigid->setWorldTransform(frame * btTransform(btQuaternion::getIdentity(), bt(b.centerOfMass)));
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
        world.addRigidBody(b.rigid.get());
        // Has to follow addRigidBody, which hands the world's gravity to a dynamic body that does
        // not carry the disable flag yet.
        applyGravity(b);
        // A dynamic body gets its velocity back and comes out awake, because a changed shape or
        // layer may have taken away what it rested on. A body that was just kinematic carries on
        // with the velocity its rigid body had.
        if (b.type == BodyType::Dynamic) {
            b.rigid->setLinearVelocity(velocity);
            b.rigid->setAngularVelocity(spin);
            b.rigid->forceActivationState(ACTIVE_TAG);
            b.rigid->activate(true);
        } else {
            b.rigid->setLinearVelocity(btVector3(0, 0, 0));
            b.rigid->setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body must not fall asleep, since Bullet works out the velocity of
            // kinematic bodies only while they are awake.
            b.rigid->forceActivationState(DISABLE_DEACTIVATION);
        }
    }

    // Inertia of the solid colliders, each weighed by its volume, about the centre of mass.
    // Bullet wants principal axes: the tensor's diagonal is kept, which is exact when the
    // colliders are aligned with the body.
    btVector3 inertiaOf(const BodyRec& b) const {
        float total = 0;
        for (const ColliderRec* c : b.children)
            total += shape_geometry::volume(c->desc.shape);
        // Without volume there is nothing to weigh by, so each axis gets a tenth of the mass. This
        // keeps a body without solid colliders able to turn under torque.
        if (!(total > 0)) return btVector3(1, 1, 1) * (0.1f * b.mass);
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const ColliderRec* c : b.children) {
            float m = b.mass * shape_geometry::volume(c->desc.shape) / total;
            btVector3 own;
            c->shape->calculateLocalInertia(m, own);
            btMatrix3x3 r(bt(glm::normalize(c->desc.rotation)));
            btMatrix3x3 diag(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z());
            btMatrix3x3 rotated = r * diag * r.transpose();
            Vec3 d = c->desc.center - b.centerOfMass;
            float dd = dot(d, d);
            // The parallel axis theorem moves each collider's inertia to the common centre. Two
            // colliders of mass 1 at x = -1 and x = 1 add nothing about x, but 1 each about y and
            // z, so 2 in total there.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    sum[i][j] += rotated[i][j] + m * ((i == j ? dd : 0.0f) - d[i] * d[j]);
        }
        return btVector3(sum[0][0], sum[1][1], sum[2][2]);
    }

    // Mass 0 tells Bullet that forces do not move the body, which is right for kinematic ones. The
    // inertia depends on `children`, the shapes and the centre of mass, so these must be up to
    // date before the call.
    void applyMass(BodyRec& b) {
        if (b.type != BodyType::Dynamic)
            b.rigid->setMassProps(0, btVector3(0, 0, 0));
        else
            b.rigid->setMassProps(b.mass, inertiaOf(b));
        b.rigid->updateInertiaTensor();
    }

    // Fast small bodies (a thrown bottle) would pass through thin walls between two steps.
    void applyContinuous(BodyRec& b) {
        if (b.type != BodyType::Dynamic || b.children.empty()) {
            // A threshold of 0 switches the continuous test off, which matters when a dynamic body
            // turns kinematic or loses its last solid collider.
            b.rigid->setCcdMotionThreshold(0);
            return;
        }
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        // The thinnest side sets the scale. At 0.1 across, a step that moves the body by more than
        // 0.05 is checked with a swept sphere of radius 0.04, small enough to fit inside that
        // side.
        float thin = std::min({size.x(), size.y(), size.z()});
        b.rigid->setCcdMotionThreshold(0.5f * thin);
        b.rigid->setCcdSweptSphereRadius(0.4f * thin);
    }

    void applyGravity(BodyRec& b) {
        // The flag keeps Bullet from giving the body the world's gravity again when it is re-added
        // or when the world's gravity changes. Setting zero alone would last just until then.
        int flags = b.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!b.useGravity) flags |= BT_DISABLE_WORLD_GRAVITY;
        b.rigid->setFlags(flags);
        b.rigid->setGravity(b.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    }

    void applyConstraints(BodyRec& b) {
        // A factor of 0 blocks all change of velocity along a frozen axis, and 1 leaves it free.
        auto free = [&](int bit) { return (b.constraints & bit) ? 0.0f : 1.0f; };
        b.rigid->setLinearFactor(
            btVector3(free(FreezePositionX), free(FreezePositionY), free(FreezePositionZ)));
        b.rigid->setAngularFactor(
            btVector3(free(FreezeRotationX), free(FreezeRotationY), free(FreezeRotationZ)));
    }

    // Puts a collider's Bullet side back in step with its description.
    void refresh(ColliderRec& c) {
        // Starts from nothing: the separate object goes, and comes back if the collider is enabled
        // and either sits on a static body or is a trigger. A moving body is rebuilt in every
        // case, because the collider may have just joined or left the compound.
        removeOwnObject(c);
        BodyRec& b = *c.body;
        if (c.enabled && (!b.moving() || c.desc.trigger)) addOwnObject(c);
        if (b.moving()) rebuildRigid(b);
    }

    // Drops the collider from the touching pairs without reporting an end. Must run before a
    // collider is erased, because gatherContacts looks up both sides of a remembered pair and
    // expects to find them.
    void forgetPairs(ColliderId id) {
        auto raw = static_cast<std::uint32_t>(id);
        std::erase_if(touching,
                      [&](const auto& kv) { return kv.first.first == raw || kv.first.second == raw; });
    }

    // A change of the layer matrix applies to pairs already in the broadphase too.
    void refilterAll() {
        for (auto& [id, c] : colliders)
            if (c->object && c->object->getBroadphaseHandle()) {
                // Removing and adding again throws away the object's pairs and makes the
                // broadphase ask the filter afresh. Moving bodies get the same through
                // rebuildRigid.
                world.removeCollisionObject(c->object.get());
                world.addCollisionObject(c->object.get());
                c->object->forceActivationState(c->body->moving() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            }
        for (auto& [id, b] : bodies)
            if (b->rigid) rebuildRigid(*b);
    }

    // --- queries

    bool passes(const ColliderRec& c, const QueryFilter& f) const {
        return c.enabled && (f.layerMask & layerBit(c.desc.layer)) && (f.hitTriggers || !c.desc.trigger) &&
               c.body->id != f.ignoreBody;
    }

    // The coarse test for a whole Bullet object. A moving body is let through when at least one of
    // its children would pass, and a body without solid children is not.
    bool mayPass(const btCollisionObject* o, const QueryFilter& f) const {
        auto* owner = static_cast<const Owner*>(o->getUserPointer());
        if (!owner) return false;
        if (owner->collider) return passes(*owner->collider, f);
        if (owner->body->id == f.ignoreBody) return false;
        return std::any_of(owner->body->children.begin(), owner->body->children.end(),
                           [&](const ColliderRec* c) { return passes(*c, f); });
    }

    // Finds the collider behind a Bullet result. For a compound the child index picks it, and an
    // index outside the list gives null, which callers skip.
    static ColliderRec* resolve(const btCollisionObject* o, int childIndex) {
        auto* owner = static_cast<const Owner*>(o->getUserPointer());
        if (!owner) return nullptr;
        if (owner->collider) return owner->collider;
        const auto& children = owner->body->children;
        if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) return nullptr;
        return children[childIndex];
    }

    bool containsPoint(const ColliderRec& c, Vec3 p) const {
        btVector3 local = colliderFrame(c).inverse() * bt(p);
        return shape_geometry::contains(c.desc.shape, toVec(local));
    }

    static RayHit hitOf(const ColliderRec& c, Vec3 point, Vec3 normal, float distance, Vec3 direction) {
        normal = normalizeOrZero(normal);
        // The normal is turned to face against the ray or sweep, so hitting a triangle from behind
        // also gives one that points back toward the start.
        if (dot(normal, direction) > 0) normal = -normal;
        return RayHit{c.id, c.body->id, c.desc.userData, point, normal, distance};
    }

    // Collects the hits of one ray. The filter and world are held by reference, so the callback
    // must not outlive the call that made it.
    struct RayCallback : btCollisionWorld::RayResultCallback {
        const Impl& impl;
        const QueryFilter& filter;
        Vec3 from, direction;
        float length;
        bool all;
        std::vector<RayHit> hits;

        RayCallback(const Impl& i, const QueryFilter& f, Vec3 o, Vec3 d, float len, bool a)
            : impl(i)
            , filter(f)
            , from(o)
            , direction(d)
            , length(len)
            , all(a) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.mayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound Bullet passes the child's number in the triangle index field, which
            // resolve then uses. A collider with its own object ignores it.
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* c = resolve(r.m_collisionObject, child);
            // A skipped hit returns the fraction reached so far, so it does not shorten the ray
            // for what lies behind. Colliders that contain the start are skipped too, so a ray
            // from inside a box passes out of it.
            if (!c || !impl.passes(*c, filter) || impl.containsPoint(*c, from)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            float d = r.m_hitFraction * length;
            RayHit hit = hitOf(*c, from + direction * d, toVec(n), d, direction);
            m_collisionObject = r.m_collisionObject;
            // When all hits are wanted the fraction is left alone, so Bullet goes on reporting
            // farther ones. Otherwise it shrinks with each nearer hit, which replaces the one kept
            // before.
            if (all) {
                hits.push_back(hit);
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, hit);
            return r.m_hitFraction;
        }
    };

    std::vector<RayHit> ray(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& f,
                            bool all) const {
        // The direction may have any length, since it is normalized here and distances come out in
        // world units. From (0, 0, 0) along (0, 0, 5) with a maximum of 3 the ray ends at (0, 0,
        // 3).
        Vec3 dir = normalizeOrZero(direction);
        if (!isFinite(origin) || dir == Vec3(0) || std::isnan(maxDistance)) {
            log::error("physics: ray needs a finite origin and a non-zero direction");
            return {};
        }
        float len = std::min(maxDistance, kMaxQueryDistance);
        // A zero or negative length is not an error and simply finds nothing.
        if (!(len > 0)) return {};
        RayCallback cb(*this, f, origin, dir, len, all);
        world.rayTest(bt(origin), bt(origin + dir * len), cb);
        // Bullet reports objects in no useful order, so the hits are sorted from near to far.
        std::sort(cb.hits.begin(), cb.hits.end(),
                  [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
        return std::move(cb.hits);
    }

    struct ContactCallback : btCollisionWorld::ContactResultCallback {
        const Impl& impl;
        const QueryFilter& filter;
        const btCollisionObject* self;
        float minDepth;
        // One entry per collider, keyed by its number, so a mesh or box touched at several points
        // is returned once. The order of the map makes results come out by ascending number.
        std::map<std::uint32_t, Penetration> deepest;

        ContactCallback(const Impl& i, const QueryFilter& f, const btCollisionObject* s, float depth)
            : impl(i)
            , filter(f)
            , self(s)
            , minDepth(depth) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.mayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet may hand over the two objects in either order, so the probe is found by
            // address, and the child index and the sign of the normal follow from that.
            bool selfFirst = w0->getCollisionObject() == self;
            const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            ColliderRec* c = resolve(other, selfFirst ? index1 : index0);
            // Bullet's distance is negative when shapes overlap, so a distance of -0.02 is a depth
            // of 0.02.
            float depth = -cp.getDistance();
            // Bullet also reports points that are near but apart.
            if (!c || depth < minDepth || !impl.passes(*c, filter)) return 0;
            // The normal points from the second object toward the first.
            Vec3 n = toVec(cp.m_normalWorldOnB) * (selfFirst ? 1.0f : -1.0f);
            auto [it, fresh] = deepest.try_emplace(static_cast<std::uint32_t>(c->id));
            // The deepest point represents the collider. Its normal leads from the collider toward
            // the probe, the direction in which the probe would have to move to get out.
            if (fresh || depth > it->second.depth)
                it->second = Penetration{c->id, c->desc.userData, n, depth};
            return 0;
        }
    };

    // Reports the colliders that a shape overlaps by at least minDepth. With 0 an exact touch
    // counts as well.
    std::vector<Penetration> touchingShape(const btConvexShape& shape, const btTransform& at,
                                           const QueryFilter& f, float minDepth) const {
        // The probe is not added to the world, so it gets no contacts in a step and is not found
        // by other queries. The const_casts are there because Bullet's signatures are not const;
        // the shape and the world are only read.
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
        probe.setWorldTransform(at);
        ContactCallback cb(*this, f, &probe, minDepth);
        const_cast<btDiscreteDynamicsWorld&>(world).contactTest(&probe, cb);
        std::vector<Penetration> out;
        for (auto& [id, p] : cb.deepest)
            out.push_back(p);
        return out;
    }

    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        const Impl& impl;
        const QueryFilter& filter;
        Vec3 direction;
        float length;
        const std::vector<ColliderId>& startInside;
        std::optional<RayHit> hit;

        SweepCallback(const Impl& i, const QueryFilter& f, Vec3 d, float len,
                      const std::vector<ColliderId>& inside)
            : impl(i)
            , filter(f)
            , direction(d)
            , length(len)
            , startInside(inside) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl.mayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* c = resolve(r.m_hitCollisionObject, child);
            if (!c || !impl.passes(*c, filter) || r.m_hitFraction > m_closestHitFraction)
                return m_closestHitFraction;
            // The sweep looks past whatever it already overlapped at its start, so a shape that
            // begins slightly inside the floor can still report the wall ahead.
            if (std::find(startInside.begin(), startInside.end(), c->id) != startInside.end())
                return m_closestHitFraction;
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            m_closestHitFraction = r.m_hitFraction;
            hit = hitOf(*c, toVec(r.m_hitPointLocal), toVec(n), r.m_hitFraction * length, direction);
            return r.m_hitFraction;
        }
    };

    // Moves a convex shape in a straight line and gives the first collider it meets. Bad input is
    // logged and counts as no hit, and a length of zero or less gives no hit silently.
    std::optional<RayHit> sweep(const Shape& shape, Vec3 position, Quat rotation, Vec3 direction,
                                float maxDistance, const QueryFilter& f) const {
        std::string why = shape_geometry::problem(shape);
        if (why.empty() && shape.kind == Shape::Kind::Mesh) why = "a mesh cannot be swept";
        Vec3 dir = normalizeOrZero(direction);
        if (why.empty() &&
            (!isFinite(position) || !isFinite(rotation) || dir == Vec3(0) || std::isnan(maxDistance)))
            why = "needs a finite start and a non-zero direction";
        if (!why.empty()) {
            log::error("physics: shape cast: {}", why);
            return std::nullopt;
        }
        float len = std::min(maxDistance, kMaxQueryDistance);
        if (!(len > 0)) return std::nullopt;
        auto convex = makeConvex(shape);
        btTransform from = bt(position, glm::normalize(rotation));
        // Both ends share one rotation, so the shape does not turn on the way.
        btTransform to(from.getRotation(), bt(position + dir * len));
        std::vector<ColliderId> inside;
        // The overlap test runs first with the same filter, and its result is handed to the sweep
        // as the list of colliders to ignore.
        for (const Penetration& p : touchingShape(*convex, from, f, kStartInsideDepth))
            inside.push_back(p.collider);
        SweepCallback cb(*this, f, dir, len, inside);
        world.convexSweepTest(convex.get(), from, to, cb);
        return cb.hit;
    }

    // --- contacts

    struct PairState {
        // What this step found for one pair of colliders, with a always the one of the lower
        // number.
        bool trigger = false;
        ColliderRec* a = nullptr;
        ColliderRec* b = nullptr;
        std::vector<ContactPoint> points;
    };

    ContactEvent eventOf(ContactPhase phase, bool trigger, const ColliderRec& a, const ColliderRec& b) const {
        ContactEvent e;
        e.phase = phase;
        e.trigger = trigger;
        e.a = a.id;
        e.b = b.id;
        e.bodyA = a.body->id;
        e.bodyB = b.body->id;
        e.userDataA = a.desc.userData;
        e.userDataB = b.desc.userData;
        return e;
    }

    // Turns Bullet's manifolds into events by comparing the pairs touching now with those of the
    // step before. Runs once per step, after the simulation, and replaces the earlier events.
    void gatherContacts() {
        std::map<std::pair<std::uint32_t, std::uint32_t>, PairState> now;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                // Manifolds keep points that are close but apart. Only a distance of 0 or less
                // counts as touching.
                if (p.getDistance() > 0) continue;
                // A manifold joins two Bullet objects, and a compound holds many colliders, so
                // each point is resolved by itself and one manifold can feed several pairs.
                ColliderRec* c0 = resolve(m->getBody0(), p.m_index0);
                ColliderRec* c1 = resolve(m->getBody1(), p.m_index1);
                if (!c0 || !c1) continue;
                bool swap = c1->id < c0->id;
                auto key = std::make_pair(static_cast<std::uint32_t>(swap ? c1->id : c0->id),
                                          static_cast<std::uint32_t>(swap ? c0->id : c1->id));
                // Creates the entry on the first touching point. Trigger pairs need just this
                // entry and carry no points, which is why the loop moves on right after setting
                // the flag.
                PairState& s = now[key];
                s.a = swap ? c1 : c0;
                s.b = swap ? c0 : c1;
                s.trigger = c0->desc.trigger || c1->desc.trigger;
                if (s.trigger) continue;
                // Bullet's normal points toward its first object. After a swap the sign changes
                // with it, so the normal in the event always points from b toward a.
                Vec3 n = toVec(p.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
                Vec3 point = (toVec(p.getPositionWorldOnA()) + toVec(p.getPositionWorldOnB())) * 0.5f;
                s.points.push_back(ContactPoint{point, n, p.getDistance()});
            }
        }
        events.clear();
        for (auto& [key, trigger] : touching) {
            if (now.count(key)) continue;
            ColliderRec* a = colliders.at(key.first).get();
            ColliderRec* b = colliders.at(key.second).get();
            // An ended pair reports the trigger state remembered from the step before and has no
            // contact points.
            events.push_back(eventOf(ContactPhase::End, trigger, *a, *b));
        }
        for (auto& [key, s] : now) {
            auto was = touching.find(key);
            ContactPhase phase = was == touching.end() ? ContactPhase::Begin : ContactPhase::Stay;
            ContactEvent e = eventOf(phase, s.trigger, *s.a, *s.b);
            e.points = std::move(s.points);
            events.push_back(std::move(e));
        }
        // Ended pairs were added ahead of the others, so sorting by both numbers gives listeners
        // one order that does not depend on the phase.
        std::sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
            return std::pair(x.a, x.b) < std::pair(y.a, y.b);
        });
        touching.clear();
        for (auto& [key, s] : now)
            touching.emplace(key, s.trigger);
    }
};

PhysicsWorld::PhysicsWorld()
    : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec3 g) {
    if (!isFinite(g)) {
        log::error("physics: gravity must be finite");
        return;
    }
    impl_->world.setGravity(bt(g));
}
Vec3 PhysicsWorld::gravity() const {
    return toVec(impl_->world.getGravity());
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    // layerBit yields 0 for a layer outside the range, so this check also guards the array index
    // below.
    if (!layerBit(a) || !layerBit(b)) {
        log::error("physics: layers {} and {} must be in 0..31", a, b);
        return;
    }
    // Leaving early matters, because refilterAll re-adds the objects and rebuilds each moving
    // body, which wakes the dynamic ones.
    if (layersCollide(a, b) == collide) return;
    if (collide) {
        // Both directions are written together. pairAllowed reads just one of the two masks, so
        // the table has to stay symmetric.
        impl_->layerMasks[a] |= layerBit(b);
        impl_->layerMasks[b] |= layerBit(a);
    } else {
        impl_->layerMasks[a] &= ~layerBit(b);
        impl_->layerMasks[b] &= ~layerBit(a);
    }
    impl_->refilterAll();
}
bool PhysicsWorld::layersCollide(int a, int b) const {
    return layerBit(a) && (impl_->layerMasks[a] & layerBit(b));
}
std::uint32_t PhysicsWorld::collisionMask(int layer) const {
    return layerBit(layer) ? impl_->layerMasks[layer] : 0;
}

BodyId PhysicsWorld::createBody(const BodyDesc& d) {
    if (!isFinite(d.position) || !isFinite(d.rotation) || glm::length(d.rotation) < kEpsilon) {
        log::error("physics: a body needs a finite position and rotation");
        return BodyId::None;
    }
    auto b = std::make_unique<BodyRec>();
    b->id = static_cast<BodyId>(impl_->nextBody++);
    b->type = d.type;
    b->position = d.position;
    b->rotation = glm::normalize(d.rotation);
    b->mass = d.mass;
    // Catches zero, negative, NaN and infinite masses. The message is for dynamic bodies alone, as
    // the mass of the others has no effect yet, but they too store 1 for a later change to
    // dynamic.
    if (!(d.mass > 0) || !std::isfinite(d.mass)) {
        if (d.type == BodyType::Dynamic) log::error("physics: mass {} must be positive; using 1", d.mass);
        b->mass = 1;
    }
    b->drag = std::max(0.0f, d.drag);
    b->angularDrag = std::max(0.0f, d.angularDrag);
    b->useGravity = d.useGravity;
    b->constraints = d.constraints;
    b->owner = Owner{b.get(), nullptr};
    // The reference is taken before the pointer moves into the map and stays good afterwards,
    // since the record itself does not move.
    BodyRec& rec = *b;
    impl_->bodies.emplace(static_cast<std::uint32_t>(b->id), std::move(b));
    // A moving body gets its rigid body at once, still without colliders. Each addCollider then
    // rebuilds it.
    if (rec.moving()) impl_->rebuildRigid(rec);
    return rec.id;
}

void PhysicsWorld::destroyBody(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    // The rigid body leaves the world before the colliders are erased, because its compound points
    // at their shapes.
    if (b->rigid && b->rigid->getBroadphaseHandle()) impl_->world.removeRigidBody(b->rigid.get());
    // Goes through a copy of the list while the records themselves are erased. The colliders die
    // with their body, and their touching pairs are dropped without an end event.
    for (ColliderRec* c : std::vector<ColliderRec*>(b->colliders)) {
        impl_->removeOwnObject(*c);
        impl_->forgetPairs(c->id);
        impl_->colliders.erase(static_cast<std::uint32_t>(c->id));
    }
    b->colliders.clear();
    b->children.clear();
    impl_->bodies.erase(static_cast<std::uint32_t>(id));
}

bool PhysicsWorld::exists(BodyId id) const {
    return impl_->bodies.count(static_cast<std::uint32_t>(id)) != 0;
}
BodyType PhysicsWorld::bodyType(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? b->type : BodyType::Static;
}

ColliderId PhysicsWorld::addCollider(BodyId bodyId, const ColliderDesc& d) {
    BodyRec* b = impl_->body(bodyId);
    if (!b) return ColliderId::None;
    // The first problem found is kept in `why`, and the later checks run only while it is empty.
    // Nothing has been changed yet when the collider is refused.
    std::string why = shape_geometry::problem(d.shape);
    if (why.empty() && d.shape.kind == Shape::Kind::Mesh && b->type != BodyType::Static)
        why = "a triangle mesh can only go on a static body";
    if (why.empty() && !layerBit(d.layer)) why = fmt::format("layer {} is not in 0..31", d.layer);
    if (why.empty() && (!isFinite(d.center) || !isFinite(d.rotation) || glm::length(d.rotation) < kEpsilon))
        why = "centre and rotation must be finite";
    if (!why.empty()) {
        log::error("physics: collider refused: {}", why);
        return ColliderId::None;
    }
    auto c = std::make_unique<ColliderRec>();
    c->id = static_cast<ColliderId>(impl_->nextCollider++);
    c->body = b;
    c->desc = d;
    c->owner = Owner{b, c.get()};
    impl_->buildShape(*c);
    ColliderRec& rec = *c;
    impl_->colliders.emplace(static_cast<std::uint32_t>(c->id), std::move(c));
    // The collider must be in the body's list before refresh, as rebuildRigid gathers the
    // compound's children from there.
    b->colliders.push_back(&rec);
    impl_->refresh(rec);
    return rec.id;
}

void PhysicsWorld::removeCollider(ColliderId id) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return;
    BodyRec& b = *c->body;
    // Leaving the list and disabling make refresh rebuild the body without this collider. Only
    // then is the record erased, since the old compound still pointed at its shape.
    std::erase(b.colliders, c);
    c->enabled = false;
    impl_->refresh(*c);
    impl_->forgetPairs(id);
    impl_->colliders.erase(static_cast<std::uint32_t>(id));
}

bool PhysicsWorld::exists(ColliderId id) const {
    return impl_->colliders.count(static_cast<std::uint32_t>(id)) != 0;
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    impl_->refresh(*c);
    // A pair dropped here gives no end event, and if the collider is enabled again while touching,
    // the pair begins anew.
    if (!enabled) impl_->forgetPairs(id);
}

void PhysicsWorld::setColliderShape(ColliderId id, const Shape& shape, Vec3 center) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return;
    std::string why = shape_geometry::problem(shape);
    if (why.empty() && shape.kind == Shape::Kind::Mesh && c->body->type != BodyType::Static)
        why = "a triangle mesh can only go on a static body";
    if (why.empty() && !isFinite(center)) why = "centre must be finite";
    if (!why.empty()) {
        log::error("physics: shape change refused: {}", why);
        return;
    }
    // The old shape may still be a child of the body's compound: detach before freeing it.
    impl_->removeOwnObject(*c);
    // The old shape and arrays live in these locals until the function returns, by which time
    // refresh has replaced the compound that used them.
    auto oldShape = std::move(c->shape);
    auto oldMesh = std::move(c->meshArray);
    c->desc.shape = shape;
    c->desc.center = center;
    impl_->buildShape(*c);
    impl_->refresh(*c);
}

void PhysicsWorld::setColliderTrigger(ColliderId id, bool trigger) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->desc.trigger == trigger) return;
    c->desc.trigger = trigger;
    // Forgetting the pairs makes a lasting touch start over as a begin event of the new kind,
    // instead of carrying on as a stay event of a pair that was solid before.
    impl_->forgetPairs(id);
    impl_->refresh(*c);
}

void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return;
    if (!layerBit(layer)) {
        log::error("physics: layer {} is not in 0..31", layer);
        return;
    }
    if (c->desc.layer == layer) return;
    c->desc.layer = layer;
    impl_->refresh(*c);
}

BodyId PhysicsWorld::bodyOf(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c ? c->body->id : BodyId::None;
}
std::uint64_t PhysicsWorld::userData(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c ? c->desc.userData : 0;
}
int PhysicsWorld::layer(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c ? c->desc.layer : 0;
}
bool PhysicsWorld::isTrigger(ColliderId id) const {
    ColliderRec* c = impl_->collider(id);
    return c && c->desc.trigger;
}

// Puts the body at a new place at once, without sweeping. A dynamic body keeps its velocity and
// wakes up.
void PhysicsWorld::setTransform(BodyId id, Vec3 position, Quat rotation) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!isFinite(position) || !isFinite(rotation) || glm::length(rotation) < kEpsilon) {
        log::error("physics: body {} refused a transform that is not finite", static_cast<std::uint32_t>(id));
        return;
    }
    b->position = position;
    b->rotation = glm::normalize(rotation);
    // A move stored earlier would otherwise pull the body away from here in the next step.
    b->pendingPosition.reset();
    b->pendingRotation.reset();
    if (b->rigid) {
        btTransform t =
            bt(b->position, b->rotation) * btTransform(btQuaternion::getIdentity(), bt(b->centerOfMass));
        b->rigid->setWorldTransform(t);
        // With both transforms equal Bullet sees no distance covered, so a teleported kinematic
        // body gets no velocity from the jump and does not fling what it touches.
        b->rigid->setInterpolationWorldTransform(t);
        impl_->updateAabb(b->rigid.get());
        if (b->type == BodyType::Dynamic) b->rigid->activate(true);
    }
    impl_->placeOwnObjects(*b);
}

Vec3 PhysicsWorld::position(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? toVec(impl_->bodyFrame(*b).getOrigin()) : Vec3(0);
}
Quat PhysicsWorld::rotation(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? glm::normalize(toQuat(impl_->bodyFrame(*b).getRotation())) : kIdentity;
}

void PhysicsWorld::movePosition(BodyId id, Vec3 position) {
    BodyRec* b = impl_->body(id);
    if (!b || !isFinite(position)) return;
    // Static bodies have no rigid body to carry a move through the step, so they jump straight
    // away. Moving ones wait for the next step.
    if (!b->moving()) return setTransform(id, position, b->rotation);
    b->pendingPosition = position;
}
void PhysicsWorld::moveRotation(BodyId id, Quat rotation) {
    BodyRec* b = impl_->body(id);
    if (!b || !isFinite(rotation) || glm::length(rotation) < kEpsilon) return;
    if (!b->moving()) return setTransform(id, b->position, rotation);
    b->pendingRotation = glm::normalize(rotation);
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    BodyRec* b = impl_->dynamicBody(id);
    if (!b || !isFinite(v)) return;
    b->rigid->setLinearVelocity(bt(v));
    // Setting zero does not wake a sleeping body, so code that holds a body still every frame lets
    // it rest.
    if (v != Vec3(0)) b->rigid->activate(true);
}
Vec3 PhysicsWorld::velocity(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b && b->rigid ? toVec(b->rigid->getLinearVelocity()) : Vec3(0);
}
void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
    BodyRec* b = impl_->dynamicBody(id);
    if (!b || !isFinite(w)) return;
    b->rigid->setAngularVelocity(bt(w));
    if (w != Vec3(0)) b->rigid->activate(true);
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b && b->rigid ? toVec(b->rigid->getAngularVelocity()) : Vec3(0);
}

// Applies to dynamic bodies; for others the call does nothing. On a mass of 2, an Impulse of 6
// changes the velocity by 3 right away, while a VelocityChange of 6 changes it by 6 whatever the
// mass.
void PhysicsWorld::addForce(BodyId id, Vec3 f, ForceMode mode) {
    BodyRec* b = impl_->dynamicBody(id);
    if (!b || !isFinite(f)) return;
    btRigidBody& r = *b->rigid;
    switch (mode) {
    case ForceMode::Force:
        r.applyCentralForce(bt(f));
        break;
    case ForceMode::Acceleration:
        // Bullet has no force mode that ignores mass, so the sum waits for step, which multiplies
        // it by dt.
        b->pendingAcceleration += f;
        break;
    case ForceMode::Impulse:
        r.applyCentralImpulse(bt(f));
        break;
    case ForceMode::VelocityChange:
        // Writing the velocity directly bypasses the axis factors that Bullet applies to forces
        // and impulses, so the factor is multiplied in here to keep frozen axes still.
        r.setLinearVelocity(r.getLinearVelocity() + bt(f) * r.getLinearFactor());
        break;
    }
    if (f != Vec3(0)) r.activate(true);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 t, ForceMode mode) {
    BodyRec* b = impl_->dynamicBody(id);
    if (!b || !isFinite(t)) return;
    btRigidBody& r = *b->rigid;
    switch (mode) {
    case ForceMode::Force:
        r.applyTorque(bt(t));
        break;
    case ForceMode::Acceleration:
        b->pendingAngularAcceleration += t;
        break;
    case ForceMode::Impulse:
        r.applyTorqueImpulse(bt(t));
        break;
    case ForceMode::VelocityChange:
        r.setAngularVelocity(r.getAngularVelocity() + bt(t) * r.getAngularFactor());
        break;
    }
    if (t != Vec3(0)) r.activate(true);
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!(mass > 0) || !std::isfinite(mass)) {
        log::error("physics: mass {} must be positive", mass);
        return;
    }
    b->mass = mass;
    // Recomputes the inertia along with the mass. For a kinematic body Bullet stays at 0 and the
    // new value waits in the record.
    if (b->rigid) impl_->applyMass(*b);
}
float PhysicsWorld::mass(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b ? b->mass : 0;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->useGravity = useGravity;
    if (b->rigid) {
        impl_->applyGravity(*b);
        // A sleeping body would otherwise hang in place after its gravity is switched on.
        if (b->type == BodyType::Dynamic) b->rigid->activate(true);
    }
}

void PhysicsWorld::setDrag(BodyId id, float drag, float angularDrag) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->drag = std::max(0.0f, drag);
    b->angularDrag = std::max(0.0f, angularDrag);
    if (b->rigid) b->rigid->setDamping(bulletDamping(b->drag), bulletDamping(b->angularDrag));
}

void PhysicsWorld::setConstraints(BodyId id, std::uint8_t freezeBits) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    b->constraints = freezeBits;
    if (b->rigid) impl_->applyConstraints(*b);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    BodyRec* b = impl_->body(id);
    // Static bodies cannot be switched, as their colliders are separate objects and may be meshes,
    // which moving bodies do not accept.
    if (!b || !b->moving()) return;
    BodyType wanted = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (b->type == wanted) return;
    b->type = wanted;
    impl_->rebuildRigid(*b);
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    BodyRec* b = impl_->body(id);
    return b && b->type == BodyType::Dynamic && b->rigid->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::wakeUp(BodyId id) {
    BodyRec* b = impl_->dynamicBody(id);
    if (b) b->rigid->activate(true);
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        log::error("physics: step of {} s refused", dt);
        return;
    }
    for (auto& [id, b] : impl_->bodies) {
        if (!b->rigid) continue;
        // With only one of the two set, the other is taken from the current frame, so a move keeps
        // the rotation and a turn keeps the position.
        if (b->pendingPosition || b->pendingRotation) {
            btTransform frame = impl_->bodyFrame(*b);
            Vec3 p = b->pendingPosition.value_or(toVec(frame.getOrigin()));
            Quat q = b->pendingRotation.value_or(toQuat(frame.getRotation()));
            // Only the current transform moves, so Bullet derives a kinematic velocity from it.
            b->rigid->setWorldTransform(bt(p, q) *
                                        btTransform(btQuaternion::getIdentity(), bt(b->centerOfMass)));
            // A dynamic body has its interpolation transform moved along, so the stored move acts
            // as a jump. A kinematic body moved 0.1 m in a step of 0.02 s is instead seen as
            // moving at 5 m/s and pushes what it meets.
            if (b->type == BodyType::Dynamic) {
                b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
                b->rigid->activate(true);
            }
            b->pendingPosition.reset();
            b->pendingRotation.reset();
        }
        if (b->type == BodyType::Dynamic) {
            btRigidBody& r = *b->rigid;
            // An acceleration of 3 over a step of 0.02 s adds 0.06 to the velocity. Frozen axes
            // are masked by the factor.
            if (b->pendingAcceleration != Vec3(0))
                r.setLinearVelocity(r.getLinearVelocity() +
                                    bt(b->pendingAcceleration * dt) * r.getLinearFactor());
            if (b->pendingAngularAcceleration != Vec3(0))
                r.setAngularVelocity(r.getAngularVelocity() +
                                     bt(b->pendingAngularAcceleration * dt) * r.getAngularFactor());
        }
        // Cleared for kinematic bodies as well, so nothing piles up to be released when one turns
        // dynamic.
        b->pendingAcceleration = b->pendingAngularAcceleration = Vec3(0);
    }
    // Zero substeps makes Bullet take exactly one step of dt, without its own clock or
    // interpolation. The caller is in charge of a steady step length.
    impl_->world.stepSimulation(dt, 0, dt);
    for (auto& [id, b] : impl_->bodies) {
        if (!b->rigid) continue;
        btTransform frame = impl_->bodyFrame(*b);
        b->position = toVec(frame.getOrigin());
        b->rotation = glm::normalize(toQuat(frame.getRotation()));
        // Triggers follow their body after the simulation. A sleeping body has not moved, so its
        // triggers are left where they are.
        if (b->rigid->isActive()) impl_->placeOwnObjects(*b);
    }
    // Comes last, since the events are drawn from the manifolds this step has just updated.
    impl_->gatherContacts();
}

const std::vector<ContactEvent>& PhysicsWorld::contacts() const {
    return impl_->events;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            const QueryFilter& filter) const {
    auto hits = impl_->ray(origin, direction, maxDistance, filter, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RayHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                             const QueryFilter& filter) const {
    return impl_->ray(origin, direction, maxDistance, filter, true);
}

std::optional<RayHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, const QueryFilter& filter) const {
    float len = distance(from, to);
    // Two equal points, or a NaN in one of them, give no hit without an error being logged.
    if (!(len > 0)) return std::nullopt;
    return raycast(from, to - from, len, filter);
}

std::vector<OverlapHit> PhysicsWorld::overlapSphere(Vec3 center, float radius,
                                                    const QueryFilter& filter) const {
    if (!isFinite(center) || !(radius > 0) || !std::isfinite(radius)) {
        log::error("physics: sphere overlap needs a finite centre and a positive radius");
        return {};
    }
    btSphereShape sphere(radius);
    std::vector<OverlapHit> out;
    // A depth of 0 counts colliders that just touch the sphere. Each collider appears once, in the
    // order of its number.
    for (const Penetration& p : impl_->touchingShape(sphere, bt(center, kIdentity), filter, 0.0f))
        out.push_back(OverlapHit{p.collider, bodyOf(p.collider), p.userData});
    return out;
}

bool PhysicsWorld::checkSphere(Vec3 center, float radius, const QueryFilter& filter) const {
    return !overlapSphere(center, radius, filter).empty();
}

std::optional<RayHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               const QueryFilter& filter) const {
    return impl_->sweep(Shape::sphere(radius), origin, kIdentity, direction, maxDistance, filter);
}

std::optional<RayHit> PhysicsWorld::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                                float maxDistance, const QueryFilter& filter) const {
    Vec3 axis = point2 - point1;
    float segment = length(axis);
    // Capsules stand along the up axis, so the shape is turned to lie along the two points. When
    // these coincide there is no axis to turn to, and the capsule is a sphere.
    Quat rot = segment > kEpsilon ? fromToRotation(axis::up, axis) : kIdentity;
    // The points are the centres of the caps, so the full height adds a radius at each end: points
    // 1 apart with radius 0.3 make a capsule 1.6 high, placed at the midpoint.
    return impl_->sweep(Shape::capsule(radius, segment + 2 * radius), (point1 + point2) * 0.5f, rot,
                        direction, maxDistance, filter);
}

std::optional<RayHit> PhysicsWorld::shapeCast(const Shape& shape, Vec3 position, Quat rotation,
                                              Vec3 direction, float maxDistance,
                                              const QueryFilter& filter) const {
    return impl_->sweep(shape, position, rotation, direction, maxDistance, filter);
}

// For pushing a shape out of what it overlaps: each result has the depth and the direction out of
// that collider. Meshes are refused here because makeConvex would return null for them.
std::vector<Penetration> PhysicsWorld::penetrations(const Shape& shape, Vec3 position, Quat rotation,
                                                    const QueryFilter& filter) const {
    std::string why = shape_geometry::problem(shape);
    if (why.empty() && shape.kind == Shape::Kind::Mesh) why = "a mesh cannot be tested";
    if (why.empty() && (!isFinite(position) || !isFinite(rotation))) why = "placement must be finite";
    if (!why.empty()) {
        log::error("physics: penetration test: {}", why);
        return {};
    }
    auto convex = makeConvex(shape);
    return impl_->touchingShape(*convex, bt(position, glm::normalize(rotation)), filter, 0.0f);
}

Vec3 PhysicsWorld::closestPoint(ColliderId id, Vec3 point) const {
    ColliderRec* c = impl_->collider(id);
    // An unknown collider or a point that is not finite gives the point back unchanged, which a
    // caller cannot tell from a point that is its own closest one.
    if (!c || !isFinite(point)) return point;
    btTransform frame = impl_->colliderFrame(*c);
    // The shape is described around its own centre without rotation, so the point goes into the
    // collider's frame and the answer comes back out through the same frame.
    Vec3 local = toVec(frame.inverse() * bt(point));
    return toVec(frame * bt(shape_geometry::closestPoint(c->desc.shape, local)));
}

} // namespace qf
