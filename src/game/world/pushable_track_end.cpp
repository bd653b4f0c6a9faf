#include "game/world/pushable_track_end.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/world/pushable.hpp"

namespace qf {

void PushTrackEnd::describe(Schema<PushTrackEnd>& s) {
    s.required("target", &PushTrackEnd::target);
    s.field("center", &PushTrackEnd::center);
    s.field("size", &PushTrackEnd::size);
}

void PushTrackEnd::onFrame() {
    push* p = target.get();
    Object* pushed = p ? p->pickup.get() : nullptr;
    ManageGame* mg = ManageGame::mg();
    // Only the device that pushes watches the track; the others learn of the end from its
    // closing message.
    if (!pushed || !mg || !pushed->activeSelf() || !p->enterPush || p->owner != mg->playerName) return;
    if (Metodos::InsideBox(pushed->transform().position(), transform(), center, size)) p->ReachLimit();
}

} // namespace qf
