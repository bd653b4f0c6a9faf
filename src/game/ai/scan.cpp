/*
 * Picks a random visible hiding place near an enemy and keeps the flag that a search is running. A
 * request passes the gates in ShouldSearchHidePlace, then SearchHidePlace gathers colliders in a
 * sphere and keeps those with a listed tag and a clear line from the eye. A find sets delayTime,
 * which holds back later unforced requests. The flag is set from outside through setSearching and
 * decides whether CancelAllHidePlace does anything.
 */
#include "game/ai/scan.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/hideplace.hpp"

#include <algorithm>

namespace qf {

void HidePlaceCheck::describe(Schema<HidePlaceCheck>& s) {
    s.field("useThis", &HidePlaceCheck::useThis);
    s.field("timeToWaitBeforeCheck", &HidePlaceCheck::timeToWaitBeforeCheck);
    s.field("RandomizeCheck", &HidePlaceCheck::RandomizeCheck);
    s.field("hidePlaceLayer", &HidePlaceCheck::hidePlaceLayer);
    s.field("LayersToHit", &HidePlaceCheck::LayersToHit);
    s.field("tagHidePlace", &HidePlaceCheck::tagHidePlace);
    s.field("AIController", &HidePlaceCheck::AIController);
    s.field("distance", &HidePlaceCheck::distance);
    s.field("centerSphere", &HidePlaceCheck::centerSphere);
    s.field("HeightRayOrigin", &HidePlaceCheck::HeightRayOrigin);
    s.field("limitDown", &HidePlaceCheck::limitDown);
    s.field("limitUp", &HidePlaceCheck::limitUp);
    s.action("CancelAllHidePlace", &HidePlaceCheck::CancelAllHidePlace);
}

// Fills an unset reference from the enemy's own object and keeps it; the result is null when that
// object has no controller either.
AIController* HidePlaceCheck::hubOf() {
    if (!AIController) AIController = Ref<::qf::AIController>(object().get<::qf::AIController>());
    return AIController.get();
}

HidePlaceCheck* HidePlaceCheck::of(const ::qf::AIController& npc) {
    // The cast gives null for an unset reference or another implementation, and the lookup on the
    // enemy's object then takes over.
    if (auto* c = dynamic_cast<HidePlaceCheck*>(npc.hidePlaceCheck.get())) return c;
    return npc.object().get<HidePlaceCheck>();
}

void HidePlaceCheck::setSearching(const ::qf::AIController& npc, bool running) {
    if (HidePlaceCheck* c = of(npc)) c->isInteracting = running;
}

bool HidePlaceCheck::ShouldSearchHidePlace(Hideplace*& hidePlace, bool forceSearch) {
    hidePlace = nullptr;
    ::qf::AIController* npc = hubOf();
    if (!useThis || !npc || !npc->IamControllingThis()) return false;
    // Forcing skips the wait and the coin toss, but not the useThis and control checks above.
    if (!forceSearch) {
        if (npc->now() <= delayTime) return false;
        // An odd draw refuses, about half the time. It leaves delayTime alone, so the next call
        // may draw again.
        if (RandomizeCheck && device().random().range(1, 101) % 2 == 1) return false;
    }
    bool success = false;
    Object* chosen = nullptr;
    SearchHidePlace(success, chosen);
    if (!success || !chosen) return false;
    // The tagged collider may be a part of the hiding place, so the record is looked up through
    // its parents. If none is found the wait has already begun.
    hidePlace = chosen->getInParent<Hideplace>();
    return hidePlace != nullptr;
}

Hideplace* HidePlaceCheck::ShouldSearchHidePlace() {
    Hideplace* place = nullptr;
    return ShouldSearchHidePlace(place, false) ? place : nullptr;
}

int HidePlaceCheck::searchPositionFor(Hideplace& place, const std::vector<Vec3>& corners) {
    return place.GetPosId(corners);
}

void HidePlaceCheck::SearchHidePlace(bool& success, Object*& hidePlace) {
    success = false;
    hidePlace = nullptr;
    const Transform& self = transform();
    std::vector<Collider*> kept;
    for (Collider* c :
         physicsOf(scene()).overlapSphere(self.transformPoint(centerSphere), distance, hidePlaceLayer)) {
        const Transform& t = c->transform();
        // Leaves out the enemy itself, whatever it is a part of and its own parts.
        if (&t == &self || self.isChildOf(t) || t.isChildOf(self)) continue;
        if (!TagExist(c->object().tag()) || !HidePlaceIsVisible(*c)) continue;
        kept.push_back(c);
    }
    if (kept.empty()) return;
    hidePlace =
        &kept[static_cast<size_t>(device().random().range(0, static_cast<int>(kept.size())))]->object();
    success = true;
    // Only a find starts the wait: found at 100 with a wait of 50, unforced requests are refused
    // up to and including 150. An empty scan may be repeated at once.
    if (::qf::AIController* npc = hubOf()) delayTime = npc->now() + timeToWaitBeforeCheck;
}

bool HidePlaceCheck::TagExist(const std::string& tag) const {
    return std::find(tagHidePlace.begin(), tagHidePlace.end(), tag) != tagHidePlace.end();
}

Vec3 HidePlaceCheck::rayOrigin() {
    return transform().position() + Vec3(0, HeightRayOrigin, 0);
}

// Both ends count as inside. With the enemy at height 0, HeightRayOrigin 1.6 and both limits 1,
// the band runs from 0.6 to 2.6.
bool HidePlaceCheck::IsInsideLimit(Vec3 pos) const {
    const float eye = transform().position().y + HeightRayOrigin;
    return pos.y >= eye - limitDown && pos.y <= eye + limitUp;
}

bool HidePlaceCheck::HidePlaceIsVisible(Collider& hidePlace) {
    PhysicsSystem& physics = physicsOf(scene());
    const Vec3 origin = rayOrigin();
    const Vec3 aim = physics.closestPoint(hidePlace, origin);
    const Vec3 toAim = aim - origin;
    // A point at the eye gives no direction, and normalizing a zero vector would yield NaN.
    if (glm::length(toAim) < 1e-5f) return false;
    auto hit = physics.raycast(origin, glm::normalize(toAim), INFINITY, LayersToHit);
    // The first thing hit is judged by its tag, not by being the same collider; the height test
    // uses the aimed point, not the hit point.
    return hit && TagExist(hit->object().tag()) && IsInsideLimit(aim);
}

void HidePlaceCheck::CancelAllHidePlace() {
    // The flag is read here but not cleared; that is left to setSearching.
    if (!isInteracting) return;
    ::qf::AIController* npc = hubOf();
    auto* places = npc ? dynamic_cast<ManageHidePlace*>(npc->manageHidePlace.get()) : nullptr;
    if (!places) return;
    for (const Ref<Hideplace>& h : places->hidePlace)
        if (Hideplace* p = h.get()) p->CancelInteraction();
}

} // namespace qf
