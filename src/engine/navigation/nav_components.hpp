#pragma once
// Navigation as scene components: the scene's navigation mesh, built from its static colliders or
// loaded from a baked file, and agents that walk on it.

#include "engine/navigation/nav_agent.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/scene/scene.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf {

class TypeRegistry;
class NavMeshAgent;

/// The navigation mesh of a scene and its agents. Agents step after routines, before animation.
class NavigationSystem final : public SceneSystem {
public:
    explicit NavigationSystem(Scene& scene)
        : scene_(scene) {}

    /// Builds from the scene's static box and mesh colliders (not triggers, not on rigid bodies).
    /// Objects with a NavMeshModifier marked not walkable still block. False with `error` on failure.
    bool buildFromScene(const NavBuildSettings& settings, std::string& error);
    /// Loads a mesh baked to a file.
    bool load(const std::string& file, std::string& error);
    void setMesh(NavMesh mesh) { mesh_ = std::move(mesh); }
    const NavMesh& mesh() const { return mesh_; }

    NavPath calculatePath(Vec3 from, Vec3 to) const { return mesh_.calculatePath(from, to); }
    NavHit samplePosition(Vec3 point, float maxDistance) const {
        return mesh_.samplePosition(point, maxDistance);
    }

    void update(float dt) override;
    void track(NavMeshAgent& a);
    void untrack(NavMeshAgent& a);

private:
    Scene& scene_;
    NavMesh mesh_;
    std::vector<NavMeshAgent*> agents_;
};

NavigationSystem& navigationOf(Scene& scene);

/// Marks an object's colliders for the navigation build.
class NavMeshModifier final : public Component {
public:
    static void describe(Schema<NavMeshModifier>& s);
    bool notWalkable = false;
    bool ignore = false;
};

/// Makes the scene's mesh at start: from a baked file when given, else from the colliders.
class NavMeshSurface final : public Component {
public:
    static void describe(Schema<NavMeshSurface>& s);
    AssetPath baked;
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float maxClimb = 0.35f;
    float maxSlope = 45;
    float cellSize = 0.1f;

    /// Builds (or loads) now; logs and returns false on failure.
    bool bake();

protected:
    void onStart() override { bake(); }
};

/// Walks its object over the scene's navigation mesh.
class NavMeshAgent final : public Component {
public:
    static void describe(Schema<NavMeshAgent>& s);
    float speed = 3.5f;
    float angularSpeed = 120;
    float acceleration = 8;
    float stoppingDistance = 0;
    bool autoBraking = true;
    float radius = 0.4f;
    float height = 1.8f;

    bool setDestination(Vec3 target);
    void resetPath();
    bool hasPath() const;
    NavPathStatus pathStatus() const;
    const NavPath& path() const;
    float remainingDistance() const;
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    Vec3 nextPosition() const;
    bool isOnNavMesh() const;
    bool warp(Vec3 position);
    /// Moves by an offset over the surface (root motion, scripted steps).
    bool move(Vec3 offset);
    void setStopped(bool stopped);
    bool isStopped() const;
    /// Off: the agent computes where it would go but leaves the object where it is.
    void setUpdatePosition(bool on);
    bool updatePosition() const;
    void setUpdateRotation(bool on);
    bool updateRotation() const;
    void setSpeed(float s);

    /// Internal: one step, from the navigation system.
    void step(float dt);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool ready();
    std::unique_ptr<NavAgent> agent_;
    Vec3 placed_{0};
    Quat turned_{kIdentity};
};

void registerNavigationTypes(TypeRegistry& registry);

} // namespace qf
