/*
 * Fills in the steps that make an item-use spot into a fuel tank. Each act adds one can through
 * addCan, which changes only the number; UpdateUI has to follow for the gauge to show it. close
 * then frees the tank for another can or, once it is full, fires the completion list a single
 * time.
 */
#include "game/world/generator.hpp"

#include "engine/base/log.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/world/rewarded_hint.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace qf {

void Generator::describe(Schema<Generator>& s) {
    s.field("maxAmount", &Generator::maxAmount);
    s.field("amountPerGasCan", &Generator::amountPerGasCan);
    s.field("msm", &Generator::refusal);
    s.field("CompleteMision", &Generator::CompleteEvt);
    s.field("PullGasLocal", &Generator::startEvt);
    s.field("pullgasClone", &Generator::startEvtClone);
    s.field("info", &Generator::info);
    s.field("bar", &Generator::bar);
    s.field("actualAmount", &Generator::actualAmount);
    s.required("pistas", &Generator::pistas);
    s.action("UpdateUI", &Generator::UpdateUI);
}

const UseSpotRow& Generator::row() const {
    static const UseSpotRow r{.itemId = 3,
                              .accion = 20,
                              .mirrorHandProp = 8,
                              .pitch = 7,
                              .speed = 2,
                              .cameraZ = -0.1f,
                              .exitAngle = 15,
                              .ownFirst = 2.0f,
                              .ownSecond = 3.2f,
                              .mirrorFirst = 1.0f,
                              .mirrorSecond = 3.0f,
                              .mirrorLast = 1.2f,
                              .lagThreshold = 3.0f,
                              .ownRoutine = "IFullGas",
                              .mirrorRoutine = "IFullGasClone"};
    return r;
}

void Generator::onStart() {
    ItemUseSpot::onStart();
    // cansNeeded divides by this amount, so zero must not get through, and a negative one would
    // drain the tank.
    if (amountPerGasCan <= 0) {
        log::warning("{}: the litres a can adds must be positive, not {}", object().name(), amountPerGasCan);
        amountPerGasCan = 1;
    }
    UpdateUI();
}

int Generator::cansNeeded() const {
    const int missing = std::max(0, maxAmount - actualAmount);
    // Adding one less than a can before dividing rounds up: 15 litres missing at 10 a can gives
    // (15 + 9) / 10 = 2 cans.
    return (missing + amountPerGasCan - 1) / amountPerGasCan;
}

void Generator::UpdateUI() {
    // The cast below comes before the division, as whole numbers would give 10 / 30 = 0 instead of
    // a third. A tank with no capacity shows an empty bar.
    if (Text* t = info.get()) t->text = fmt::format("{}/{}L", actualAmount, maxAmount);
    if (Image* b = bar.get())
        b->setFillAmount(maxAmount > 0 ? static_cast<float>(actualAmount) / maxAmount : 0.0f);
}

void Generator::addCan() {
    // Surplus fuel is dropped: 25 litres plus a can of 10 stops at a maximum of 30.
    actualAmount = std::clamp(actualAmount + amountPerGasCan, 0, maxAmount);
}

void Generator::refuse() {
    showMissing(refusal, cansNeeded(), 3.2f);
}

void Generator::mirrorStarted() {
    addCan();
    if (Eventos* e = startEvtClone.get()) e->Detener();
}

void Generator::beforeClosing() {
    // The litres went up when the act started; the gauge catches up here.
    UpdateUI();
    hintFollowsItem(pistas);
}

void Generator::mirrorEnded() {
    UpdateUI();
    stopPlacing(owner, true);
}

void Generator::close(Closing how) {
    // A late act adds its can here, before the fullness test, so that a last can still completes
    // the tank.
    if (how == Closing::Late) addCan();
    if (how == Closing::Mirror) {
        // The placing and the hand prop are looked up by owner, so both are ended before the owner
        // is cleared further down.
        stopPlacing(owner, true);
        showInHand(owner, row().mirrorHandProp, false);
    }
    UpdateUI();
    if (!isMisionComplete()) {
        freeObject();
        setIcon(true);
        return;
    }
    owner.clear();
    // Later calls on a full tank stop here, which keeps CompleteEvt from firing twice.
    if (executeMisionComplete) return;
    executeMisionComplete = true;
    if (how == Closing::Late) cancelPointer(location);
    fire(CompleteEvt);
}

} // namespace qf
