#pragma once
// The main menu's settings and navigation, the click of its buttons and the thank-you shown once
// per installation.

#include "engine/audio/audio_clip.hpp"
#include "game/frontend/settings_controls.hpp"

#include <string>

namespace qf {

class AudioSource;
class Eventos;
class InputField;

/// The main menu: shows the stored settings in its controls, stores each change, starts a solo
/// level through the loading scene and switches between solo and online play.
class Menu : public SettingsControls {
public:
    static void describe(Schema<Menu>& s);
    Ref<Dropdown> region;
    Ref<InputField> nombre;

    /// A solo game of the level `IdScene` of the loading scene's table.
    void PlaySolo(int IdScene);
    void Offline();
    void Online();
    /// Personalised ads accepted (0) or refused (1).
    void Aceptar();
    void Rechazar();
    /// The next game scene shows its start interstitial again.
    void DataDeleteIntersticial();
    void Salir();
    void OpenUrl(std::string url);

protected:
    void onCreate() override;
};

/// Plays the click of the button it sits on.
class ButtonClicks : public Component {
public:
    static void describe(Schema<ButtonClicks>& s);
    Ref<AudioSource> clickSource;
    ClipRef clickSound;

    void Click();

protected:
    void onCreate() override;
    void onDestroy() override;
};

/// A thank-you sequence that runs once per installation.
class Agradecer : public Component {
public:
    static void describe(Schema<Agradecer>& s);
    Ref<Eventos> agradecer;

protected:
    void onStart() override;
};

} // namespace qf
