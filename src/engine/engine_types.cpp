#include "engine/engine_types.hpp"

#include "engine/audio/audio_types.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

// Each folder that adds component types declares its own register function and is listed here.

void registerEngineTypes(TypeRegistry& registry) {
    registerAudioTypes(registry);
}

} // namespace qf
