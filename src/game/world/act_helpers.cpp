/*
 * Finds the parts of the local player through the current ManageGame and supplies the eased move
 * and the single replaceable sound that doors and drawers use. Without a ManageGame, or when it
 * lacks a part, the helpers return a fallback or skip that part. easeValue is a routine that runs
 * over several frames, while the rest finish within the call.
 */
#include "game/world/act_helpers.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_back.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

void runList(const Ref<Eventos>& list) {
    if (Eventos* e = list.get()) e->Accion();
}

std::string localPlayerName() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->playerName : std::string("unknow");
}

controlador* localController() {
    ManageGame* mg = ManageGame::mg();
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    return avatar ? avatar->get<controlador>() : nullptr;
}

void lockLocalPlayer(bool busy) {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    if (controlador* c = localController(); c && busy) c->haciendo = true;
    if (myJoystick* j = mg->joystick.get()) j->Lock();
    if (inputMobile* in = mg->inputMobile.get()) {
        in->block = true;
        in->CancelLookBack();
    }
    if (Inventario* iv = mg->iv.get()) iv->BlockByMision(true);
}

bool lookBackRunning() {
    ManageGame* mg = ManageGame::mg();
    LookBack* lb = mg ? mg->lb.get() : nullptr;
    return lb && lb->isExecute;
}

float easeAt(const Curve& curve, float progress) {
    const float t = clamp01(progress);
    return curve.keys().empty() ? t : curve.evaluate(t);
}

Routine easeValue(float from, float to, float duration, Curve curve, std::function<void(float)> apply) {
    float elapsed = 0;
    // A duration of zero or less skips the loop, so the division below is never by zero and the
    // value lands on the end in one step. With 0.5 s and frames of 0.1 s, the curve is read near
    // 0, 0.2, 0.4 and so on.
    float progress = duration > 0 ? 0 : 1;
    while (progress < 1) {
        apply(from + (to - from) * easeAt(curve, progress));
        elapsed += Device::current()->time().deltaTime;
        progress = elapsed / duration;
        co_await nextFrame();
    }
    apply(to);
}

void replaceSound(Ref<Object>& last, Vec3 pos, float volume, float minDistance, float maxDistance,
                  const std::vector<ClipRef>& clips, const ClipRef& clip, const std::string& effect) {
    if (Object* previous = last.get()) previous->scene().destroyNow(*previous);
    // Cleared before the early return, so last never keeps the destroyed object when there is no
    // sound manager or no new sound starts.
    last = {};
    ManageGame* mg = ManageGame::mg();
    SoundManager* sm = mg ? mg->sm.get() : nullptr;
    if (!sm) return;
    if (Object* o = sm->PlayClipAtPointOut(pos, volume, minDistance, maxDistance, clips, effect, clip, 1,
                                           true, false))
        last = Ref<Object>(*o);
}

} // namespace qf
