/*
 * Registers the engine's component types, then the game's, and makes the content library a
 * device's source of templates.
 */
#include "bake/scene_types.hpp"

#include "engine/engine_types.hpp"
#include "game/core/templates.hpp"
#include "game/game_types.hpp"

namespace qf::bake {

void registerSceneTypes(TypeRegistry& registry) {
    registerEngineTypes(registry);
    registerGameTypes(registry);
}

void prepareSceneDevice(Device& device, ContentLibrary& library) {
    setTemplateSource(device, &library);
}

} // namespace qf::bake
