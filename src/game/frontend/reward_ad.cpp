/*
 * Asks the ad manager for a rewarded video and passes its payout on as an id. PlayVideo stores the
 * id and names this component as the requester; the hub's `Recompensar` then reaches Relay, which
 * raises `RewardWithID`. The subscription lasts only from onEnable to onDisable, so a payout
 * raised in between is not relayed.
 */
#include "game/frontend/reward_ad.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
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

void RewardAd::onStart() {
    if (Publicidad* ads = Publicidad::publicidad()) ads_ = Ref<Publicidad>(ads);
}

Publicidad* RewardAd::manager() const {
    // Falls back to the static lookup while no manager is cached, as before onStart.
    return ads_ ? ads_.get() : Publicidad::publicidad();
}

void RewardAd::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Recompensar.subscribe(this, &RewardAd::Relay);
}

void RewardAd::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Recompensar.unsubscribe(this, &RewardAd::Relay);
}

bool RewardAd::IsVideoReady() const {
    Publicidad* ads = manager();
    return ads && ads->IsVideoReady();
}

bool RewardAd::Internet() const {
    return device().app().reachability() != NetworkReachability::NotReachable;
}

void RewardAd::PlayVideo(const std::string& id) {
    log::info("buscando recompensa {}", id);
    if (IsVideoReady()) {
        // Stored before the request, because Relay ignores a payout that finds no id.
        actualId_ = id;
        manager()->MostrarVideo(this);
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
    // One video pays one request: only the requester that started it relays, and only once, so
    // an older or abandoned request of any screen is not paid again.
    Publicidad* ads = manager();
    if (!ads || ads->payee() != this || actualId_.empty()) return;
    // Emptied before the raise, so a listener that calls PlayVideo again keeps its new id.
    std::string id = std::move(actualId_);
    actualId_.clear();
    ads->paid(*this);
    if (ManageEvent* hub = ManageEvent::eventos()) hub->RewardWithID.raise(id);
}

} // namespace qf
