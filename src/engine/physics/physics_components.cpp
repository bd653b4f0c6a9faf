/*
 * Joins scene components to a PhysicsWorld: colliders and rigid bodies create world objects when
 * enabled and take them away when disabled, while the system keeps transforms and bodies in step.
 * Each step pushes changed transforms to the world, moves the characters, pushes again, steps the
 * world, pulls dynamic bodies back into transforms and then sends contact events to components.
 * Queries push pending transforms first and turn world hits back into components through the
 * handle packed in userData. The transform epoch and each collider's synced version tell edits
 * made by code from writes made by the simulation.
 */
#include "engine/physics/physics_components.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/schema.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace qf {
namespace {

// The index goes in the high 32 bits and the generation in the low 32, the order colliderOf
// unpacks them in. Index 5 with generation 2 gives 0x0000000500000002. The index is widened before
// the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t packHandle(const Handled& h) {
    return uint64_t(h.handleIndex()) << 32 | h.handleGeneration();
}

QueryFilter filterOf(LayerMask mask, bool hitTriggers) {
    return QueryFilter{mask.bits, hitTriggers};
}

} // namespace

// The collider is dereferenced unchecked. toHit fills it only with a component whose handle
// resolved at the time of the query, so a hit kept for later must not outlive that component.
Object& RaycastHit::object() const {
    return collider->object();
}
Transform& RaycastHit::transform() const {
    return collider->transform();
}

// Used where the system is needed, as in attaching. Teardown paths call findSystem instead and
// cope with a null result, because the system may already be gone.
PhysicsSystem& physicsOf(Scene& scene) {
    return scene.system<PhysicsSystem>();
}

// --- the system --------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(Scene& scene)
    : scene_(scene) {}

PhysicsSystem::~PhysicsSystem() {
    // Components outlive the system only while the scene tears down; they must not touch it.
    for (Collider* c : colliders_) {
        c->id_ = ColliderId::None;
        c->body_ = BodyId::None;
        c->ownBody = BodyId::None;
    }
    // The world is a member of the system, so it still exists while this body runs and the
    // capsules can leave it properly.
    for (CharacterMovement* c : characters_)
        c->body()->setEnabled(false);
}

// Adding twice has no effect; a duplicate entry would be synced twice in every pass.
void PhysicsSystem::track(Collider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}
void PhysicsSystem::untrack(Collider& c) {
    std::erase(colliders_, &c);
}
void PhysicsSystem::track(CharacterMovement& c) {
    if (std::find(characters_.begin(), characters_.end(), &c) == characters_.end()) characters_.push_back(&c);
}
void PhysicsSystem::untrack(CharacterMovement& c) {
    std::erase(characters_, &c);
}

// Gives null when the handle no longer resolves or belongs to a component that is not a Collider,
// so callers must check. The cast to Component is unchecked: userData stored in this world has to
// come from packHandle on a component.
Collider* PhysicsSystem::colliderOf(uint64_t userData) const {
    Handled* h = scene_.device().handles().resolve(uint32_t(userData >> 32), uint32_t(userData));
    // Bodies carry the handle of the component that made them.
    return h ? dynamic_cast<Collider*>(static_cast<Component*>(h)) : nullptr;
}

// Cheap when nothing moved: one epoch comparison. The epoch is stored before the loops, so a
// transform changed during them would still be noticed by the next call.
void PhysicsSystem::sync() {
    if (scene_.transformEpoch() == syncedEpoch_) return;
    syncedEpoch_ = scene_.transformEpoch();
    for (Collider* c : colliders_)
        c->syncTransform();
    for (CharacterMovement* c : characters_)
        c->syncBody();
}

