/*
 * Stops and restarts play through the device's time scale, the audio listener and GamePaused, and
 * watches the room client for a lost connection. Disconnected is subscribed in onCreate and taken
 * off in onDestroy. Leaving the match or ending the level sets a flag that Disconnected reads, so
 * an expected drop opens no panel.
 */
#include "game/frontend/pause_menu.hpp"

#include "engine/audio/audio_service.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/slider.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/player/floating_joystick.hpp"
#include "services/rooms/room_client.hpp"

namespace qf {

void pausa::describe(Schema<pausa>& s) {
    describeControls(s);
    s.field("conectionLost", &pausa::conectionLost);
    s.field("Pausar", &pausa::Pausar);
    s.field("Reanudar", &pausa::Reanudar);
    s.field("LeaveGame", &pausa::LeaveGame);
    s.action("Paused", &pausa::Paused);
    s.action("AbandonarPartida", &pausa::AbandonarPartida);
    s.action("EndGame", &pausa::EndGame);
    s.action("BackToMenu", &pausa::BackToMenu);
}

void pausa::onCreate() {
    // This menu's slider starts lower than the main menu's; a level that starts before any menu
    // stored a sensitivity shows that default without making it the player's setting, which
    // would slow the look camera from its own default.
    showQualityAndRate();
    showSensitivities(0.4f, false);
    showLanguage();
    if (RoomClient* client = RoomClient::of(device()))
        client->disconnected.subscribe(this, &pausa::Disconnected);
}

void pausa::onDestroy() {
    // With no client at this point there is no subscription to take back.
    if (RoomClient* client = RoomClient::of(device()))
        client->disconnected.unsubscribe(this, &pausa::Disconnected);
}

void pausa::Paused(bool pausar) {
    ManageGame* mg = ManageGame::mg();
    AudioService& audio = AudioService::of(device());
    if (pausar) {
        // Online the world runs on; only this player's controls stop.
        if (mg && !mg->IsMultiplayer) {
            device().setTimeScale(0);
            audio.setListenerPaused(true);
        }
        if (myJoystick* stick = mg ? mg->joystick.get() : nullptr) stick->ResetJoy();
        GamePaused = true;
        Pausar.invoke();
        return;
    }
    // Resuming sets fixed values whatever the pause changed: the time scale becomes 1, even if it
    // was something else before.
    audio.setListenerVolume(1);
    device().setTimeScale(1);
    audio.setListenerPaused(false);
    GamePaused = false;
    Reanudar.invoke();
    if (ManageEvent* hub = ManageEvent::eventos()) hub->UpdateSetting.raise();
}

void pausa::AbandonarPartida() {
    // Set before disconnect(), so that Disconnected already finds it if the event arrives during
    // that call.
    abandonar = true;
    ManageGame* mg = ManageGame::mg();
    RoomClient* client = RoomClient::of(device());
    if (mg && mg->IsMultiplayer && client && client->isConnected()) client->disconnect();
    // Leaving from an offline pause finds the scale at 0, which would hold up whatever runs on
    // scaled time next.
    device().setTimeScale(1);
    LeaveGame.invoke();
}

void pausa::BackToMenu() {
    // Chosen before the scene is loaded; with no SaveLoad the index is left alone and the scene
    // loads anyway.
    if (SaveLoad* save = SaveLoad::Save()) save->SceneToLoadIndex = 0;
    device().loadScene("Load");
}

void pausa::Disconnected(net::Cause) {
    if (abandonar || endGame) return;
    if (Object* panel = conectionLost.get()) panel->setActive(true);
}

} // namespace qf
