#pragma once
// Path questions of a character: points put onto the navigation mesh and complete paths to a goal.

#include "engine/base/math.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/component.hpp"

#include <vector>

namespace qf {

class AIController;

/// Answers a character's path questions over the scene's navigation mesh.
class NavMeshController : public Component {
public:
    static void describe(Schema<NavMeshController>& s);

    Ref<AIController> controller;
    float TimePathCheck = 0;
    float TimePath = 0;
    NavPath path; // reused by every query

    /// The nearest mesh point within 1, 2, ... `maxRadio` units; moves `point` there when found.
    Vec3 FixPointNavMesh(Transform& point, float maxRadio);
    /// The same search on a bare position; `found` tells whether it moved.
    Vec3 FixPositionNavMesh(Vec3 position, float maxRadio, bool* found = nullptr) const;
    /// A complete path from the character (put on the mesh first) to `point`; its corners in
    /// `cornerList`, the path itself in `path`.
    bool IsPathAvailable(Vec3 point, std::vector<Vec3>& cornerList);
    void SetDestination(Object* destination);
    void SetTimeCheckPath(float timeCheck) { TimePath = timeCheck; }

protected:
    void onCreate() override;
};

} // namespace qf
