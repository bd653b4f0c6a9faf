/*
 * Finds the local player's parts through the game-scene manager, asking it afresh on each call and
 * caching nothing, so callers should test the result for null every time.
 */
#include "game/player/player_links.hpp"

#include "engine/scene/object.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

Inventario* localInventory() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->iv.get() : nullptr;
}

SoundManager* gameSounds() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->sm.get() : nullptr;
}

DataMultiplayer* localAvatarLink() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->dataMultiplayerMine.get() : nullptr;
}

cam* lookCamera() {
    ManageGame* mg = ManageGame::mg();
    // The look camera is a component on the main camera's object, so a missing manager, camera or
    // component each gives null.
    Object* camera = mg ? mg->MainCamara.get() : nullptr;
    return camera ? camera->get<cam>() : nullptr;
}

inputMobile* touchButtons() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->inputMobile.get() : nullptr;
}

} // namespace qf
