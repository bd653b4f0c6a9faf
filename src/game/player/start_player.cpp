#include "game/player/start_player.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/look_camera.hpp"

namespace qf {

void StartPlayer::describe(Schema<StartPlayer>& s) {
    s.action("Begin", &StartPlayer::Begin);
}

void StartPlayer::Begin() {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    if (controlador* c = mg->jugador ? mg->jugador->get<controlador>() : nullptr) c->Comenzar();
    if (cam* look = mg->MainCamara ? mg->MainCamara->get<cam>() : nullptr) look->Comenzar();
}

} // namespace qf
