#pragma once
// The engine's component types for scene files, folder by folder.

namespace qf {

class TypeRegistry;

/// Adds every engine component type and the engine's layer names.
void registerEngineTypes(TypeRegistry& registry);

} // namespace qf
