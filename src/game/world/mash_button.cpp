/*
 * Runs a meter that rises while the button counts as pressed and falls otherwise, mirrored each
 * frame into the animator's "tocar" value. Starting the meter opens the button one frame later,
 * each click then raises the pressed flag for a tenth of a second, and a full meter closes the
 * button again.
 */
#include "game/world/mash_button.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

#include <algorithm>

namespace qf {

void BotonTimeEvents::describe(Schema<BotonTimeEvents>& s) {
    s.field("block", &BotonTimeEvents::block);
    s.action("click", &BotonTimeEvents::click);
    s.action("HandleEjecutarBotonEvento", &BotonTimeEvents::HandleEjecutarBotonEvento);
}

void BotonTimeEvents::HandleEjecutarBotonEvento() {
    if (enEjecucion_ || !block) return;
    enEjecucion_ = true;
    startRoutine(IMeter());
}

void BotonTimeEvents::click() {
    if (block) return;
    // A tap within 0.1 s of the last restarts the hold; the older routine would otherwise clear
    // the flag too early.
    stopRoutine("Corutina");
    startRoutine("Corutina", Corutina());
}

Routine BotonTimeEvents::Corutina() {
    ejecutarEvento = true;
    co_await seconds(0.1f);
    ejecutarEvento = false;
}

Routine BotonTimeEvents::IMeter() {
    AnimatorComponent* anim = object().get<AnimatorComponent>();
    if (anim) {
        anim->setFloat("tocar", 0);
        anim->play("on");
    }
    co_await nextFrame();
    block = false;
    anim = object().get<AnimatorComponent>();
    value = anim ? anim->getFloat("tocar") : 0;
    while (value < kFull) {
        const float dt = device().time().deltaTime;
        // Filling adds 3.7 per second and draining takes 2.96, so an unbroken press fills from 0
        // to 5.1 in about 1.4 s.
        value += ejecutarEvento ? kSpeed * dt : -(kSpeed / 1.25f) * dt;
        value = std::clamp(value, 0.0f, kMax);
        if (AnimatorComponent* a = object().get<AnimatorComponent>()) a->setFloat("tocar", value);
        co_await nextFrame();
    }
    ejecutarEvento = false;
    block = true;
    enEjecucion_ = false;
}

} // namespace qf
