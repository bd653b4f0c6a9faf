#include "game/world/edge_vault_zone.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/world/edge_vault.hpp"

namespace qf {

void EdgeZone::describe(Schema<EdgeZone>& s) {
    s.required("edge", &EdgeZone::edge);
    s.field("center", &EdgeZone::center);
    s.field("size", &EdgeZone::size);
}

void EdgeZone::onFrame() {
    ManageGame* mg = ManageGame::mg();
    Edges* e = edge.get();
    if (!mg || !mg->jugador || !e) return;
    const bool inside = Metodos::InsideBox(mg->jugador->transform().position(), transform(), center, size);
    if (inside == playerInside) return;
    playerInside = inside;
    e->StartCheck(inside);
}

} // namespace qf
