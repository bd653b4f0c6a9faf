#pragma once
// The points an enemy patrols between, and the pick of the next one.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

/// One patrol point.
struct Waypoint {
    static void describe(Record<Waypoint>& r);
    Ref<Object> point;
    bool disponible = true; // may be picked
    int idPoint = 0;
    float stopDistance = 2;
    float speed = 0.5f; // "locomotion" while walking to it
};

/// An enemy's patrol points.
class Waypoints : public Component {
public:
    static void describe(Schema<Waypoints>& s);
    std::vector<Waypoint> waypoints;
    int actualWaypoint = -1; // index of the last pick

    /// The next available point after the last pick, in list order (or at random).
    Waypoint* GetWaypoint(bool random);
    /// The point with that id, made available again; none for -1 or an unknown id.
    Waypoint* GetWaypointById(float& stopDistance, float& speed, int idWaypoint);
    void SetPointAvailable(int idWaypoint);
};

} // namespace qf
