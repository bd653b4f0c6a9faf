#pragma once
// The game's component types for scene files.

namespace qf {

class TypeRegistry;

/// Adds every game component type, folder by folder.
void registerGameTypes(TypeRegistry& registry);

} // namespace qf