void PhysicsSystem::physicsStep(float dt) {
    sync();
    for (size_t i = 0; i < characters_.size(); ++i)
        characters_[i]->step(dt);
    // The character steps have just written their transforms. Colliders parented to a character
    // must reach their new places before the world is stepped.
    sync();
    world_.step(dt);
    // Bodies are found through their colliders, so one with three colliders appears three times;
    // sorting brings the copies together for unique to drop, and each body is pulled once.
    // Kinematic bodies are left out because their transforms drive them, not the reverse.
    std::vector<Rigidbody*> moved;
    for (Collider* c : colliders_)
        if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic) moved.push_back(rb);
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    for (Rigidbody* rb : moved)
        rb->pull();
    // Pulling changed transforms and so may have advanced the epoch. Taking the new value here
    // keeps the next sync from treating the simulation's own results as edits. It comes before the
    // events, so what listeners move is still picked up.
    syncedEpoch_ = scene_.transformEpoch();
    std::vector<ContactEvent> events = world_.contacts(); // listeners may add or remove colliders
    for (const ContactEvent& e : events)
        dispatch(e);
}

void PhysicsSystem::dispatch(const ContactEvent& e) {
    Collider* a = colliderOf(e.userDataA);
    Collider* b = colliderOf(e.userDataB);
    // A walking character meets the world through its own sweeps, not through contact reports;
    // trigger volumes still see it come and go.
    if (!a || !b) return;
    if (!e.trigger && (dynamic_cast<CharacterMovement*>(a) || dynamic_cast<CharacterMovement*>(b))) return;
    // A contact is reported on the collider's own object and also on its Rigidbody's object when
    // that is a different one, such as a parent. The comparison avoids telling the same object
    // twice.
    auto receivers = [](Collider* c) {
        std::vector<Object*> objs{&c->object()};
        if (Rigidbody* rb = c->attachedRigidbody(); rb && &rb->object() != &c->object())
            objs.push_back(&rb->object());
        return objs;
    };
    // Tells one side about the other. With flip set, the contact normals are negated in this
    // side's copy, so a normal of (0, 1, 0) for the first collider reads (0, -1, 0) for the
    // second.
    auto send = [&](Collider* own, Collider* other, bool flip) {
        Collision col{other, own, e.points, Vec3(0)};
        if (flip)
            for (ContactPoint& p : col.contacts)
                p.normal = -p.normal;
        for (Object* o : receivers(own)) {
            // Listeners may add or remove components, which would upset a loop over the live list.
            // The references are gathered first, and one whose component has since gone reads as
            // null and is skipped.
            std::vector<Ref<Component>> comps;
            for (auto& c : o->components())
                comps.emplace_back(c.get());
            for (Ref<Component>& r : comps) {
                Component* c = r.get();
                if (!c) continue;
                if (e.trigger) {
                    if (e.phase == ContactPhase::Begin) c->onTriggerEnter(*other);
                    if (e.phase == ContactPhase::Stay) c->onTriggerStay(*other);
                    if (e.phase == ContactPhase::End) c->onTriggerExit(*other);
                } else {
                    if (e.phase == ContactPhase::Begin) c->onCollisionEnter(col);
                    if (e.phase == ContactPhase::Stay) c->onCollisionStay(col);
                    if (e.phase == ContactPhase::End) c->onCollisionExit(col);
                }
            }
        }
    };
    // Listeners on the first side may destroy the second collider; this reference shows whether it
    // is still there before its own side is told.
    Ref<Collider> rb(b);
    send(a, b, false);
    if (rb) send(b, a, true);
}

