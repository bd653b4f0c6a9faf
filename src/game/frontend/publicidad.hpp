#pragma once
// The game's ad manager, as far as the game core asks it for an interstitial.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

/// The single ad manager of the run, kept across scene loads.
class Publicidad : public Component {
public:
    static void describe(Schema<Publicidad>& s);
    /// The kept instance of the device whose frame runs; none before the first scene made it.
    static Publicidad* publicidad();
    /// An interstitial is loaded and can be shown.
    bool intersticialCargado = false;
    /// The interstitial is on screen.
    bool intersticialVisible = false;
    /// Shows the loaded interstitial when it can be shown; otherwise nothing.
    void MostrarIntersticial();
    /// A rewarded video is loaded. Where no ads service runs (the desktop), a video stands ready
    /// again at once when `videoSiempre` is set.
    bool videoCargado = false;
    bool videoSiempre = false;
    /// Shows the loaded rewarded video; without an ads service it counts as watched at once.
    void MostrarVideo();
    /// The watched video pays out: every requester relays its reward id.
    void VideoRecompensado();

    /// The ads service has started.
    bool IsInit() const { return isInit; }
    bool isInit = false;
    /// Whether an app-open ad stands ready.
    bool IsAdAvailable() const { return openAdCargado; }
    bool openAdCargado = false;
    /// Shows the app-open ad when one can be shown; `startShow` says whether it started. The
    /// splash then waits while `AppOpenShowing()` and goes on when the ad closed or failed.
    void ShowAppOpenAd(bool& startShow);
    bool AppOpenShowing() const { return openAdVisible; }
    bool openAdVisible = false;
    /// Without an ads service an app-open ad fails to show, unless this keeps it up until closed.
    bool appOpenSeMuestra = false;
    /// Closes the app-open ad on screen: `CloseOpenAd` runs.
    void CerrarAppOpen();
    ActionList ShowOpenAd, CloseOpenAd;

protected:
    void onCreate() override;
};

} // namespace qf
