/*
 * Keeps the progress of a level's missions. A MisionStep raises its two ids on the ManageEvent
 * hub, ManageMision marks the matching step, and once no step is open it invokes the mission's
 * list and shows its text. ShowPosition uses the same step flags to aim the arrow at the next
 * goal. Mision stands apart from this and counts amounts without the hub.
 */
#include "game/world/missions.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/world/objective_arrow.hpp"

namespace qf {

void SubMision::describe(Record<SubMision>& r) {
    r.field("IsComplete", &SubMision::IsComplete);
    r.field("pos", &SubMision::pos);
    r.field("idSubMision", &SubMision::idSubMision);
}

void TypeMision::describe(Record<TypeMision>& r) {
    r.field("MisionID", &TypeMision::MisionID);
    r.field("subMisiones", &TypeMision::subMisiones);
    r.field("objForMision", &TypeMision::objForMision);
    r.field("msm", &TypeMision::msm);
    r.field("Complete", &TypeMision::Complete);
}

bool TypeMision::IsComplete() const {
    for (const SubMision& s : subMisiones)
        if (!s.IsComplete) return false;
    return true;
}

Object* TypeMision::GetMisionPos() const {
    for (const SubMision& s : subMisiones)
        if (!s.IsComplete) return s.pos.get();
    return nullptr;
}

Object* TypeMision::GetObjPos() const {
    // This tests the object's own switch, so an object under an inactive parent still qualifies.
    for (const Ref<Object>& r : objForMision)
        if (Object* o = r.get(); o && o->activeSelf()) return o;
    return nullptr;
}

void TypeMision::SubMisionComplete(const std::string& id) {
    // The search ends at the first match, so a second step with the same id would stay as it was;
    // an unknown id changes nothing.
    for (SubMision& s : subMisiones)
        if (s.idSubMision == id) {
            s.SubMisionStatus(true);
            return;
        }
}

void TypeMision::SubMisionIncomplete(const std::string& id) {
    for (SubMision& s : subMisiones)
        if (s.idSubMision == id) {
            s.SubMisionStatus(false);
            return;
        }
}

void ManageMision::describe(Schema<ManageMision>& s) {
    s.field("typeMision", &ManageMision::typeMision);
    s.field("pointer", &ManageMision::pointer);
}

void ManageMision::onStart() {
    // Kept for the life of the scene: steps are marked even while the manager is disabled.
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->MisionComplete.subscribe(this, &ManageMision::MisionComplete);
        hub->MisionIncomplete.subscribe(this, &ManageMision::MisionIncomplete);
    }
}

TypeMision* ManageMision::find(const std::string& idMision) {
    for (TypeMision& m : typeMision)
        if (m.MisionID == idMision) return &m;
    return nullptr;
}

// Null has several meanings here, and misionComplete tells a finished mission (true) from an
// unknown id or a goal without a place (false).
Object* ManageMision::GetPos(const std::string& idMision, bool isMision, bool& misionComplete) {
    misionComplete = false;
    TypeMision* m = find(idMision);
    if (!m) return nullptr;
    misionComplete = m->IsComplete();
    if (misionComplete) return nullptr;
    return isMision ? m->GetMisionPos() : m->GetObjPos();
}

bool ManageMision::ThisMisionIsComplete(const std::string& idMision) {
    TypeMision* m = find(idMision);
    return m && m->IsComplete();
}

void ManageMision::ShowPosition(const std::string& idMision, bool isMision, bool& availablePos,
                                bool& isComplete, bool) {
    availablePos = false;
    Object* place = GetPos(idMision, isMision, isComplete);
    ::qf::pointer* arrow = pointer.get();
    if (place) {
        availablePos = true;
        if (arrow) {
            // The target must be set first, because StartTargetPointer reads it and refuses to
            // show the arrow when it is missing or inactive.
            arrow->PointerTarget(place);
            arrow->StartTargetPointer();
        }
    } else if (!isComplete && arrow) {
        arrow->StopTargetPointer();
    }
}

void ManageMision::MisionComplete(const std::string& idMision, const std::string& idSubMision) {
    TypeMision* m = find(idMision);
    if (!m) return;
    m->SubMisionComplete(idSubMision);
    // With three steps of which two are done, marking the third passes this test, while marking
    // one of the first two again stops here.
    if (!m->IsComplete()) return;
    m->Complete.invoke();
    if (!m->msm.empty())
        if (ManageGame* mg = ManageGame::mg()) mg->ShowText(localized(m->msm), 4);
}

void ManageMision::MisionIncomplete(const std::string& idMision, const std::string& idSubMision) {
    // Reopening a step invokes nothing, and closing it again later runs the mission's Complete
    // list once more if no other step is open.
    if (TypeMision* m = find(idMision)) m->SubMisionIncomplete(idSubMision);
}

void MisionStep::describe(Schema<MisionStep>& s) {
    s.field("MisionID", &MisionStep::MisionID);
    s.field("idSubMision", &MisionStep::idSubMision);
    s.action("Reach", &MisionStep::Reach);
}

void MisionStep::Reach() {
    if (reached_) return;
    // Set before the raise, so a listener that leads back to Reach returns at once instead of
    // raising the step again.
    reached_ = true;
    if (ManageEvent* hub = ManageEvent::eventos()) hub->MisionComplete.raise(MisionID, idSubMision);
}

void Mision::describe(Schema<Mision>& s) {
    s.field("MaxAmount", &Mision::MaxAmount);
    s.field("actualAmount", &Mision::actualAmount);
    s.field("CompleteMision", &Mision::CompleteMision);
    s.action("SetAmount", &Mision::SetAmount);
}

void Mision::SetAmount(int amount) {
    if (isComplete_) return;
    // The amount is added to the count, not stored in its place: with MaxAmount 3 and a count of
    // 1, a call with 2 reaches 3 and fires. A negative amount lowers the count.
    actualAmount += amount;
    if (actualAmount >= MaxAmount) {
        // Closed before the list runs, so an action in it that calls SetAmount cannot fire the
        // list a second time.
        isComplete_ = true;
        CompleteMision.invoke();
    }
}

} // namespace qf
