#include "bake/scene_types.hpp"

#include "engine/engine_types.hpp"
#include "game/game_types.hpp"

namespace qf::bake {

void registerSceneTypes(TypeRegistry& registry) {
    registerEngineTypes(registry);
    registerGameTypes(registry);
}

} // namespace qf::bake
