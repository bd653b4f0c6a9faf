/*
 * Fits points to the navigation mesh, tests for a complete path and sends the agent to a target.
 * Both the path test and SetDestination use FixPointNavMesh, which moves the transform it is
 * given.
 */
#include "game/ai/navigation_steering.hpp"

#include "engine/base/log.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"

#include <cmath>

namespace qf {

void NavMeshController::describe(Schema<NavMeshController>& s) {
    s.field("controller", &NavMeshController::controller);
    s.field("TimePath", &NavMeshController::TimePath);
    s.action("SetTimeCheckPath", &NavMeshController::SetTimeCheckPath);
}

void NavMeshController::onCreate() {
    if (!controller) controller = object().get<AIController>();
}

Vec3 NavMeshController::FixPositionNavMesh(Vec3 position, float maxRadio, bool* found) const {
    if (found) *found = false;
    const NavMesh& mesh = navigationOf(scene()).mesh();
    // Widens the search one unit at a time, so a close point is preferred. A maxRadio of 2.5 tries
    // 1 and 2; below 1 nothing is tried and the position comes back unchanged.
    for (int r = 1; static_cast<float>(r) <= maxRadio; ++r) {
        const NavHit hit = mesh.samplePosition(position, static_cast<float>(r));
        if (hit.found) {
            if (found) *found = true;
            return hit.position;
        }
    }
    return position;
}

Vec3 NavMeshController::FixPointNavMesh(Transform& point, float maxRadio) {
    bool found = false;
    const Vec3 p = FixPositionNavMesh(point.position(), maxRadio, &found);
    if (found) point.setPosition(p);
    return p;
}

bool NavMeshController::IsPathAvailable(Vec3 point, std::vector<Vec3>& cornerList) {
    cornerList.clear();
    path.clear();
    if (std::isinf(point.x) && point.x > 0) return false;
    if (std::isinf(point.y) && point.y > 0) return false;
    if (std::isinf(point.z) && point.z > 0) return false;
    // Moves this object onto the mesh when a point is found within 5 units, so the test has a side
    // effect.
    const Vec3 start = FixPointNavMesh(transform(), 5);
    const bool complete = navigationOf(scene()).mesh().calculatePath(start, point, path);
    // Corners are handed out even for an incomplete path; only the return value tells the
    // difference.
    cornerList = path.corners;
    return complete && path.status == NavPathStatus::Complete;
}

void NavMeshController::SetDestination(Object* destination) {
    if (!destination) {
        log::error("no hay objetivo");
        return;
    }
    FixPointNavMesh(destination->transform(), 20);
    const float now = static_cast<float>(device().time().time);
    if (TimePath > 0) {
        // With a TimePath of 0.5, a call at 10 blocks new orders until 10.5, though the target has
        // already been fitted to the mesh.
        if (now < TimePathCheck) return;
        TimePathCheck = now + TimePath;
    }
    if (AIController* c = controller.get())
        if (NavMeshAgent* agent = c->agent.get()) agent->setDestination(destination->transform().position());
}

} // namespace qf
