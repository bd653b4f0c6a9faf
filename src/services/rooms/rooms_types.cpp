/*
 * Enters the room service's two components in the type registry, each under its own class name.
 */
#include "services/rooms/rooms_types.hpp"

#include "engine/scene/schema.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/transform_sync.hpp"

namespace qf {

void registerRoomsTypes(TypeRegistry& registry) {
    registry.add<NetworkView>("NetworkView");
    registry.add<TransformSync>("TransformSync");
}

} // namespace qf
