/*
 * Links a reward video to the objective arrow. PlayVideo starts the ad with rewardId, and Reward,
 * subscribed to the event hub while the component is enabled, acts when that same id is raised.
 * The mission and the kind of hint must be set beforehand, since Reward reads actualMisionId and
 * isMision as they stand.
 */
#include "game/world/rewarded_hint.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/frontend/reward_ad.hpp"
#include "game/world/missions.hpp"

namespace qf {

void Location::describe(Schema<Location>& s) {
    s.field("idLocation", &Location::idLocation);
}

void Pistas::describe(Schema<Pistas>& s) {
    s.required("mision", &Pistas::mision);
    s.field("rewardAd", &Pistas::rewardAd);
    s.field("actualMisionId", &Pistas::actualMisionId);
    s.field("rewardId", &Pistas::rewardId);
    s.field("isMision", &Pistas::isMision);
    s.action("PlayVideo", &Pistas::PlayVideo);
    s.action("SetMision", &Pistas::SetMision);
    s.action("SetStatusMision", &Pistas::SetStatusMision);
}

void Pistas::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->RewardWithID.subscribe(this, &Pistas::Reward);
}

void Pistas::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->RewardWithID.unsubscribe(this, &Pistas::Reward);
}

void Pistas::PlayVideo() {
    if (RewardAd* ad = rewardAd.get()) ad->PlayVideo(rewardId);
}

// List order decides: with A complete, B and C open, B is chosen whatever `id` says.
void Pistas::SetMision(const std::string& id) {
    if (ManageMision* m = mision.get())
        for (const TypeMision& t : m->typeMision)
            if (!t.IsComplete()) {
                actualMisionId = t.MisionID;
                return;
            }
    actualMisionId = id;
}

void Pistas::SetStatusMisionWithID(bool status, const std::string& MisionId) {
    if (MisionId == actualMisionId) isMision = status;
}

TypeMision* Pistas::GetStatusMision(const std::string& id) {
    TypeMision* m = mision ? mision->find(id) : nullptr;
    if (!m) log::error("mision no encontrada");
    return m;
}

void Pistas::Reward(const std::string& id) {
    log::info("recompensando {}", id);
    // The hub event carries any reward's id, so a foreign one must stop here, before time scale
    // and volume are touched.
    if (id != rewardId) return;
    device().setTimeScale(1);
    AudioListener::setVolume(device(), 1);
    ManageMision* m = mision.get();
    if (!m) return;
    bool available = false, complete = false;
    m->ShowPosition(actualMisionId, isMision, available, complete, false);
    // An object hint that finds nothing available falls back to the mission's next place; when
    // isMision is already true, a second call would only repeat the first.
    if (!available && !isMision) m->ShowPosition(actualMisionId, true, available, complete, false);
}

} // namespace qf