// A hit whose component can't be resolved is reported as no hit at all; the ray is not continued
// to whatever lies behind it.
std::optional<RaycastHit> PhysicsSystem::toHit(const std::optional<RayHit>& hit) const {
    if (!hit) return std::nullopt;
    Collider* c = colliderOf(hit->userData);
    if (!c) return std::nullopt;
    return RaycastHit{c, hit->point, hit->normal, hit->distance};
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, bool hitTriggers) {
    // Transforms moved since the last step are pushed first, so a query sees objects where they
    // are now. The other queries do the same.
    sync();
    return toHit(world_.raycast(origin, direction, maxDistance, filterOf(mask, hitTriggers)));
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                  LayerMask mask, bool hitTriggers) {
    sync();
    std::vector<RaycastHit> out;
    // Hits that no longer resolve to a component are dropped, so the result can be shorter than
    // the world's own list.
    for (const RayHit& h : world_.raycastAll(origin, direction, maxDistance, filterOf(mask, hitTriggers)))
        if (auto hit = toHit(h)) out.push_back(*hit);
    return out;
}

std::optional<RaycastHit> PhysicsSystem::linecast(Vec3 from, Vec3 to, LayerMask mask, bool hitTriggers) {
    sync();
    return toHit(world_.linecast(from, to, filterOf(mask, hitTriggers)));
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                                    bool hitTriggers) {
    sync();
    std::vector<Collider*> out;
    for (const OverlapHit& h : world_.overlapSphere(center, radius, filterOf(mask, hitTriggers)))
        if (Collider* c = colliderOf(h.userData)) out.push_back(c);
    return out;
}

bool PhysicsSystem::checkSphere(Vec3 center, float radius, LayerMask mask, bool hitTriggers) {
    sync();
    // Answers straight from the world without resolving a component, unlike overlapSphere.
    return world_.checkSphere(center, radius, filterOf(mask, hitTriggers));
}

std::optional<RaycastHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, LayerMask mask, bool hitTriggers) {
    sync();
    return toHit(world_.sphereCast(origin, radius, direction, maxDistance, filterOf(mask, hitTriggers)));
}

Vec3 PhysicsSystem::closestPoint(const Collider& collider, Vec3 point) {
    sync();
    return world_.closestPoint(collider.id(), point);
}

// --- colliders ---------------------------------------------------------------------------------

void Collider::describe(Schema<Collider>& s) {
    s.field("center", &Collider::center);
    s.field("isTrigger", &Collider::isTrigger);
}

// A Rigidbody that has no world body yet counts as none. A collider enabled before its Rigidbody
// therefore starts on a static body of its own, and Rigidbody::onEnable later moves it over.
Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = object().getInParent<Rigidbody>();
    return rb && rb->body() != BodyId::None ? rb : nullptr;
}

// The field is stored even when the collider is not in the world; attach reads it when the
// collider gets there.
void Collider::setTrigger(bool trigger) {
    isTrigger = trigger;
    PhysicsSystem* ps = scene().findSystem<PhysicsSystem>();
    if (ps && id_ != ColliderId::None) ps->world().setColliderTrigger(id_, trigger);
}

void Collider::onEnable() {
    attach();
}
void Collider::onDisable() {
    detach();
}
void Collider::onDestroy() {
    detach();
}

// Does nothing when already attached. Otherwise the collider goes onto the Rigidbody's body if
// there is one, or onto a static body it creates and owns. Body_ names the body in use, while
// ownBody is set only in the second case and marks what detach must destroy.
void Collider::attach() {
    if (id_ != ColliderId::None) return;
    PhysicsSystem& ps = physicsOf(scene());
    PhysicsWorld& w = ps.world();
    Transform& t = transform();
    Vec3 scale = t.lossyScale();
    // World bodies carry position and rotation but no scale, so scale is worked into the offset
    // here. A centre of (0, 0.9, 0) under a scale of 2 becomes (0, 1.8, 0).
    Vec3 placeCenter = center * scale;
    Quat placeRotation = kIdentity;
    if (Rigidbody* rb = attachedRigidbody()) {
        body_ = rb->body();
        Transform& bt = rb->transform();
        // The centre goes to world space and then into the body's local space, which divides by
        // the body's scale; multiplying restores world units. For an unrotated body scaled by 2
        // with a child at local x = 1, the world offset is 2, the local value 1 and the result 2
        // again.
        placeCenter = bt.inverseTransformPoint(t.transformPoint(center)) * bt.lossyScale();
        placeRotation = glm::inverse(bt.rotation()) * t.rotation();
    } else {
        BodyDesc d;
        d.type = BodyType::Static;
        d.position = t.position();
        d.rotation = t.rotation();
        ownBody = body_ = w.createBody(d);
    }
    ColliderDesc cd;
    cd.shape = shape();
    cd.center = placeCenter;
    cd.rotation = placeRotation;
    cd.trigger = isTrigger;
    cd.layer = object().layer();
    cd.userData = packHandle(*this);
    id_ = w.addCollider(body_, cd);
    // The placement just made matches this version of the transform, so the next sync has nothing
    // to push.
    syncedVersion = t.version();
    ps.track(*this);
}

