/*
 * Connects interface actions to the ad service and runs a countdown for a waiting panel.
 * bannerManage passes banner requests on and, at start, polls until an app-open ad can be shown or
 * an interstitial has been. temporizador counts down in a named routine that finishes with End at
 * zero or with Stop once a video is ready. Its count can be resumed from the settings store, with
 * the time spent away taken off.
 */
#include "game/frontend/banner_manage.hpp"

#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "game/frontend/publicidad.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qf {

void bannerManage::describe(Schema<bannerManage>& s) {
    s.action("MostrarBanner", &bannerManage::MostrarBanner);
    s.action("OcultarBanner", &bannerManage::OcultarBanner);
    s.action("OpenAdWasShow", &bannerManage::OpenAdWasShow);
}

void bannerManage::MostrarBanner() {
    if (Publicidad* ads = Publicidad::publicidad()) ads->LoadBannerAd();
}

void bannerManage::OcultarBanner() {
    if (Publicidad* ads = Publicidad::publicidad()) ads->DestroyBannerAd();
}

void bannerManage::OpenAdWasShow() {
    if (Publicidad* ads = Publicidad::publicidad()) ads->openAdWasShow = true;
}

void bannerManage::onStart() {
    Publicidad* ads = Publicidad::publicidad();
    // Once openAdWasShow is set on the ad service, later starts of this component no longer begin
    // the wait.
    if (ads && !ads->openAdWasShow) startRoutine(showAppOpen());
}

Routine bannerManage::showAppOpen() {
    Ref<Publicidad> ads(Publicidad::publicidad());
    if (!ads) co_return;
    // Polls every 0.3 seconds. The reference is tested after each wait because the ad service may
    // be gone by then, and an interstitial shown meanwhile cancels the app-open ad.
    while (ads && !ads->interWasShow && !ads->IsAdAvailable())
        co_await seconds(0.3f);
    if (!ads || ads->interWasShow) co_return;
    bool started = false;
    ads->ShowAppOpenAd(started);
}

void temporizador::describe(Schema<temporizador>& s) {
    s.field("tiempoDeEspera", &temporizador::tiempoDeEspera);
    s.field("texto", &temporizador::texto);
    s.field("End", &temporizador::End);
    s.field("Stop", &temporizador::Stop);
    s.action("ActualizarTemporizador", &temporizador::ActualizarTemporizador);
}

void temporizador::onEnable() {
    // Every enabling resets the count to 30, so ActualizarTemporizador has to run after it for a
    // stored count to survive.
    tiempoDeEspera = 30;
    showCount();
    startRoutine("Temporizador", Temporizador());
}

void temporizador::onDisable() {
    stopRoutine("Temporizador");
}

void temporizador::showCount() {
    // Shows only the seconds part in two digits: 30 gives "30", 65 gives "05" and 60 gives "00".
    // Adding 60 before the second remainder keeps a negative count within 0 to 59.
    if (Text* t = texto.get()) t->text = fmt::format("{:02}", ((tiempoDeEspera % 60) + 60) % 60);
}

Routine temporizador::Temporizador() {
    float accumulated = 0;
    bool tick = false;
    while (true) {
        // Zero is tested before the video, so End wins if both happen in the same frame. A resumed
        // count may already be below zero and then ends on the first pass.
        if (tiempoDeEspera <= 0) {
            End.invoke();
            object().setActive(false);
            co_return;
        }
        // A count takes two phases: the frame that fills a second sets tick, and the following
        // frame lowers the number and redraws it.
        if (tick) {
            --tiempoDeEspera;
            showCount();
            tick = false;
        } else {
            accumulated += device().time().deltaTime;
            if (accumulated >= 1) {
                accumulated = 0;
                tick = true;
            }
        }
        Publicidad* ads = Publicidad::publicidad();
        if (ads && ads->IsVideoReady()) {
            // Unlike the end of the count, a ready video leaves this object active and only runs
            // the Stop actions.
            Stop.invoke();
            co_return;
        }
        co_await nextFrame();
    }
}

bool parseStoredDateTime(const std::string& text, long long& secondsSinceEpoch) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The extra %c catches trailing text: "2024-05-01T10:00:00" yields 6 fields, but a "Z" at the
    // end makes 7 and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0)
        return false;
    using namespace std::chrono;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // The range check lets "2024-02-30" through; the calendar check refuses it.
    if (!date.ok()) return false;
    // The text is taken as UTC, to match the system clock it is compared with.
    // "1970-01-02T00:00:01" gives 86400 + 1 = 86401. On failure the output is left untouched.
    secondsSinceEpoch = duration_cast<std::chrono::seconds>(sys_days(date).time_since_epoch()).count() +
                        h * 3600LL + mi * 60LL + s;
    return true;
}

void temporizador::ActualizarTemporizador() {
    SettingsStore& store = device().settings();
    tiempoDeEspera = store.getInt("tiempoDeEspera", tiempoDeEspera);
    const std::string when = store.getString("dateTime");
    long long then = 0;
    // A date that cannot be read is ignored: the count stands as stored.
    if (!when.empty() && parseStoredDateTime(when, then)) {
        const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        // A stored 90 saved 20 seconds ago resumes at 70. A date in the future takes nothing off,
        // and the cap of 1 << 30 keeps a very long absence within int.
        if (now > then) tiempoDeEspera -= static_cast<int>(std::min<long long>(now - then, 1 << 30));
    }
    // Both keys are used up here, so a second call does not subtract the same absence again.
    store.deleteKey("tiempoDeEspera");
    store.deleteKey("dateTime");
    showCount();
    // The routine is restarted because it may have ended already, and stopping it first keeps two
    // from counting at once.
    stopRoutine("Temporizador");
    startRoutine("Temporizador", Temporizador());
}

void TypePanelAd::describe(Record<TypePanelAd>& r) {
    r.field("NameId", &TypePanelAd::NameId);
    r.field("panel", &TypePanelAd::panel);
    r.field("info", &TypePanelAd::info);
    r.field("videoIcon", &TypePanelAd::videoIcon);
    r.field("box", &TypePanelAd::box);
}

// A null infoText or image leaves the current text or picture as it is, and references that are
// not set are skipped, so one call can change the panel's visibility alone.
void TypePanelAd::SetPanelProperties(bool active, const std::string* infoText, const std::string* image) {
    if (Object* p = panel.get()) p->setActive(active);
    if (Text* t = info.get(); t && infoText) t->text = *infoText;
    if (Image* b = box.get(); b && image) b->sprite = AssetPath{*image, *image};
}

} // namespace qf
