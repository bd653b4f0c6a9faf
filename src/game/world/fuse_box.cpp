/*
 * Fills in the steps that make an item-use spot into a fuse box. actualAmount is the state they
 * share: it picks the action code, decides which fuses are shown and tells when the box is
 * complete. Each act adds one fuse, and close then either frees the box for the next act or runs
 * the completion once.
 */
#include "game/world/fuse_box.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/world/rewarded_hint.hpp"

namespace qf {

void boxfuse::describe(Schema<boxfuse>& s) {
    s.required("pistas", &boxfuse::pistas);
    s.field("block", &boxfuse::block);
    s.field("amountFuseNeeded", &boxfuse::amountFuseNeeded);
    s.field("fuse", &boxfuse::fuse);
    // Some keys differ from the inherited members they fill: findFuse feeds refusal, and
    // putFuseEvt feeds startEvt.
    s.field("findFuse", &boxfuse::refusal);
    s.field("putFuseEvt", &boxfuse::startEvt);
    s.field("putFuseEvtClone", &boxfuse::startEvtClone);
    s.field("CompleteMision", &boxfuse::CompleteEvt);
    s.field("MisionID", &boxfuse::MisionID);
    s.field("SubMisionID", &boxfuse::SubMisionID);
    s.field("actualAmount", &boxfuse::actualAmount);
    s.action("ActiveFuse", &boxfuse::ActiveFuse);
}

const UseSpotRow& boxfuse::row() const {
    static const UseSpotRow r{.itemId = 2,
                              .accion = 8,
                              .handProp = 2,
                              .pitch = 5,
                              .cameraZ = -0.1f,
                              .exitAngle = 15,
                              .ownFirst = 0.5f,
                              .hideWithRest = true,
                              .ownSecond = 0.5f,
                              .mirrorFirst = 0.5f,
                              .mirrorSecond = 0.0f,
                              .lagThreshold = 0.7f,
                              .ownRoutine = "IPutFuse",
                              .mirrorRoutine = "IPutFuseClone"};
    return r;
}

// Each fuse has its own code: 0 in place gives 8, 1 gives 9, 2 gives 10, and 3 or more give 11.
int boxfuse::GetAnimID(int inPlace) {
    switch (inPlace) {
    case 0:
        return 8;
    case 1:
        return 9;
    case 2:
        return 10;
    default:
        return 11;
    }
}

void boxfuse::onStart() {
    ItemUseSpot::onStart();
    ActiveFuse();
}

void boxfuse::ActiveFuse() {
    // With actualAmount at 2, fuses 0 and 1 show and the rest are hidden. The index is cast to int
    // so that the comparison stays signed.
    for (size_t i = 0; i < fuse.size(); ++i)
        if (Object* f = fuse[i].get()) f->setActive(static_cast<int>(i) < actualAmount);
}

bool boxfuse::acceptsTap() const {
    return !isMisionComplete() && !block && disponible;
}

void boxfuse::refuse() {
    showMissing(refusal, amountFuseNeeded - actualAmount, 3.2f);
}

void boxfuse::claimed() {
    disponible = false;
    // The code is fixed from the count before this act's fuse is added, so the later increment
    // cannot shift it: with one fuse in place it stays 9.
    code_ = GetAnimID(actualAmount);
}

void boxfuse::actStarted() {
    ++actualAmount;
}

void boxfuse::mirrorStarted() {
    ++actualAmount;
}

void boxfuse::close(Closing how) {
    // A late act is counted here, ahead of the completeness test: with 3 of 4 in place, this makes
    // it 4 and the box completes.
    if (how == Closing::Late) ++actualAmount;
    if (how == Closing::Mirror) showInHand(owner, row().handProp, false);
    ActiveFuse();
    if (!isMisionComplete()) {
        freeObject();
        setIcon(true);
        return;
    }
    // A complete box skips freeObject and keeps its icon as it is; only the owner is cleared.
    owner.clear();
    if (executeMisionComplete) return;
    executeMisionComplete = true;
    if (how == Closing::Mirror || how == Closing::Late) cancelPointer(location);
    if (how == Closing::Late) {
        fire(CompleteEvt);
        missionComplete(MisionID, SubMisionID);
    } else {
        missionComplete(MisionID, SubMisionID);
        fire(CompleteEvt);
    }
}

} // namespace qf
