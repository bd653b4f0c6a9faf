#include "game/core/pickup_obj.hpp"

#include "engine/scene/schema.hpp"

namespace qf {

void PickupObj::describe(Schema<PickupObj>& s) {
    s.field("owner", &PickupObj::owner);
    s.field("idView", &PickupObj::idView);
    s.field("idDataIv", &PickupObj::idDataIv);
    s.field("idPool", &PickupObj::idPool);
    s.field("idZone", &PickupObj::idZone);
    s.field("amount", &PickupObj::amount);
    s.field("forceToBeActive", &PickupObj::forceToBeActive);
}

} // namespace qf
