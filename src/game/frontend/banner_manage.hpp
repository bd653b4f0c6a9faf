#pragma once
// The banner and the once-a-run app-open ad of a scene, and the countdown shown while a rewarded
// video is awaited.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>

namespace qf {

class Text;
class Image;

/// Shows and hides the banner from scene actions, and shows the app-open ad once when its scene
/// starts, unless an interstitial closed meanwhile.
class bannerManage : public Component {
public:
    static void describe(Schema<bannerManage>& s);
    void MostrarBanner();
    void OcultarBanner();
    void OpenAdWasShow();

protected:
    void onStart() override;

private:
    Routine showAppOpen();
};

/// A 30-second countdown shown while a video is awaited; stops as soon as one is ready.
class temporizador : public Component {
public:
    static void describe(Schema<temporizador>& s);
    int tiempoDeEspera = 31;
    Ref<Text> texto;
    ActionList End, Stop;
    /// Resumes a countdown left in the stored "tiempoDeEspera" and "dateTime".
    void ActualizarTemporizador();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Routine Temporizador();
    void showCount();
};

/// A panel that says something about an ad, with an icon box.
struct TypePanelAd {
    static void describe(Record<TypePanelAd>& r);
    std::string NameId;
    Ref<Object> panel;
    Ref<Text> info;
    Ref<Object> videoIcon;
    Ref<Image> box;
    void SetPanelProperties(bool active, const std::string* infoText, const std::string* image);
};

/// Reads the stored date and time of a countdown: "YYYY-MM-DDTHH:MM:SS" in UTC. False when the
/// text is not one.
bool parseStoredDateTime(const std::string& text, long long& secondsSinceEpoch);

} // namespace qf
