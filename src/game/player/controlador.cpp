#include "game/player/controlador.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "services/rooms/network_view.hpp"

namespace qf {

void controlador::describe(Schema<controlador>& s) {
    s.field("genero", &controlador::genero);
    s.field("posCamara", &controlador::posCamara);
    s.field("body", &controlador::body);
}

void controlador::SetBodyWeapon(bool setBodyWeapon) {
    if (Object* b = body.get()) b->setActive(!setBodyWeapon);
}

void controlador::Reset() {
    fuerzaRootPosition = 1;
    restaurarRotacion = false;
    haciendo1 = false;
    haciendo = false;
}

void controlador::onCreate() {
    ManageGame* mg = ManageGame::mg();
    if (mg && mg->IsMultiplayer) mg->AddPlayer(object().get<NetworkView>());
}

} // namespace qf