// Can be called repeatedly, as when disabling is followed by destruction: the ids are cleared at
// the end and checked at the start of each removal. Without a system there is nothing to undo,
// since its destructor has already cleared them. A body borrowed from a Rigidbody is left alone.
void Collider::detach() {
    PhysicsSystem* ps = scene().findSystem<PhysicsSystem>();
    if (!ps) return;
    ps->untrack(*this);
    if (id_ != ColliderId::None) ps->world().removeCollider(id_);
    if (ownBody != BodyId::None) ps->world().destroyBody(ownBody);
    id_ = ColliderId::None;
    body_ = ownBody = BodyId::None;
}

// Shape, centre and scale are fixed when the collider is attached, so a change to them needs this
// round trip. An inactive collider is only detached and picks up the new values when enabled.
void Collider::rebuild() {
    detach();
    if (isActiveAndEnabled()) attach();
}

// Pushes layer, position and rotation, not shape or scale. The layer is compared before the
// version test because it can change without the transform moving.
void Collider::syncTransform() {
    if (id_ == ColliderId::None) return;
    PhysicsWorld& w = physicsOf(scene()).world();
    if (w.layer(id_) != object().layer()) w.setColliderLayer(id_, object().layer());
    uint64_t v = transform().version();
    if (v == syncedVersion) return;
    syncedVersion = v;
    if (ownBody != BodyId::None) {
        w.setTransform(ownBody, transform().position(), transform().rotation());
    } else if (Rigidbody* rb = attachedRigidbody(); rb && &rb->object() == &object()) {
        w.setTransform(rb->body(), transform().position(), transform().rotation());
    }
}

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.field("size", &BoxCollider::size);
}
Shape BoxCollider::shape() const {
    // The extents are halved, and abs keeps them positive under a mirrored scale: size (2, 1, 1)
    // with scale (-1, 2, 1) gives (1, 1, 0.5).
    return Shape::box(glm::abs(size * transform().lossyScale()) * 0.5f);
}

void SphereCollider::describe(Schema<SphereCollider>& s) {
    s.field("radius", &SphereCollider::radius);
}
Shape SphereCollider::shape() const {
    Vec3 sc = glm::abs(transform().lossyScale());
    // A sphere can't stretch along one axis, so the largest scale wins: radius 0.5 with scale (1,
    // 3, 2) gives 1.5.
    return Shape::sphere(radius * std::max({sc.x, sc.y, sc.z}));
}

void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    s.field("radius", &CapsuleCollider::radius);
    s.field("height", &CapsuleCollider::height);
}
Shape CapsuleCollider::shape() const {
    Vec3 sc = glm::abs(transform().lossyScale());
    float r = radius * std::max(sc.x, sc.z);
    // The height includes the caps and so can't be below twice the radius. Radius 0.5 and height
    // 1.8 with scale (2, 1, 1) give r = 1, and the height is raised to 2.
    return Shape::capsule(r, std::max(height * sc.y, 2 * r));
}

namespace {
// One reader shared by all scenes. It has to be set before a MeshCollider that names a file is
// created, since onCreate is where the file is read.
MeshCollider::MeshSource meshSource = nullptr;
}

