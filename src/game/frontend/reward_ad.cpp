#include "game/frontend/reward_ad.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/frontend/publicidad.hpp"

namespace qf {

void RewardAd::describe(Schema<RewardAd>& s) {
    s.field("ErrorPanel", &RewardAd::ErrorPanel);
    s.field("VideoCargando", &RewardAd::VideoCargando);
    s.field("ErrorInternet", &RewardAd::ErrorInternet);
    s.action("PlayVideo", &RewardAd::PlayVideo);
}

void RewardAd::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Recompensar.subscribe(this, &RewardAd::Relay);
}

void RewardAd::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Recompensar.unsubscribe(this, &RewardAd::Relay);
}

bool RewardAd::IsVideoReady() const {
    Publicidad* ads = Publicidad::publicidad();
    return ads && ads->videoCargado;
}

void RewardAd::PlayVideo(const std::string& id) {
    log::info("buscando recompensa {}", id);
    if (IsVideoReady()) {
        actualId_ = id;
        Publicidad::publicidad()->MostrarVideo();
        return;
    }
    auto show = [](const Ref<Object>& r) {
        if (Object* o = r.get()) o->setActive(true);
    };
    if (Internet()) {
        if (VideoCargando) {
            show(ErrorPanel);
            show(VideoCargando);
        }
        return;
    }
    log::info("mirando video {}", id);
    show(ErrorPanel);
    show(ErrorInternet);
}

void RewardAd::Relay() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->RewardWithID.raise(actualId_);
}

} // namespace qf
