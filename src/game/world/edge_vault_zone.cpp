/*
 * Turns the edge's per-frame check on and off as the local player crosses the border of a box.
 */
#include "game/world/edge_vault_zone.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/world/edge_vault.hpp"

#include <cmath>

namespace qf {

void EdgeZone::describe(Schema<EdgeZone>& s) {
    s.required("edge", &EdgeZone::edge);
    s.field("center", &EdgeZone::center);
    s.field("size", &EdgeZone::size);
}

bool EdgeZone::contains(Vec3 point) const {
    // Undoing the rotation puts the point in the zone's own axes, measured from center. The
    // default height of 2 round y = 1 thus spans 0 to 2, borders included.
    const Vec3 local = inverse(transform().rotation()) * (point - transform().position()) - center;
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2 && std::fabs(local.z) <= size.z / 2;
}

void EdgeZone::onFrame() {
    ManageGame* mg = ManageGame::mg();
    Edges* e = edge.get();
    if (!mg || !mg->jugador || !e) return;
    const bool inside = contains(mg->jugador->transform().position());
    // Acting on changes alone keeps StartCheck from restarting the check routine every frame.
    if (inside == playerInside) return;
    playerInside = inside;
    e->StartCheck(inside);
}

} // namespace qf