void MeshCollider::setMeshSource(MeshSource source) {
    meshSource = source;
}

void MeshCollider::describe(Schema<MeshCollider>& s) {
    s.field("mesh", &MeshCollider::meshFile_);
    s.field("meshName", &MeshCollider::meshName_);
}

void MeshCollider::onCreate() {
    // A mesh already set in code takes precedence over the file, and having no file is not an
    // error.
    if (mesh_ || !meshFile_) return;
    std::string error;
    if (!meshSource)
        error = fmt::format("{}: no reader of model files for the mesh collider of {}", meshFile_.path,
                            object().name());
    else
        mesh_ = meshSource(scene(), meshFile_.resolved, meshName_, error);
    if (!mesh_) log::error("{}", error);
}
void MeshCollider::setMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    rebuild();
}
Shape MeshCollider::shape() const {
    if (!mesh_) return Shape::box(Vec3(0.01f)); // nothing to collide with until a mesh is set
    Vec3 sc = transform().lossyScale();
    // At unit scale the mesh is shared with the shape. Any other scale needs a copy, because the
    // shared mesh is const and may serve other colliders.
    if (sc == Vec3(1)) return Shape::triangles(mesh_);
    auto scaled = std::make_shared<TriangleMesh>(*mesh_);
    for (Vec3& v : scaled->vertices)
        v *= sc;
    return Shape::triangles(scaled);
}

// --- rigid bodies ------------------------------------------------------------------------------

void Rigidbody::describe(Schema<Rigidbody>& s) {
    s.field("mass", &Rigidbody::mass);
    s.field("drag", &Rigidbody::drag);
    s.field("angularDrag", &Rigidbody::angularDrag);
    s.field("useGravity", &Rigidbody::useGravity);
    s.field("isKinematic", &Rigidbody::isKinematic);
    s.field("freezeRotation", &Rigidbody::freezeRotation);
}

void Rigidbody::onCreate() {}

void Rigidbody::onEnable() {
    PhysicsWorld& w = physicsOf(scene()).world();
    BodyDesc d;
    d.type = isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    d.position = transform().position();
    d.rotation = transform().rotation();
    d.mass = mass;
    d.useGravity = useGravity;
    d.drag = drag;
    d.angularDrag = angularDrag;
    d.constraints = freezeRotation ? FreezeRotation : FreezeNone;
    body_ = w.createBody(d);
    // Colliders enabled before this body move onto it.
    for (Collider* c : object().getAllInChildren<Collider>())
        if (c->id() != ColliderId::None) c->rebuild();
}

// The order matters. Colliders are listed while their body id still matches, detached while the
// body exists, and attached again only after body_ is cleared; otherwise attachedRigidbody would
// hand them the destroyed body.
void Rigidbody::onDisable() {
    PhysicsSystem* ps = scene().findSystem<PhysicsSystem>();
    if (!ps || body_ == BodyId::None) return;
    std::vector<Collider*> mine;
    // Inactive ones too: while the object goes, it and its children already count as inactive.
    for (Collider* c : object().getAllInChildren<Collider>(true))
        if (c->body_ == body_) mine.push_back(c);
    for (Collider* c : mine)
        c->detach();
    ps->world().destroyBody(body_);
    body_ = BodyId::None;
    for (Collider* c : mine)
        if (c->isActiveAndEnabled()) c->attach(); // static again
}

void Rigidbody::onDestroy() {
    // Harmless after an earlier disable, because body_ is then None and onDisable returns at once.
    onDisable();
}

void Rigidbody::pull() {
    if (body_ == BodyId::None) return;
    PhysicsWorld& w = physicsOf(scene()).world();
    transform().setPositionAndRotation(w.position(body_), w.rotation(body_));
    // The write above gives the colliders on and below this object new transform versions.
    // Recording them stops the next sync from pushing the simulated pose back into the world.
    for (Collider* c : object().getAllInChildren<Collider>())
        c->syncedVersion = c->transform().version();
}

