#include "engine/engine_types.hpp"

#include "engine/render/render_types.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

// Each folder that adds component types declares its own register function and is listed here.

void registerEngineTypes(TypeRegistry& registry) {
    registerRenderTypes(registry);
}

} // namespace qf
