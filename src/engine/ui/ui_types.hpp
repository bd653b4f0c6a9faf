#pragma once
// The interface's component types, for scene files.

namespace qf {

class TypeRegistry;
void registerUiTypes(TypeRegistry& registry);

} // namespace qf
