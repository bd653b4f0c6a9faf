#pragma once
// The component types the baker checks scenes against.

namespace qf {
class TypeRegistry;
class Device;
class ContentLibrary;
} // namespace qf

namespace qf::bake {

/// The engine's types and the game's: scenes use both.
void registerSceneTypes(TypeRegistry& registry);
/// Readies a device as the game does before it builds a scene: game code copies templates.
void prepareSceneDevice(Device& device, ContentLibrary& library);

} // namespace qf::bake