// Returns early unless there is both a system and a live body, then declares `w` for the rest of
// the function. Void functions pass an empty fallback. Velocities, forces and moves given without
// a body are dropped, whereas setKinematic and setUseGravity store their field first, so onEnable
// applies it later.
#define QF_BODY_OR(fallback)                                                                                 \
    PhysicsSystem* ps = scene().findSystem<PhysicsSystem>();                                                 \
    if (!ps || body_ == BodyId::None) return fallback;                                                       \
    PhysicsWorld& w = ps->world()

Vec3 Rigidbody::velocity() const {
    QF_BODY_OR(Vec3(0));
    return w.velocity(body_);
}
void Rigidbody::setVelocity(Vec3 v) {
    QF_BODY_OR();
    w.setVelocity(body_, v);
}
Vec3 Rigidbody::angularVelocity() const {
    QF_BODY_OR(Vec3(0));
    return w.angularVelocity(body_);
}
void Rigidbody::setAngularVelocity(Vec3 v) {
    QF_BODY_OR();
    w.setAngularVelocity(body_, v);
}
void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    QF_BODY_OR();
    w.addForce(body_, force, mode);
}
void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    QF_BODY_OR();
    w.addTorque(body_, torque, mode);
}
void Rigidbody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    QF_BODY_OR();
    w.setKinematic(body_, kinematic);
}
void Rigidbody::setUseGravity(bool on) {
    useGravity = on;
    QF_BODY_OR();
    w.setUseGravity(body_, on);
}
void Rigidbody::movePosition(Vec3 p) {
    QF_BODY_OR();
    w.movePosition(body_, p);
}
void Rigidbody::moveRotation(Quat q) {
    QF_BODY_OR();
    w.moveRotation(body_, q);
}
#undef QF_BODY_OR

// --- character movement ------------------------------------------------------------------------

void CharacterMovement::describe(Schema<CharacterMovement>& s) {
    s.field("radius", &CharacterMovement::radius);
    s.field("height", &CharacterMovement::height);
    s.field("crouchHeight", &CharacterMovement::crouchHeight);
    s.field("stepOffset", &CharacterMovement::stepOffset);
    s.field("slopeLimit", &CharacterMovement::slopeLimit);
    s.field("skinWidth", &CharacterMovement::skinWidth);
    s.field("jumpSpeed", &CharacterMovement::jumpSpeed);
    s.field("gravity", &CharacterMovement::gravity);
}

// Built once and kept while the component is disabled. The settings are copied here, and a later
// attach refreshes only position and layer.
void CharacterMovement::ensureBody() {
    if (body_) return;
    CharacterSettings cs;
    cs.radius = radius;
    cs.height = height;
    cs.center = center;
    cs.stepOffset = stepOffset;
    cs.slopeLimit = slopeLimit;
    cs.skinWidth = skinWidth;
    cs.layer = object().layer();
    cs.userData = packHandle(*this);
    body_ = std::make_unique<CharacterBody>(physicsOf(scene()).world(), transform().position(), cs);
}

// The live body's size is preferred, since crouching changes its height without touching the
// height field.
Shape CharacterMovement::shape() const {
    if (body_) return Shape::capsule(body_->settings().radius, body_->settings().height);
    return Shape::capsule(radius, std::max(height, 2 * radius));
}

// Replaces the plain collider's attachment: the CharacterBody owns both the capsule and its
// kinematic body, and the component only publishes their ids. It is tracked as a character so that
// it gets stepped.
void CharacterMovement::attach() {
    ensureBody();
    body_->teleport(transform().position());
    body_->setLayer(object().layer());
    body_->setEnabled(true);
    setWorldIds(body_->collider(), body_->body());
    physicsOf(scene()).track(*this);
}

