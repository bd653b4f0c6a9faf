/*
 * Registers the audio components under the names given here, through which the registry knows
 * them.
 */
#include "engine/audio/audio_types.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void registerAudioTypes(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

} // namespace qf
