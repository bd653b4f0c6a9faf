#pragma once
// The scene-file types of the room service.

namespace qf {
class TypeRegistry;
void registerRoomsTypes(TypeRegistry& registry);
} // namespace qf
