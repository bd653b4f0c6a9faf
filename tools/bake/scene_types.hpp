#pragma once
// The component types the baker checks scenes against.

namespace qf {
class TypeRegistry;
}

namespace qf::bake {

/// The engine's types and the game's: scenes use both.
void registerSceneTypes(TypeRegistry& registry);

} // namespace qf::bake
