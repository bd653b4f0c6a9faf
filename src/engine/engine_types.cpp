#include "engine/engine_types.hpp"

#include "engine/scene/schema.hpp"
#include "engine/ui/ui_types.hpp"

namespace qf {

// Each folder that adds component types declares its own register function and is listed here.

void registerEngineTypes(TypeRegistry& registry) {
    registerUiTypes(registry);
}

} // namespace qf
