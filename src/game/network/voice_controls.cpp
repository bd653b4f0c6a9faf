/*
 * Drives the device's voice session from the HUD and handles the microphone permission.
 * VoiceManager's buttons work through two switch components, which remember their state and pass
 * it on to the session if there is one. The microphone button sets both the capture and the
 * broadcast switch, push-to-talk the broadcast switch alone, and the voice button the deafening.
 * On mobile without the permission, turning the microphone on opens a dialog instead, and a stored
 * refusal decides which one.
 */
#include "game/network/voice_controls.hpp"

#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/manage_game.hpp"
#include "services/voice/voice_session.hpp"

namespace qf {

namespace {
constexpr const char* kMicrophonePermission = "android.permission.RECORD_AUDIO";
constexpr const char* kRefusedKey = "microfono";

// Null until the device is wired with a session, so callers test it; the switches still record
// their flags without one.
voice::VoiceSession* session(Device& device) {
    return device.local<VoiceChat>().session;
}

bool granted(Device& device) {
    return device.app().microphonePermission() == PermissionAnswer::Granted;
}

void setIcon(const Ref<Image>& icon, const AssetPath& sprite) {
    if (Image* image = icon.get()) image->sprite = sprite;
}

void show(const Ref<Object>& o, bool shown) {
    if (Object* obj = o.get()) obj->setActive(shown);
}
} // namespace

void VoiceComms::describe(Schema<VoiceComms>& s) {
    s.field("microphoneMuted", &VoiceComms::microphoneMuted);
    s.field("deafened", &VoiceComms::deafened);
}

// Pushes the loaded field values through the setters, so that the session and the fields start out
// in agreement.
void VoiceComms::onStart() {
    SetMicrophoneMuted(microphoneMuted);
    SetDeafened(deafened);
}

void VoiceComms::SetMicrophoneMuted(bool muted) {
    microphoneMuted = muted;
    if (voice::VoiceSession* s = session(device())) s->setMicrophoneEnabled(!muted);
}

void VoiceComms::SetDeafened(bool deafen) {
    deafened = deafen;
    if (voice::VoiceSession* s = session(device())) s->setDeafened(deafen);
}

void VoiceBroadcastTrigger::describe(Schema<VoiceBroadcastTrigger>& s) {
    s.field("muted", &VoiceBroadcastTrigger::muted);
}

void VoiceBroadcastTrigger::onStart() {
    SetMuted(muted);
}

// Leaves the capture setting alone: this goes to the session's mute, while VoiceComms enables or
// disables the microphone.
void VoiceBroadcastTrigger::SetMuted(bool mute) {
    muted = mute;
    if (voice::VoiceSession* s = session(device())) s->setMuted(mute);
}

void VoiceManager::describe(Schema<VoiceManager>& s) {
    s.field("iconMicro", &VoiceManager::iconMicro);
    s.field("iconVoice", &VoiceManager::iconVoice);
    s.field("offVoice", &VoiceManager::offVoice);
    s.field("onVoice", &VoiceManager::onVoice);
    s.field("offMicro", &VoiceManager::offMicro);
    s.field("onMicro", &VoiceManager::onMicro);
    s.field("comms", &VoiceManager::comms);
    s.field("voiceBroadcastTrigger", &VoiceManager::voiceBroadcastTrigger);
    s.field("DialogRoot", &VoiceManager::DialogRoot);
    s.field("RequestPermissionDialog", &VoiceManager::RequestPermissionDialog);
    s.field("DeniedPermissionDialog", &VoiceManager::DeniedPermissionDialog);
    s.action("Microfono", &VoiceManager::Microfono);
    s.action("Voice", &VoiceManager::Voice);
    s.action("SolicitarPermiso", &VoiceManager::SolicitarPermiso);
    s.action("PushToTalk", &VoiceManager::PushToTalk);
}

void VoiceManager::onStart() {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer) {
        scene().destroy(*this);
        return;
    }
    // Overrides the field's default of true. It matches VoiceComms starting deafened by default,
    // so the first press of Voice lets the others be heard.
    voiceEnable = false;
    DeniedforEver = device().settings().getInt(kRefusedKey, 0);
}

void VoiceManager::muteBoth(bool mute) {
    if (VoiceBroadcastTrigger* t = voiceBroadcastTrigger.get()) t->SetMuted(mute);
    if (VoiceComms* c = comms.get()) c->SetMicrophoneMuted(mute);
}

void VoiceManager::Microfono(bool on) {
    // Turning off never needs the permission, so it goes straight through, as does everything off
    // mobile or once granted.
    if (!device().app().isMobile() || !on || granted(device())) {
        muteBoth(!on);
        setIcon(iconMicro, on ? onMicro : offMicro);
        return;
    }
    setIcon(iconMicro, offMicro);
    // Both switches are muted before the dialog opens, so nothing stays on while the player
    // decides. DeniedforEver then shows exactly one of the two dialogs: 0 the request, 1 the
    // denied one.
    muteBoth(true);
    show(DialogRoot, true);
    show(DeniedPermissionDialog, DeniedforEver != 0);
    show(RequestPermissionDialog, DeniedforEver == 0);
}

void VoiceManager::Voice() {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer) return;
    bool wasEnabled = voiceEnable;
    voiceEnable = !voiceEnable;
    // The old state is the new deafening: if voices were on, this press turns them off and passes
    // true.
    if (VoiceComms* c = comms.get()) c->SetDeafened(wasEnabled);
    setIcon(iconVoice, voiceEnable ? onVoice : offVoice);
}

// Touches neither VoiceComms nor the icon, so capture still follows the microphone button.
void VoiceManager::PushToTalk(bool talking) {
    if (VoiceBroadcastTrigger* t = voiceBroadcastTrigger.get()) t->SetMuted(!talking);
}

void VoiceManager::SolicitarPermiso() {
    if (granted(device())) return;
    // The answer may come after this component is gone, so the callback holds a reference and
    // looks it up again instead of capturing this.
    Ref<VoiceManager> self(*this);
    device().app().requestMicrophone([self](PermissionAnswer answer) {
        VoiceManager* me = self.get();
        if (!me) return;
        switch (answer) {
        case PermissionAnswer::Granted:
            me->PermissionCallbackGranted(kMicrophonePermission);
            break;
        case PermissionAnswer::Denied:
            me->PermissionCallbackDenied(kMicrophonePermission);
            break;
        case PermissionAnswer::DeniedForever:
            me->PermissionCallbackDeniedAndDontAskAgain(kMicrophonePermission);
            break;
        }
    });
}

void VoiceManager::PermissionCallbackGranted(const std::string&) {
    Microfono(false); // stays off until the player turns it on
}

// A plain denial counts the same as a final one. The field serves this run and the setting the
// next; nothing here resets them, but a permission granted later still works because Microfono
// checks it first.
void VoiceManager::refused() {
    DeniedforEver = 1;
    device().settings().setInt(kRefusedKey, 1);
}

void VoiceManager::PermissionCallbackDenied(const std::string&) {
    refused();
}

void VoiceManager::PermissionCallbackDeniedAndDontAskAgain(const std::string&) {
    refused();
}

void Permiso::onStart() {
    // The answer is ignored, since Microfono asks for the current permission on each press.
    if (!granted(device())) device().app().requestMicrophone([](PermissionAnswer) {});
}

} // namespace qf
