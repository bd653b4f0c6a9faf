#include "game/player/start_player.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>

namespace qf {

void StartPlayer::describe(Schema<StartPlayer>& s) {
    s.action("Begin", &StartPlayer::Begin);
}

void StartPlayer::Begin() {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    // As the end of a wake-up does: whatever held the player before play (a lobby) lets go.
    if (controlador* c = mg->jugador ? mg->jugador->get<controlador>() : nullptr) {
        c->Reset();
        c->Comenzar();
    }
    if (Inventario* iv = mg->iv.get()) iv->BlockByMision(false);
    if (cam* look = mg->MainCamara ? mg->MainCamara->get<cam>() : nullptr) look->Comenzar();
}

void StartPlayer::onFrame() {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer) return;
    // Each copy is released once: whatever suspends its following later is not undone here.
    std::erase_if(released_, [](const Ref<NetworkView>& v) { return !v; });
    for (const Ref<NetworkView>& v : mg->jugadores) {
        if (!v || v->isMine() || std::find(released_.begin(), released_.end(), v) != released_.end())
            continue;
        if (controlador* c = v->object().get<controlador>()) c->transmitirPos = c->transmitirRot = true;
        released_.push_back(v);
    }
}

} // namespace qf
