#include "game/ai/reach_check.hpp"

#include "engine/scene/schema.hpp"

namespace qf {

void ReachCheck::describe(Schema<ReachCheck>& s) {
    s.field("variants", &ReachCheck::variants);
    s.field("playerReach", &ReachCheck::playerReach);
    s.field("enemyReach", &ReachCheck::enemyReach);
}

} // namespace qf
