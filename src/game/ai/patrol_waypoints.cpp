/*
 * Hands out patrol points from a list, either the next available one or the one with a given id.
 * The index of the last pick is kept between calls, so picks in order carry on round the list. The
 * pick only reads availability; the calls by id set it. The returned pointers lead into the vector
 * itself and hold only until it is resized.
 */
#include "game/ai/patrol_waypoints.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/metodos.hpp"

namespace qf {

void Waypoint::describe(Record<Waypoint>& r) {
    r.field("point", &Waypoint::point);
    r.field("disponible", &Waypoint::disponible);
    r.field("idPoint", &Waypoint::idPoint);
    r.field("stopDistance", &Waypoint::stopDistance);
    r.field("speed", &Waypoint::speed);
}

void Waypoints::describe(Schema<Waypoints>& s) {
    s.field("waypoints", &Waypoints::waypoints);
    s.action("SetPointAvailable", &Waypoints::SetPointAvailable);
}

Waypoint* Waypoints::GetWaypoint(bool random) {
    const int count = static_cast<int>(waypoints.size());
    if (count >= 2) {
        // At most one try per point. From -1 the first candidate in order is index 0; with three
        // points, (2 + 1) % 3 wraps to 0.
        for (int tries = 0; tries < count; ++tries) {
            int candidate = (actualWaypoint + 1) % count;
            if (random) {
                int last = actualWaypoint;
                candidate = Metodos::randomNumber(last, 0, count);
            }
            // Stored before the availability test, so the next try in order moves past an
            // unavailable point.
            actualWaypoint = candidate;
            if (waypoints[static_cast<size_t>(candidate)].disponible)
                return &waypoints[static_cast<size_t>(candidate)];
        }
    }
    // Also reached when no try met an available point, so callers must expect null.
    log::error("please asign two waypoints or more");
    return nullptr;
}

Waypoint* Waypoints::GetWaypointById(float& stopDistance, float& speed, int idWaypoint) {
    // Zeroed first, so a failed lookup leaves both outputs at 0.
    stopDistance = 0;
    speed = 0;
    if (idWaypoint == -1) return nullptr;
    for (Waypoint& w : waypoints)
        if (w.idPoint == idWaypoint) {
            w.disponible = true;
            stopDistance = w.stopDistance;
            speed = w.speed;
            return &w;
        }
    return nullptr;
}

void Waypoints::SetPointAvailable(int idWaypoint) {
    for (Waypoint& w : waypoints)
        if (w.idPoint == idWaypoint) {
            w.disponible = true;
            return;
        }
}

} // namespace qf
