/*
 * Connects scene objects to a navigation mesh. A surface component has the navigation system load
 * a mesh or build one from static colliders, and a successful result replaces the mesh that the
 * system shares with its agents. Agent components are on the system's list while enabled and are
 * stepped from its update. Each makes its walker on first need, once there is a mesh, and from
 * then on copies positions and rotations between that walker and the object's transform.
 */
#include "engine/navigation/nav_components.hpp"

#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qf {

NavigationSystem& navigationOf(Scene& scene) {
    return scene.system<NavigationSystem>();
}

// Walks the hierarchy with an explicit stack and hands the collected shapes to buildNavMesh. On
// failure `error` is set and the current mesh stays in place.
bool NavigationSystem::buildFromScene(const NavBuildSettings& settings, std::string& error) {
    NavBuildInput input;
    std::vector<Object*> stack = scene_.roots();
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (Transform* c : o->transform().children())
            stack.push_back(&c->object());
        // The children are already on the stack, so an ignored object leaves out its own colliders
        // while each child still looks up its own modifier.
        NavMeshModifier* mod = o->getInParent<NavMeshModifier>();
        if (mod && mod->ignore) continue;
        NavArea area = mod && mod->notWalkable ? NavArea::NotWalkable : NavArea::Walkable;
        for (Collider* col : o->getAll<Collider>()) {
            // Colliders attached to a rigid body are left out because the mesh is a snapshot and
            // would not follow them.
            if (!col->isActiveAndEnabled() || col->isTrigger || col->attachedRigidbody()) continue;
            Mat4 world = o->transform().localToWorld() * glm::translate(Mat4(1), col->center);
            // addBox gets half extents: a size of (2, 1, 4) goes in as (1, 0.5, 2).
            if (auto* box = dynamic_cast<BoxCollider*>(col)) input.addBox(world, box->size * 0.5f, area);
            if (auto* mesh = dynamic_cast<MeshCollider*>(col); mesh && mesh->mesh())
                input.addTriangles(mesh->mesh()->vertices, mesh->mesh()->indices, world, area);
        }
    }
    if (input.triangleCount() == 0) {
        error = fmt::format("scene \"{}\" has no static colliders to build a navigation mesh from",
                            scene_.name());
        return false;
    }
    NavMeshResult result = buildNavMesh(input, settings);
    if (!result.ok()) {
        error = result.error;
        return false;
    }
    // Assigning into the same member keeps the address that agents depend on, and raises the
    // revision that marks the surface as replaced.
    mesh_ = std::move(result.mesh);
    return true;
}

bool NavigationSystem::load(const std::string& file, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (readWholeFile(file, bytes) != ReadResult::Read) {
        error = fmt::format("{}: cannot be read", file);
        return false;
    }
    NavMeshResult result = NavMesh::fromBytes(bytes);
    if (!result.ok()) {
        error = fmt::format("{}: {}", file, result.error);
        return false;
    }
    mesh_ = std::move(result.mesh);
    return true;
}

void NavigationSystem::update(float dt) {
    // Indexing keeps the loop valid if a step adds an agent and the vector reallocates.
    for (size_t i = 0; i < agents_.size(); ++i)
        agents_[i]->step(dt);
}

// A second call for the same agent is ignored, so it is stepped once per update.
void NavigationSystem::track(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}
void NavigationSystem::untrack(NavMeshAgent& a) {
    std::erase(agents_, &a);
}

// --- components ----------------------------------------------------------------------------------

void NavMeshModifier::describe(Schema<NavMeshModifier>& s) {
    s.field("notWalkable", &NavMeshModifier::notWalkable);
    s.field("ignore", &NavMeshModifier::ignore);
}

void NavMeshSurface::describe(Schema<NavMeshSurface>& s) {
    s.field("baked", &NavMeshSurface::baked);
    s.field("agentRadius", &NavMeshSurface::agentRadius);
    s.field("agentHeight", &NavMeshSurface::agentHeight);
    s.field("maxClimb", &NavMeshSurface::maxClimb);
    s.field("maxSlope", &NavMeshSurface::maxSlope);
    s.field("cellSize", &NavMeshSurface::cellSize);
}

bool NavMeshSurface::bake() {
    NavigationSystem& nav = navigationOf(scene());
    std::string error;
    bool ok = false;
    if (baked) {
        ok = nav.load(baked.resolved, error);
    } else {
        NavBuildSettings s;
        s.agentRadius = agentRadius;
        s.agentHeight = agentHeight;
        s.maxClimb = maxClimb;
        s.maxSlope = maxSlope;
        s.cellSize = cellSize;
        // Half the cell size but at least 0.01: a cell size of 0.1 gives 0.05, while 0.01 gives
        // 0.01 instead of 0.005.
        s.cellHeight = std::max(0.01f, cellSize * 0.5f);
        ok = nav.buildFromScene(s, error);
    }
    if (!ok) log::error("navigation mesh: {}", error);
    return ok;
}

