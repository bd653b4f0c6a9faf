#include "game/ai/hideplace.hpp"

#include "engine/scene/schema.hpp"
#include "game/world/bed.hpp"
#include "game/world/locker.hpp"

namespace qf {

void PosCheckPlace::describe(Record<PosCheckPlace>& r) {
    r.field("name", &PosCheckPlace::name);
    r.field("idPos", &PosCheckPlace::idPos);
    r.field("pointToMove", &PosCheckPlace::pointToMove);
    r.field("posCheck", &PosCheckPlace::posCheck);
    r.field("posFind", &PosCheckPlace::posFind);
    r.field("posFinR", &PosCheckPlace::posFinR);
    r.field("posPlayerFind", &PosCheckPlace::posPlayerFind);
    r.field("posPlayerFindR", &PosCheckPlace::posPlayerFindR);
    r.field("posEndPlayerFind", &PosCheckPlace::posEndPlayerFind);
    r.field("typePos", &PosCheckPlace::typePos);
}

void Hideplace::describe(Schema<Hideplace>& s) {
    s.field("defaultPointIDToMove", &Hideplace::defaultPointIDToMove);
    s.field("toUseDefault", &Hideplace::toUseDefault);
    s.field("typeHidePlace", &Hideplace::typeHidePlace);
    s.field("id", &Hideplace::id);
    s.field("stopDistance", &Hideplace::stopDistance);
    s.field("speed", &Hideplace::speed);
    s.field("points", &Hideplace::points);
}

void LockerPlace::describe(Schema<LockerPlace>& s) {
    s.field("locker", &LockerPlace::locker);
    s.field("fuerzaAnim", &LockerPlace::fuerzaAnim);
}

void BedPlace::describe(Schema<BedPlace>& s) {
    s.field("bed", &BedPlace::bed_);
    s.field("fuerzaAnim", &BedPlace::fuerzaAnim);
}

} // namespace qf
