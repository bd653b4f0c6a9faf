#pragma once
// A game scene built in code on one device: the kept store, the hub, start points, the main
// camera, the HUD's message container and the game-scene manager, with character and message-line
// templates from a small content folder.

#include "engine/scene/device.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "support/card_log.hpp"
#include "support/temp_dir.hpp"

#include <functional>
#include <memory>
#include <string>

namespace qf {

class ManageGame;

namespace test {

/// Content with the templates "Alma" and "Bruno" (characters) and "line" (a message line).
class GameContent {
public:
    GameContent();
    TypeRegistry types;
    TempDir root;
    std::unique_ptr<ContentLibrary> library;
};

struct GameSceneOptions {
    std::string playerId = "Alma";
    bool online = false;
    bool createdRoom = false;
    int storedInterstitial = -1; // -1: nothing stored
    /// Runs on the manager before it is created (object sets and the like).
    std::function<void(ManageGame&)> configure;
};

/// Builds the scene on the device (which must be current) and returns its manager.
ManageGame& buildGameScene(Device& device, GameContent& content, const GameSceneOptions& options = {});

} // namespace test
} // namespace qf
