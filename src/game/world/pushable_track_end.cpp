#include "game/world/pushable_track_end.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/world/pushable.hpp"

#include <cmath>

namespace qf {

void PushTrackEnd::describe(Schema<PushTrackEnd>& s) {
    s.required("target", &PushTrackEnd::target);
    s.field("center", &PushTrackEnd::center);
    s.field("size", &PushTrackEnd::size);
}

bool PushTrackEnd::contains(Vec3 point) const {
    const Vec3 local = inverse(transform().rotation()) * (point - transform().position()) - center;
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2 && std::fabs(local.z) <= size.z / 2;
}

void PushTrackEnd::onFrame() {
    push* p = target.get();
    Object* pushed = p ? p->pickup.get() : nullptr;
    // Only the device that pushes watches the track; the others learn of the end from its
    // closing message.
    if (!pushed || !pushed->activeSelf() || !p->enterPush || p->owner != ManageGame::mg()->playerName) return;
    if (contains(pushed->transform().position())) p->ReachLimit();
}

} // namespace qf
