#pragma once
// The settings the main menu and the pause menu both offer: quality, frame rate, the two look
// sensitivities and the language. Each change is stored, applied and copied to the run's state.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

class Dropdown;
class Slider;
class Value;

/// The stored value under `key` through the settings store's key list; none without a store.
Value storedSetting(std::string_view key);
void storeSetting(std::string_view key, const Value& value);

/// A stored choice of `count` options; the default when absent or outside 0..count-1.
int storedChoice(std::string_view key, int count, int fallback = 0);

/// The frame-rate target of a frame-rate choice: 60 for 0, 30 for any other.
int frameRateOf(int choice);
/// Number of interface languages (English, Spanish, Russian, Portuguese).
inline constexpr int kLanguages = 4;
/// Choices of the frame-rate dropdowns (60 and 30).
inline constexpr int kFrameRateChoices = 2;

/// The controls of the shared settings, and their change handlers.
class SettingsControls : public Component {
public:
    Ref<Dropdown> idioma, calidad, fps;
    Ref<Slider> sensibilidad, sensibilidadWeapon;

    void Idioma(int amount);
    void Sensibilidad(float value);
    void SensibilidadWeapon(float value);
    void Calidad(int amount);
    void Fps(int amount);

protected:
    template <typename T>
    static void describeControls(Schema<T>& s) {
        s.field("idioma", &SettingsControls::idioma);
        s.field("calidad", &SettingsControls::calidad);
        s.field("fps", &SettingsControls::fps);
        s.field("sensibilidad", &SettingsControls::sensibilidad);
        s.field("sensibilidadWeapon", &SettingsControls::sensibilidadWeapon);
        s.action("Idioma", &SettingsControls::Idioma);
        s.action("Sensibilidad", &SettingsControls::Sensibilidad);
        s.action("SensibilidadWeapon", &SettingsControls::SensibilidadWeapon);
        s.action("Calidad", &SettingsControls::Calidad);
        s.action("Fps", &SettingsControls::Fps);
    }
    /// Sets the controls from the stored values, so that their change handlers run. The look
    /// sensitivity's default differs between the two menus; with `storeDefaults` false a
    /// sensitivity that was never stored is only shown, not stored.
    void showQualityAndRate();
    void showSensitivities(float lookDefault, bool storeDefaults = true);
    void showLanguage();
};

} // namespace qf
