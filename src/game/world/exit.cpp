/*
 * Lets a player leave the level: Interactuar raises BlindEnemy, holds the player, hides the icon
 * and sends the pickup, after which InteractuarRpc runs the local ending and InteractuarRpcClone
 * records the sender as finished.
 */
#include "game/world/exit.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/game_status.hpp"
#include "game/player/controlador.hpp"
#include "game/world/act_helpers.hpp"

namespace qf {

void scape::describe(Schema<scape>& s) {
    s.field("icon", &scape::icon);
    s.field("localFinish", &scape::localFinish);
    s.action("Interactuar", &scape::Interactuar);
}

void scape::onStart() {
    control = Ref<controlador>(localController());
}

void scape::Interactuar() {
    if (lookBackRunning()) return;
    if (ManageEvent* hub = ManageEvent::eventos()) hub->BlindEnemy.raise(true);
    lockLocalPlayer();
    if (Object* i = icon.get()) i->setActive(false);
    SendPickup();
}

void scape::InteractuarRpc(const std::string&, float) {
    localFinish.invoke();
}

void scape::InteractuarRpcClone(const std::string& sender, float) {
    ManageGame* mg = ManageGame::mg();
    // Without a ManageGame or a GameStatus the finish goes unrecorded, and nothing else is done.
    if (GameStatus* status = mg ? mg->gameStatus.get() : nullptr) status->FinishPlayer(sender);
}

} // namespace qf
