#pragma once
// What the local player's parts reach through the game-scene manager; each is none outside a
// game scene or when the scene has no such part.

namespace qf {

class DataMultiplayer;
class Inventario;
class SoundManager;
class cam;
class inputMobile;

Inventario* localInventory();
SoundManager* gameSounds();
/// The local avatar's endpoint on the room service.
DataMultiplayer* localAvatarLink();
/// The look camera on the scene's main camera.
cam* lookCamera();
inputMobile* touchButtons();

} // namespace qf
