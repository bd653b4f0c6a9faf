/*
 * Fills the main menu's controls from the stored settings and answers its buttons. The choice
 * between solo and online play is kept in the shared run state, where other screens can read it.
 * Two small components sit beside the menu: one plays a sound on a button's click, the other fires
 * an event sequence once and marks that in the settings.
 */
#include "game/frontend/main_menu.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/base/value.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "game/core/eventos.hpp"
#include "game/core/save_load.hpp"

#include <algorithm>

namespace qf {

void Menu::describe(Schema<Menu>& s) {
    describeControls(s);
    s.field("region", &Menu::region);
    s.field("nombre", &Menu::nombre);
    s.action("PlaySolo", &Menu::PlaySolo);
    s.action("Offline", &Menu::Offline);
    s.action("Online", &Menu::Online);
    s.action("Aceptar", &Menu::Aceptar);
    s.action("Rechazar", &Menu::Rechazar);
    s.action("DataDeleteIntersticial", &Menu::DataDeleteIntersticial);
    s.action("Salir", &Menu::Salir);
    s.action("OpenUrl", &Menu::OpenUrl);
}

void Menu::onCreate() {
    showQualityAndRate();
    showSensitivities(4.0f);
    // Keeps a stored index within the range 0 to 4: a 9 is shown as 4, and a missing value as 0.
    if (Dropdown* d = region.get()) d->setValue(std::clamp(storedSetting("region").asInt(0), 0, 4));
    const Value name = storedSetting("nombre");
    // Only a stored text counts as a name; otherwise the field and the run state keep what they
    // have.
    if (name.is(Value::Kind::String)) {
        if (InputField* field = nombre.get()) field->setText(name.asString());
        SaveLoad::state().nombre = name.asString();
    }
    showLanguage();
}

void Menu::PlaySolo(int IdScene) {
    // The mode and the level index are set before the scene change, so that they are in place when
    // the "Load" scene starts.
    SaveLoad::state().multijugador = false;
    if (SaveLoad* save = SaveLoad::Save()) save->SceneToLoadIndex = IdScene;
    device().loadScene("Load");
}

// Changes the mode only; no scene is loaded and no connection is touched.
void Menu::Offline() {
    SaveLoad::state().multijugador = false;
}

void Menu::Online() {
    SaveLoad::state().multijugador = true;
}

void Menu::Aceptar() {
    device().settings().setInt("npa", 0);
}

void Menu::Rechazar() {
    device().settings().setInt("npa", 1);
}

void Menu::DataDeleteIntersticial() {
    storeSetting("intersticial", 0);
}

void Menu::Salir() {
    device().app().quit();
}

void Menu::OpenUrl(std::string url) {
    device().app().openUrl(url);
}

void ButtonClicks::describe(Schema<ButtonClicks>& s) {
    s.field("clickSource", &ButtonClicks::clickSource);
    s.field("clickSound", &ButtonClicks::clickSound);
    s.action("Click", &ButtonClicks::Click);
}

void ButtonClicks::onCreate() {
    if (Button* button = object().get<Button>()) button->clicked.subscribe(this, &ButtonClicks::Click);
}

// Undoes the subscription of onCreate, so that a button outliving this component does not call
// into it.
void ButtonClicks::onDestroy() {
    if (Button* button = object().get<Button>()) button->clicked.unsubscribe(this, &ButtonClicks::Click);
}

void ButtonClicks::Click() {
    AudioSource* source = clickSource.get();
    if (!source || !clickSound) return;
    // The clip is assigned at each click, which lets several buttons with different sounds share
    // one source.
    source->clip = clickSound;
    source->play();
}

void Agradecer::describe(Schema<Agradecer>& s) {
    s.field("agradecer", &Agradecer::agradecer);
}

void Agradecer::onStart() {
    SettingsStore& store = device().settings();
    // The presence of the key is what counts, not its text. Clearing the settings therefore makes
    // the sequence run again.
    if (store.hasKey("agradecer1")) return;
    log::info("agradeciendo");
    fire(agradecer);
    store.setString("agradecer1", "agradecer1");
}

} // namespace qf
