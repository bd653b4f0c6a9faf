/*
 * Stores, applies and shows the settings that two menus share. A change handler writes the value
 * under its key, applies it to the application where that is needed, and copies it to the run's
 * state. The show methods go the other way: they read the store and set the controls, which runs
 * the same handlers, so opening a menu also applies what was stored.
 */
#include "game/frontend/settings_controls.hpp"

#include "engine/base/value.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/slider.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/save_load.hpp"

namespace qf {

// Without a store this yields an empty Value, which storedChoice turns into its fallback.
Value storedSetting(std::string_view key) {
    SaveLoad* save = SaveLoad::Save();
    return save ? save->GetData(key) : Value();
}

// Without a store the value is dropped, yet the handlers still update the run's state.
void storeSetting(std::string_view key, const Value& value) {
    if (SaveLoad* save = SaveLoad::Save()) save->SaveData(key, value);
}

// Guards the dropdowns against stale data: with count 2, a stored 5 gives the fallback, as does
// any value that is not an Int.
int storedChoice(std::string_view key, int count, int fallback) {
    const Value v = storedSetting(key);
    if (!v.is(Value::Kind::Int)) return fallback;
    const int choice = v.asInt();
    return choice >= 0 && choice < count ? choice : fallback;
}

int frameRateOf(int choice) {
    return choice == 0 ? 60 : 30;
}

void SettingsControls::Idioma(int amount) {
    storeSetting("idioma", amount);
    SaveLoad::state().idioma = amount;
    // Raised last, so that a subscriber reading the state already finds the new language.
    if (ManageEvent* hub = ManageEvent::eventos()) hub->UpdateLanguage.raise();
}

void SettingsControls::Sensibilidad(float value) {
    storeSetting("sensibilidad", value);
    SaveLoad::state().sensibilidad = value;
}

void SettingsControls::SensibilidadWeapon(float value) {
    storeSetting("sensibilidadWeapon", value);
    SaveLoad::state().sensibilidadTurret = value;
}

void SettingsControls::Calidad(int amount) {
    storeSetting("calidad", amount);
    device().app().setQualityLevel(amount);
    SaveLoad::state().calidad = amount;
}

void SettingsControls::Fps(int amount) {
    storeSetting("fps", amount);
    device().app().setTargetFrameRate(frameRateOf(amount));
    SaveLoad::state().fps = amount;
}

void SettingsControls::showQualityAndRate() {
    if (Dropdown* d = calidad.get()) d->setValue(storedChoice("calidad", Application::kQualityLevels));
    if (Dropdown* d = fps.get()) d->setValue(storedChoice("fps", kFrameRateChoices));
}

void SettingsControls::showSensitivities(float lookDefault, bool storeDefaults) {
    auto show = [storeDefaults](Slider* slider, std::string_view key, float fallback) {
        if (!slider) return;
        const Value stored = storedSetting(key);
        // Only this branch bypasses the Sensibilidad handlers; in the other, a missing value
        // becomes the fallback and is stored through them.
        if (stored.isNone() && !storeDefaults)
            slider->setValueWithoutNotify(fallback);
        else
            slider->setValue(stored.asFloat(fallback));
    };
    show(sensibilidad.get(), "sensibilidad", lookDefault);
    show(sensibilidadWeapon.get(), "sensibilidadWeapon", 1.9f);
}

void SettingsControls::showLanguage() {
    if (Dropdown* d = idioma.get()) d->setValue(storedChoice("idioma", kLanguages));
}

} // namespace qf