void NavMeshAgent::describe(Schema<NavMeshAgent>& s) {
    s.field("speed", &NavMeshAgent::speed);
    s.field("angularSpeed", &NavMeshAgent::angularSpeed);
    s.field("acceleration", &NavMeshAgent::acceleration);
    s.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    s.field("autoBraking", &NavMeshAgent::autoBraking);
    s.field("radius", &NavMeshAgent::radius);
    s.field("height", &NavMeshAgent::height);
}

// Makes the walker on first need, since there may be no mesh yet when the component is enabled. It
// returns false while the mesh is empty, and later calls try again. The fields are copied once
// here; setSpeed passes on a later speed.
bool NavMeshAgent::ready() {
    if (agent_) return true;
    const NavMesh& mesh = navigationOf(scene()).mesh();
    if (mesh.empty()) return false;
    agent_ = std::make_unique<NavAgent>(mesh, transform().position());
    agent_->setSpeed(speed);
    agent_->setAngularSpeed(angularSpeed);
    agent_->setAcceleration(acceleration);
    agent_->setStoppingDistance(stoppingDistance);
    agent_->setAutoBraking(autoBraking);
    agent_->setRadius(radius);
    agent_->setHeight(height);
    agent_->setRotation(transform().rotation());
    placed_ = transform().position();
    turned_ = transform().rotation();
    return true;
}

void NavMeshAgent::onEnable() {
    navigationOf(scene()).track(*this);
}
void NavMeshAgent::onDisable() {
    if (auto* nav = scene().findSystem<NavigationSystem>()) nav->untrack(*this);
}

// Takes in outside changes first, then advances, then writes the result to the transform. In
// another order, a move made by other code would be overwritten.
void NavMeshAgent::step(float dt) {
    if (!ready()) return;
    // Whatever else moved or turned the object since the last step counts.
    if (distance(transform().position(), placed_) > 1e-4f) agent_->setNextPosition(transform().position());
    if (angleBetween(transform().rotation(), turned_) > 1e-3f) agent_->setRotation(transform().rotation());
    agent_->update(dt);
    if (agent_->updatePosition()) transform().setPosition(agent_->position());
    if (agent_->updateRotation()) transform().setRotation(agent_->rotation());
    // Read back from the transform rather than the walker, so a value the transform returns
    // slightly altered is not taken for an outside move in the next step.
    placed_ = transform().position();
    turned_ = transform().rotation();
}

bool NavMeshAgent::setDestination(Vec3 target) {
    return ready() && agent_->setDestination(target);
}
void NavMeshAgent::resetPath() {
    if (agent_) agent_->resetPath();
}
bool NavMeshAgent::hasPath() const {
    return agent_ && agent_->hasPath();
}
NavPathStatus NavMeshAgent::pathStatus() const {
    return agent_ ? agent_->pathStatus() : NavPathStatus::Invalid;
}
const NavPath& NavMeshAgent::path() const {
    // The function returns a reference, so the empty path has to outlive the call.
    static const NavPath none{};
    return agent_ ? agent_->path() : none;
}
float NavMeshAgent::remainingDistance() const {
    return agent_ ? agent_->remainingDistance() : 0;
}
Vec3 NavMeshAgent::velocity() const {
    return agent_ ? agent_->velocity() : Vec3(0);
}
Vec3 NavMeshAgent::desiredVelocity() const {
    return agent_ ? agent_->desiredVelocity() : Vec3(0);
}
Vec3 NavMeshAgent::nextPosition() const {
    return agent_ ? agent_->nextPosition() : transform().position();
}
bool NavMeshAgent::isOnNavMesh() const {
    return agent_ && agent_->isOnMesh();
}
bool NavMeshAgent::warp(Vec3 p) {
    if (!ready()) return false;
    bool ok = agent_->warp(p);
    // A warp moves the object even with updatePosition off, unlike move.
    if (ok) transform().setPosition(agent_->position());
    placed_ = transform().position();
    return ok;
}
bool NavMeshAgent::move(Vec3 offset) {
    if (!ready()) return false;
    bool ok = agent_->move(offset);
    if (agent_->updatePosition()) transform().setPosition(agent_->position());
    // Recorded so that the next step does not report this move to the walker again.
    placed_ = transform().position();
    return ok;
}
void NavMeshAgent::setStopped(bool stopped) {
    if (ready()) agent_->setStopped(stopped);
}
bool NavMeshAgent::isStopped() const {
    return agent_ && agent_->isStopped();
}
void NavMeshAgent::setUpdatePosition(bool on) {
    if (ready()) agent_->setUpdatePosition(on);
}
bool NavMeshAgent::updatePosition() const {
    return !agent_ || agent_->updatePosition();
}
void NavMeshAgent::setUpdateRotation(bool on) {
    if (ready()) agent_->setUpdateRotation(on);
}
bool NavMeshAgent::updateRotation() const {
    return !agent_ || agent_->updateRotation();
}
void NavMeshAgent::setSpeed(float s) {
    // The field is kept too, so a speed set before the walker exists is picked up by ready().
    speed = s;
    if (agent_) agent_->setSpeed(s);
}

void registerNavigationTypes(TypeRegistry& r) {
    r.add<NavMeshModifier>("NavMeshModifier");
    r.add<NavMeshSurface>("NavMeshSurface");
    r.add<NavMeshAgent>("NavMeshAgent");
}

} // namespace qf
