/*
 * Fills a bar over `timeToResist`, then sends a pickup message; the first one received sets the
 * owner and raises the end of the match.
 */
#include "game/world/hold_out.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/tween.hpp"

namespace qf {

void Resistir::describe(Schema<Resistir>& s) {
    s.field("timeToResist", &Resistir::timeToResist);
    s.field("bar", &Resistir::bar);
    s.action("Resistiendo", &Resistir::Resistiendo);
}

void Resistir::Resistiendo() {
    // A restart drops the running fill, so two never drive the bar together.
    stopRoutine("IResistiendo");
    startRoutine("IResistiendo", IResistiendo());
}

Routine Resistir::IResistiendo() {
    Ref<Image> fill = bar;
    co_await tweenSteps(timeToResist, [fill](float t) {
        if (Image* i = fill.get()) i->setFillAmount(t);
    });
    Send();
}

void Resistir::Send() {
    if (end_ || !owner.empty()) return;
    SendPickup();
}

void Resistir::finish(const std::string& sender) {
    // If A's message arrives before B's, A stays owner and B's raises nothing.
    if (end_ || !owner.empty()) return;
    owner = sender;
    end_ = true;
    if (ManageEvent* hub = ManageEvent::eventos()) hub->FinishGame.raise();
}

} // namespace qf
