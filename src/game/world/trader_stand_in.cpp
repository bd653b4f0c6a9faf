/*
 * Gives a trader a simple body with three poses. EnterLocalState sets the animator's pose and
 * picks whom to face, and onFrame turns the body towards that target a little each frame until a
 * new state replaces or clears it.
 */
#include "game/world/trader_stand_in.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"

#include <algorithm>

namespace qf {

void TraderStandIn::describe(Schema<TraderStandIn>& s) {
    s.field("anim", &TraderStandIn::anim);
    s.field("idIdleAnim", &TraderStandIn::idIdleAnim);
    s.field("idTalkAnim", &TraderStandIn::idTalkAnim);
    s.field("idAnimGive", &TraderStandIn::idAnimGive);
    s.field("turnSpeed", &TraderStandIn::turnSpeed);
}

void TraderStandIn::onStart() {
    EnterLocalState("idle", "");
}

// An unknown name returns false before anything changes. Idle clears the target, which stops the
// turning; a player who is not found also leaves no target, but the pose still plays and the
// result is true.
bool TraderStandIn::EnterLocalState(const std::string& nameState, const std::string& playerName) {
    int pose = 0;
    if (nameState == "idle")
        pose = idIdleAnim;
    else if (nameState == "talk")
        pose = idTalkAnim;
    else if (nameState == "give")
        pose = idAnimGive;
    else
        return false;
    state = nameState;
    target = {};
    if (nameState != "idle")
        if (ManageGame* mg = ManageGame::mg())
            if (Transform* t = mg->GetPlayerByName(playerName)) target = Ref<Object>(t->object());
    if (AnimatorComponent* a = anim.get()) a->setInteger("accion", pose);
    return true;
}

void TraderStandIn::onFrame() {
    Object* t = target.get();
    if (!t) return;
    // Height is dropped so the body turns without tilting. A player standing almost exactly above
    // or below gives no direction to normalize, so the rotation is kept.
    Vec3 to = t->transform().position() - transform().position();
    to.y = 0;
    if (length(to) < 1e-3f) return;
    const Quat want = lookRotation(normalize(to));
    // The share of the remaining turn made this frame: at speed 2.5 and 0.02 s it is 0.05. From
    // 0.4 s on it is clamped to 1, so a long frame lands on the target rotation instead of
    // overshooting.
    const float k = std::clamp(turnSpeed * static_cast<float>(device().time().deltaTime), 0.0f, 1.0f);
    transform().setRotation(slerp(transform().rotation(), want, k));
}

} // namespace qf
