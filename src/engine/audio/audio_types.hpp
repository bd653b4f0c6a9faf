#pragma once
// The audio folder's component types for scene files.

namespace qf {

class TypeRegistry;

void registerAudioTypes(TypeRegistry& registry);

} // namespace qf
