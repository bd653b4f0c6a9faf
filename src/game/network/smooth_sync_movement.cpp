/*
 * Streams an avatar's locomotion floats, position and heading, and eases its copies toward the
 * last state received. writeState and readState share a fixed order of six values; readState only
 * stores targets, and onFrame covers part of the remaining distance each frame. The controller's
 * flags gate position and rotation, while the animator floats are eased regardless of them.
 * Outside multiplayer the component destroys itself on creation.
 */
#include "game/network/smooth_sync_movement.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/core/save_load.hpp"
#include "game/player/controlador.hpp"

namespace qf {

void SmoothSyncMovement::describe(Schema<SmoothSyncMovement>& s) {
    s.field("SmoothingDelay", &SmoothSyncMovement::SmoothingDelay);
    s.field("localPos", &SmoothSyncMovement::localPos);
}

void SmoothSyncMovement::onCreate() {
    if (!SaveLoad::state().multijugador) {
        scene().destroy(*this);
        return;
    }
    control = Ref<controlador>(object().get<controlador>());
    view_ = Ref<NetworkView>(object().get<NetworkView>());
    if (NetworkView* v = view_.get(); v && !v->isObserved(*this))
        log::warning(
            "SmoothSyncMovement on \"{}\" is not observed by its network view: its stream will not be used",
            object().path());
}

void SmoothSyncMovement::writeState(net::Args& out) {
    AnimatorComponent* a = object().get<AnimatorComponent>();
    // Without an animator zeros are sent, so the message still has the six values that readState
    // insists on.
    auto f = [&](const std::string& name) { return a ? a->getFloat(name) : 0.0f; };
    out.push_back(rpc::toArg(f(rotarCaminar)));
    out.push_back(rpc::toArg(f(horizontal)));
    out.push_back(rpc::toArg(f(vertical)));
    out.push_back(rpc::toArg(f(correr)));
    ManageGame* mg = ManageGame::mg();
    out.push_back(rpc::toArg(localPos ? (mg ? mg->localPosForClone : transform().localPosition())
                                      : transform().position()));
    out.push_back(rpc::toArg(transform().eulerAngles().y));
}

void SmoothSyncMovement::readState(const net::Args& in, const CallInfo&) {
    // Everything is read into locals first, so a message of the wrong size or type leaves the
    // previous targets whole.
    if (in.size() != 6) return;
    float v[4];
    Vec3 p;
    float yaw;
    for (int i = 0; i < 4; ++i)
        if (!rpc::read(in[static_cast<size_t>(i)], v[i])) return;
    if (!rpc::read(in[4], p) || !rpc::read(in[5], yaw)) return;
    rotCaminar = v[0];
    hori = v[1];
    verti = v[2];
    run = v[3];
    CorrectPos = p;
    angle = yaw;
    received_ = true;
}

void SmoothSyncMovement::onFrame() {
    NetworkView* v = view_.get();
    // Until the first state arrives CorrectPos is still zero, and easing toward it would drag the
    // copy to the origin.
    if (!v || v->isMine() || !received_) return;
    controlador* c = control.get();
    if (!c) control = Ref<controlador>(c = object().get<controlador>());
    // The share of the gap closed this frame: 5 at 0.02 s gives 0.1, so a larger SmoothingDelay
    // follows faster. The clamp stops overshoot on a long frame, where 0.25 s would give 1.25.
    const float t = clamp01(SmoothingDelay * device().time().deltaTime);
    Transform& tr = transform();
    if (c && c->transmitir) {
        if (c->transmitirPos && c->transmitirLocalPos) {
            if (localPos)
                tr.setLocalPosition(mix(tr.localPosition(), CorrectPos, t));
            else
                tr.setPosition(mix(tr.position(), CorrectPos, t));
        }
        if (c->transmitirRot) {
            const Vec3 e = tr.eulerAngles();
            // The easing below is linear in degrees: from 350 straight to 10 it would swing back
            // 340 instead of on by 20, so the target is first adjusted against the current
            // heading.
            angle = Metodos::FixAngle(angle, e.y);
            tr.setEulerAngles({e.x, e.y + (angle - e.y) * t, e.z});
        }
    }
    if (AnimatorComponent* a = object().get<AnimatorComponent>()) {
        auto ease = [&](const std::string& name, float to) {
            a->setFloat(name, a->getFloat(name) + (to - a->getFloat(name)) * t);
        };
        ease(rotarCaminar, rotCaminar);
        ease(horizontal, hori);
        ease(vertical, verti);
        ease(correr, run);
    }
}

} // namespace qf
