#pragma once
// The component types of the picture, for scene files.

namespace qf {

class TypeRegistry;

void registerRenderTypes(TypeRegistry& registry);

} // namespace qf
