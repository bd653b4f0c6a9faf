#pragma once
// A character that walks paths on a navigation mesh.

#include "engine/base/math.hpp"
#include "engine/navigation/nav_mesh.hpp"

#include <cstdint>
#include <memory>

namespace qf {

/// Walks one character along a path over a navigation mesh, steering, braking and never leaving it.
///
/// The agent keeps a simulated position on the surface (`nextPosition`). With `updatePosition`
/// set, `update` also carries `position` (the body) with it; cleared, the body is the caller's
/// to move, and the caller reports where it went with `setNextPosition` or `move`. Rotation works
/// the same way with `updateRotation`. The mesh must outlive the agent and stay at its address;
/// when the mesh it holds is replaced the agent drops its path and puts itself back on the new
/// surface. Deterministic: the same calls give the same results.
class NavAgent {
public:
    explicit NavAgent(const NavMesh& mesh);
    /// Placed as by `warp`.
    NavAgent(const NavMesh& mesh, Vec3 position);
    ~NavAgent();
    NavAgent(const NavAgent&) = delete;
    NavAgent& operator=(const NavAgent&) = delete;
    NavAgent(NavAgent&&) noexcept;
    NavAgent& operator=(NavAgent&&) noexcept;

    /// Puts the agent on the surface point nearest `position` (within reach of a path's end)
    /// and drops its path. False, changing nothing, when there is no surface there.
    bool warp(Vec3 position);
    /// True when the agent stands on the surface; until then it neither walks nor plans.
    bool isOnMesh() const;

    /// Plans a path to `target`. A goal that cannot be reached gives a partial path to the
    /// nearest reachable point. False, keeping no path, when there is no path at all.
    bool setDestination(Vec3 target);
    /// The end of the planned path; the agent's position when there is none.
    Vec3 destination() const;
    void resetPath();
    bool hasPath() const;
    NavPathStatus pathStatus() const;
    /// The path ahead: the agent's own position, then the corners still to walk.
    const NavPath& path() const;
    /// Along the path ahead to its end; 0 with no path.
    float remainingDistance() const;

    /// Advances the agent by `dt` seconds: steer toward the next corner, brake for the end,
    /// slide along boundaries. Nothing happens for a `dt` that is not positive.
    void update(float dt);
    /// Slides the simulated position by `offset` over the surface, keeping the path.
    /// False, moving nothing, for a non-finite offset or when the agent is not on the surface.
    bool move(Vec3 offset);
    /// Moves the simulated position to `position` over the surface (as far as the surface
    /// allows), keeping the path; used when something else moves the body.
    bool setNextPosition(Vec3 position);

    Vec3 position() const;
    Vec3 nextPosition() const;
    Quat rotation() const;
    void setRotation(Quat rotation);
    /// What the agent moved at over the last update.
    Vec3 velocity() const;
    /// What it wanted to move at: toward the next corner at the speed it may have there.
    Vec3 desiredVelocity() const;

    float speed() const;
    void setSpeed(float metresPerSecond);
    /// Turning speed in degrees per second.
    float angularSpeed() const;
    void setAngularSpeed(float degreesPerSecond);
    float acceleration() const;
    void setAcceleration(float metresPerSecond2);
    /// The agent stops once the path ahead is no longer than this.
    float stoppingDistance() const;
    void setStoppingDistance(float metres);
    /// Slowing down ahead of the end so as to stop there, rather than at full speed.
    bool autoBraking() const;
    void setAutoBraking(bool on);
    /// Stopped agents brake to a halt and keep their path.
    bool isStopped() const;
    void setStopped(bool stopped);
    bool updatePosition() const;
    /// Turning it back on brings the body to the simulated position.
    void setUpdatePosition(bool on);
    bool updateRotation() const;
    void setUpdateRotation(bool on);
    /// The agent's own size, as game code reads it; the surface was built for the mesh's agent.
    float radius() const;
    void setRadius(float metres);
    float height() const;
    void setHeight(float metres);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qf
