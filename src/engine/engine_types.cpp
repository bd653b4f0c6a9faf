#include "engine/engine_types.hpp"

#include "engine/scene/schema.hpp"

namespace qf {

// Each folder that adds component types declares its own register function and is listed here.

void registerEngineTypes(TypeRegistry& registry) {
    (void)registry;
}

} // namespace qf