void CharacterMovement::detach() {
    setWorldIds(ColliderId::None, BodyId::None);
    if (PhysicsSystem* ps = scene().findSystem<PhysicsSystem>()) {
        ps->untrack(*this);
        // The capsule is disabled rather than destroyed, so that enabling the component again can
        // reuse it.
        if (body_) body_->setEnabled(false);
    }
}

void CharacterMovement::onDestroy() {
    detach();
    if (scene().findSystem<PhysicsSystem>())
        body_.reset();
    else if (body_)
        (void)body_.release(); // the world is gone with the scene
}

void CharacterMovement::syncBody() {
    if (!body_) return;
    // The transform has authority when the two disagree. The tolerance of 0.0001 absorbs rounding
    // from writing a world position through parent transforms, which would otherwise cause
    // needless teleports.
    if (distance(body_->position(), transform().position()) > 1e-4f) body_->teleport(transform().position());
    if (body_->settings().layer != object().layer()) body_->setLayer(object().layer());
}

void CharacterMovement::warpToTransform() {
    if (body_) body_->teleport(transform().position());
}

// Moves at once, outside the step, and without the motor, so neither gravity nor jump is added.
// Obstacles are synced first so the sweep meets them where they are now. Returns 0 when there is
// no body.
uint8_t CharacterMovement::move(Vec3 displacement) {
    if (!body_) return 0;
    physicsOf(scene()).sync();
    if (distance(body_->position(), transform().position()) > 1e-4f) body_->teleport(transform().position());
    flags_ = body_->move(displacement);
    grounded_ = body_->isGrounded();
    transform().setPosition(body_->position());
    return flags_;
}

void CharacterMovement::step(float dt) {
    if (!body_ || dt <= 0) return;
    // The object may have been placed by code since the last step.
    syncBody();
    float wanted = crouch ? crouchHeight : height;
    // The body refuses to grow under a low ceiling. Then crouched_ keeps its value and the change
    // is tried again each step until there is room, so a character that stops crouching in a
    // tunnel stands up once it is out.
    if (std::abs(body_->settings().height - wanted) > 1e-4f && body_->setHeight(wanted)) crouched_ = crouch;
    motor_.gravity = gravity;
    motor_.useGravity = useGravity;
    // Uses the grounded state left by the last move. The gravity test is needed because the motor
    // zeroes vertical velocity when gravity is off.
    if (jump && grounded_ && useGravity) motor_.jump(jumpSpeed);
    // Read after syncBody, so a teleport made by code doesn't show up as velocity.
    Vec3 before = body_->position();
    // The motor applies gravity before turning speed into distance: a jump at 5 m/s with gravity
    // 9.81 and dt 0.02 rises at 4.8038 m/s, about 0.096 m in this step.
    flags_ = body_->move(motor_.displacement(moveDirection, dt));
    motor_.afterMove(flags_, body_->isGrounded());
    grounded_ = body_->isGrounded();
    // Measured from the distance really covered, so a character pushing against a wall reports the
    // blocked speed. The check on dt above keeps this division valid.
    velocity_ = (body_->position() - before) / dt;
    transform().setPosition(body_->position());
}

void registerPhysicsTypes(TypeRegistry& r) {
    r.add<Collider>("Collider");
    r.add<BoxCollider, Collider>("BoxCollider");
    r.add<SphereCollider, Collider>("SphereCollider");
    r.add<CapsuleCollider, Collider>("CapsuleCollider");
    r.add<MeshCollider, Collider>("MeshCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterMovement, Collider>("CharacterMovement");
}

// Starts at the object itself and climbs to the root. A kinematic Rigidbody on the way doesn't end
// the search, so a dynamic one above it still counts. Only the isKinematic field is read, not
// whether the body is in the world.
bool carriedByDynamicBody(const Object& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (const Rigidbody* body = t->object().get<Rigidbody>(); body && !body->isKinematic) return true;
    return false;
}

} // namespace qf
