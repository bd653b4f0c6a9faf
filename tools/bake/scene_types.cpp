#include "bake/scene_types.hpp"

#include "engine/engine_types.hpp"

namespace qf::bake {

void registerSceneTypes(TypeRegistry& registry) {
    registerEngineTypes(registry);
}

} // namespace qf::bake
