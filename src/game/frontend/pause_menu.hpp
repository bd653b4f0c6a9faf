#pragma once
// The pause menu of a game scene: pausing and resuming, leaving the match, and the panel shown
// when the room service drops the player in the middle of a match.

#include "engine/scene/field_io.hpp"
#include "game/frontend/settings_controls.hpp"
#include "services/protocol/message.hpp"

namespace qf {

/// The pause menu of a game scene; `GamePaused` is what the controls read. It repeats the main
/// menu's settings but for the region and the name.
class pausa : public SettingsControls {
public:
    static void describe(Schema<pausa>& s);
    bool GamePaused = false;
    Ref<Object> conectionLost;
    bool abandonar = false;
    bool endGame = false;
    ActionList Pausar, Reanudar, LeaveGame;

    void Paused(bool pausar);
    /// Leaves the match: disconnects when online, with no connection-lost panel.
    void AbandonarPartida();
    /// The level has ended: the disconnection that follows shows no panel.
    void EndGame() { endGame = true; }
    void Disconnected(net::Cause cause);
    /// Back to the main menu through the loading scene.
    void BackToMenu();

protected:
    void onCreate() override;
    void onDestroy() override;
};

} // namespace qf
