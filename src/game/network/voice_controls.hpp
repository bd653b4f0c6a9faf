#pragma once
// The voice controls of the HUD: the microphone button (asking for the permission on a phone),
// the button that deafens the incoming voices, push-to-talk, and the voice service's two switches
// they drive.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>

namespace qf {

class Image;

namespace voice {
class VoiceSession;
}

/// This device's voice session; whoever wires the device sets it (a per-device value).
struct VoiceChat {
    voice::VoiceSession* session = nullptr;
};

/// The voice service's switches for this device: capture from the microphone, and deafening.
/// The fields are the state at the start.
class VoiceComms : public Component {
public:
    static void describe(Schema<VoiceComms>& s);
    bool microphoneMuted = true;
    bool deafened = true;

    /// A muted microphone captures nothing.
    void SetMicrophoneMuted(bool muted);
    void SetDeafened(bool deafen);

protected:
    void onStart() override;
};

/// Whether this player's voice goes out to the room.
class VoiceBroadcastTrigger : public Component {
public:
    static void describe(Schema<VoiceBroadcastTrigger>& s);
    bool muted = false;
    void SetMuted(bool mute);

protected:
    void onStart() override;
};

/// The HUD's two voice buttons and the microphone permission's dialog.
class VoiceManager : public Component {
public:
    static void describe(Schema<VoiceManager>& s);
    Ref<Image> iconMicro, iconVoice;
    AssetPath offVoice, onVoice, offMicro, onMicro;
    bool voiceEnable = true;
    Ref<VoiceComms> comms;
    Ref<VoiceBroadcastTrigger> voiceBroadcastTrigger;
    Ref<Object> DialogRoot, RequestPermissionDialog, DeniedPermissionDialog;
    int DeniedforEver = 0;

    /// True turns the microphone on.
    void Microfono(bool pushToTalk);
    void Voice();
    void SolicitarPermiso();
    void PushToTalk(bool talking);
    void PermissionCallbackGranted(const std::string& permission);
    void PermissionCallbackDenied(const std::string& permission);
    void PermissionCallbackDeniedAndDontAskAgain(const std::string& permission);

protected:
    void onStart() override;

private:
    void muteBoth(bool mute);
    void refused();
};

/// Asks for the microphone at the start when it has not been granted.
class Permiso : public Component {
public:
    static void describe(Schema<Permiso>&) {}

protected:
    void onStart() override;
};

} // namespace qf
