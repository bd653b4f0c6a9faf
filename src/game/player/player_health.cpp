/*
 * Kills and revives the local player and fades the blood overlay. KillPlayer hides the buttons and
 * starts IKillPlayer, which locks the controls, plays the kill and then awaits the derived class's
 * afterKill. CheckRevive spends a life and calls the derived Resucitar, which starts IResucitar;
 * that routine runs the shared steps around the derived announceRevive and reviveCinematic.
 * Rewards come in through CatchReward, which refills `life`. `muerto` spans the whole sequence,
 * set by the kill and cleared by Resetear at the end of the revive.
 */
#include "game/player/player_health.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/templates.hpp"
#include "game/core/tween.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_links.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

namespace {

// Empty references in the list are skipped, so one missing button does not keep the others from
// changing.
void setShown(const std::vector<Ref<Object>>& objects, bool shown) {
    for (const Ref<Object>& r : objects)
        if (Object* o = r.get()) o->setActive(shown);
}

// The kill raises true, and the matching false comes near the end of IResucitar, so it depends on
// that routine running through.
void blindEnemies(bool blind) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->BlindEnemy.raise(blind);
}

// Sets fixed values instead of toggling, so IResucitar can call it at both ends; the second call
// also undoes a pause or volume change made during the cinematic.
void listenerOn() {
    AudioListener::setPaused(false);
    AudioListener::setVolume(1);
}
} // namespace

void DeathAndRevive::describe(Schema<DeathAndRevive>& s) {
    s.field("rewardLife", &DeathAndRevive::rewardLife);
    s.field("blood", &DeathAndRevive::blood);
    s.field("OriginalColor", &DeathAndRevive::OriginalColor);
    s.field("DeadColor", &DeathAndRevive::DeadColor);
    s.field("timeToReach", &DeathAndRevive::timeToReach);
    s.field("fuerzaAnim", &DeathAndRevive::fuerzaAnim);
    s.field("hideButton", &DeathAndRevive::hideButton);
    s.field("interfaz", &DeathAndRevive::interfaz);
    s.field("rootCanva", &DeathAndRevive::rootCanva);
    s.field("contadorVidas", &DeathAndRevive::contadorVidas);
    s.field("rewardAd", &DeathAndRevive::rewardAd);
    s.field("idReward", &DeathAndRevive::idReward);
    s.field("PackPointId", &DeathAndRevive::PackPointId);
    s.action("CheckRevive", &DeathAndRevive::CheckRevive);
    s.action("PlayVideo", &DeathAndRevive::PlayVideo);
    // Takes the alpha alone. The duration comes from `timeToReach`, so TimeReachAlpha has to be
    // called first to change it.
    s.action("ReachDamage", &DeathAndRevive::ReachDamage);
    s.action("DamageDeadColor", &DeathAndRevive::DamageDeadColor);
    s.action("TimeReachAlpha", &DeathAndRevive::TimeReachAlpha);
    s.action("Botones", &DeathAndRevive::Botones);
    s.action("PanelAdsStatus", &DeathAndRevive::PanelAdsStatus);
}

// Finds the avatar through the game manager and keeps it in `control`. While that reference is
// empty the search is repeated on the next call, so calling this before the avatar exists does no
// lasting harm. Can return null.
controlador* DeathAndRevive::player() {
    if (!control) {
        ManageGame* mg = ManageGame::mg();
        if (Object* j = mg ? mg->jugador.get() : nullptr) control = Ref<controlador>(j->get<controlador>());
    }
    return control.get();
}

void DeathAndRevive::onStart() {
    // Clears the alpha and leaves the colour, so the overlay starts invisible but keeps its tint
    // for the first ReachDamage.
    if (Image* b = blood.get()) b->color.w = 0;
    ManageGame* mg = ManageGame::mg();
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    if (controlador* c = player()) {
        // The starting lives come from the avatar's motor; without one, `life` keeps the value it
        // had.
        if (motor* m = c->motor_.get()) life = m->vidas;
    } else if (avatar) {
        if (motor* m = avatar->get<motor>()) life = m->vidas;
    }
}

void DeathAndRevive::onEnable() {
    // CatchReward is virtual, so the derived class's version answers. onDisable must mirror this
    // subscription, or the hub would keep a handler for a disabled component.
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->RewardWithID.subscribe(this, &DeathAndRevive::CatchReward);
}

void DeathAndRevive::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->RewardWithID.unsubscribe(this, &DeathAndRevive::CatchReward);
}

void DeathAndRevive::KillPlayer(int idAnim, float timeToWait) {
    player();
    blindEnemies(true);
    setShown(hideButton, false);
    // A kill that arrives during another replaces it, so afterKill does not run to its end twice.
    stopRoutine("IKillPlayer");
    startRoutine("IKillPlayer", IKillPlayer(idAnim, timeToWait));
}

// Used by both the kill and the start of the revive. The joystick stays locked until IResucitar
// unlocks it after the cinematic.
void DeathAndRevive::lockControls() {
    ManageGame* mg = ManageGame::mg();
    if (inputMobile* in = mg ? mg->inputMobile.get() : nullptr) {
        in->Correr(false);
        in->CancelLookBack();
    }
    if (myJoystick* j = mg ? mg->joystick.get() : nullptr) {
        j->Lock();
        j->ResetJoy();
    }
}

Routine DeathAndRevive::IKillPlayer(int idAnim, float timeToWait) {
    muerto = true;
    ManageGame* mg = ManageGame::mg();
    if (inputMobile* in = mg ? mg->inputMobile.get() : nullptr) in->block = true;
    lockControls();
    controlador* c = player();
    if (c) {
        c->mascara = false;
        c->haciendo1 = false;
    }
    if (cam* lc = lookCamera()) lc->forzarIdleAnim = true;
    if (inputMobile* in = mg ? mg->inputMobile.get() : nullptr) in->ForceToStand(true);
    setShown(hideButton, false);
    if (AnimatorComponent* a = c ? c->anim.get() : nullptr) {
        // The kill code is written before the trigger, so the animator already holds the chosen
        // kill when `kill` is raised.
        a->setInteger("accion", idAnim);
        a->setTrigger("kill");
    }
    co_await afterKill(timeToWait);
}

// Opens the panel first and lets Resucitar close it again. With `life` at 1 the count drops to 0
// and the revive starts; with `life` at 0 the method returns early and the panel stays open for
// the player to choose.
void DeathAndRevive::CheckRevive() {
    if (Object* o = interfaz.get()) o->setActive(true);
    if (life <= 0) return;
    --life;
    Resucitar();
}

void DeathAndRevive::PlayVideo() {
    // Asked of the requester alone: the screen that holds it may carry this component too, whose
    // own action of the same name would answer a message.
    Component* ad = rewardAd ? rewardAd->getByTypeName("RewardAd") : nullptr;
    // The action is called through the requester's schema, so its type need not be known here. A
    // missing object, component or action all end in the same warning.
    const ActionInfo* play = ad ? ad->type()->action("PlayVideo") : nullptr;
    if (!play) {
        log::warning("no rewarded video for {}", idReward);
        return;
    }
    // The id sent here is the one CatchReward compares with, which ties the reward to this
    // request.
    play->call(*ad, Value(idReward));
}

void DeathAndRevive::Botones(bool mostrar) {
    setShown(hideButton, mostrar);
}

void DeathAndRevive::PanelAdsStatus(bool shown) {
    if (Object* o = interfaz.get()) o->setActive(shown);
}

// The fade is stopped before the colour is written, since a running one would overwrite the alpha
// on its next step. The tint is restored too because DamageDeadColor changes it, while ReachDamage
// touches the alpha alone.
void DeathAndRevive::Resetear() {
    stopRoutine("IReachAlphaDamage");
    if (Image* b = blood.get()) b->color = Vec4(Vec3(OriginalColor), 0);
    if (Object* o = interfaz.get()) o->setActive(false);
    muerto = false;
}

// Returns null for an empty template name or a failed copy. Without `rootCanva` the copy is made
// at the origin with no parent. The text is `life` as it stands now, so after CheckRevive takes
// one of 3 lives it reads 2.
Object* DeathAndRevive::showCounter(const std::string& templ) {
    if (templ.empty()) return nullptr;
    Object* root = rootCanva.get();
    Object* counter = copyTemplate(templ, root ? root->transform().position() : Vec3(0), kIdentity,
                                   root ? &root->transform() : nullptr);
    if (!counter) return nullptr;
    counter->transform().setLocalScale(Vec3(1));
    if (Text* t = counter->getInChildren<Text>(true)) t->text = std::to_string(life);
    return counter;
}

// The order matters: time, sound and overlay are restored first, the camera enters its cinematic,
// the derived class plays its part, and control returns last. Camera and avatar are looked up
// again after the waits, because a pointer held across them could outlive its object.
Routine DeathAndRevive::IResucitar() {
    announceRevive();
    if (DataMultiplayer* dm = ManageGame::mg() ? ManageGame::mg()->dataMultiplayerMine.get() : nullptr)
        dm->Rising();
    device().setTimeScale(1);
    lockControls();
    listenerOn();
    // ReachDamage reads this at once, so the blood fades out over two seconds. The value also
    // stays for later fades.
    timeToReach = 2;
    ReachDamage(0);
    if (controlador* c = player()) {
        c->restaurarRotacion = true;
        c->haciendo = true;
        c->fuerzaRootPosition = fuerzaAnim;
    }
    if (cam* lc = lookCamera()) {
        lc->forzarIdleAnim = true;
        lc->ResetSecondCam(0.2f, false, Vec2(0), Vec2(0));
        lc->EnterCinematica(10, 1);
    }
    co_await reviveCinematic();
    if (cam* lc = lookCamera()) {
        lc->ExitCinematica(0.2f, 0, 10);
        lc->ChangePosCam(Vec3(0), 1);
    }
    // Matches the 0.2 seconds given to ExitCinematica, plus a frame, before the buttons and
    // joystick come back.
    co_await seconds(0.2f);
    co_await nextFrame();
    setShown(hideButton, true);
    ManageGame* mg = ManageGame::mg();
    if (myJoystick* j = mg ? mg->joystick.get() : nullptr) j->Unlock();
    if (controlador* c = player()) {
        c->Reset();
        c->fuerzaRootPosition = 1;
    }
    if (cam* lc = lookCamera()) lc->Reset();
    blindEnemies(false);
    listenerOn();
    if (Inventario* iv = mg ? mg->iv.get() : nullptr) iv->BlockByMision(false);
    // Comes last, so `muerto` stays true through the whole revive.
    Resetear();
}

// Both fades write the same image, so both are stopped before either starts; otherwise they would
// fight over its alpha.
void DeathAndRevive::ReachDamage(float alpha) {
    stopRoutine("IReachAlphaDamage");
    stopRoutine("IReachDeadColor");
    startRoutine("IReachAlphaDamage", IReachAlphaDamage(alpha, timeToReach));
}

// The duration is stored in `timeToReach`, so a later ReachDamage takes the same time unless it is
// changed.
void DeathAndRevive::DamageDeadColor(float seconds) {
    timeToReach = seconds;
    stopRoutine("IReachAlphaDamage");
    stopRoutine("IReachDeadColor");
    startRoutine("IReachDeadColor", IReachDeadColor(seconds));
}

Routine DeathAndRevive::IReachAlphaDamage(float alpha, float duration) {
    Image* b = blood.get();
    if (!b) co_return;
    const float from = b->color.w;
    Ref<Image> overlay = blood;
    // The reference is resolved on each step, so an image destroyed during the fade is skipped.
    co_await tween(from, alpha, duration, [overlay](float a) {
        if (Image* i = overlay.get()) i->color.w = a;
    });
    if (Image* i = blood.get()) i->color.w = alpha;
}

Routine DeathAndRevive::IReachDeadColor(float duration) {
    Image* b = blood.get();
    if (!b) co_return;
    const Vec4 from = b->color;
    const Vec4 to = Vec4(Vec3(DeadColor), 1);
    Ref<Image> overlay = blood;
    // Blends all four channels together. A red of 1 going to 0.35 is 0.675 at t = 0.5. The target
    // alpha is 1 whatever DeadColor holds.
    co_await tweenSteps(duration, [overlay, from, to](float t) {
        if (Image* i = overlay.get()) i->color = from + (to - from) * t;
    });
    if (Image* i = blood.get()) i->color = to;
}

// --- the game's death and revive --------------------------------------------------------------

void playerHealth::describe(Schema<playerHealth>& s) {
    s.field("morir", &playerHealth::morir);
    s.field("resucitar", &playerHealth::resucitar);
    s.field("maleVoice", &playerHealth::maleVoice);
    s.field("femaleVoice", &playerHealth::femaleVoice);
    s.field("resucitarReward", &playerHealth::resucitarReward);
}

Routine playerHealth::afterKill(float timeToWait) {
    // `morir` fires half a second before the kill's length is up: a length of 3 gives 2.5 seconds.
    co_await seconds(timeToWait - 0.5f);
    fire(morir);
}

// Other ids are ignored. Lives are set to `rewardLife`, not added, and the revive itself is left
// to whatever answers `resucitarReward`.
void playerHealth::CatchReward(const std::string& id) {
    if (id != idReward) return;
    life = rewardLife;
    fire(resucitarReward);
}

namespace {
/// Puts the avatar on the point and turns it to the point's heading.
void placeOn(controlador* c, RisingPoint* point, bool turn) {
    if (!c || !point) return;
    Transform& at = point->place();
    if (turn)
        c->transform().setPositionAndRotation(at.position(), at.rotation());
    else
        c->transform().setPosition(at.position());
    // Brings the movement body to the transform just written, so the two do not disagree about
    // where the avatar stands.
    if (CharacterMovement* body = c->object().get<CharacterMovement>()) body->warpToTransform();
}
} // namespace

void playerHealth::Resucitar() {
    if (Object* o = interfaz.get()) o->setActive(false);
    ManageGame* mg = ManageGame::mg();
    ControlRising* cr = mg ? mg->cr.get() : nullptr;
    RisingPoint* p = cr ? cr->GetPointByID(PackPointId, mg->ourPointId) : nullptr;
    if (!p)
        log::error("no revive point {} in pack {}: reviving where the player is", mg ? mg->ourPointId : 0,
                   PackPointId);
    // Kept for reviveCinematic, which places the avatar again. With no point found it is emptied,
    // so one from an earlier revive is not reused.
    point = p ? Ref<RisingPoint>(*p) : Ref<RisingPoint>();
    placeOn(player(), p, true);
    stopRoutine("IResucitar");
    startRoutine("IResucitar", IResucitar());
}

void playerHealth::announceRevive() {
    showCounter(contadorVidas);
    fire(resucitar);
    controlador* c = player();
    // Without a controlador the male voice is fired.
    if (c && c->genero != Genero::Male)
        fire(femaleVoice);
    else
        fire(maleVoice);
}

Routine playerHealth::reviveCinematic() {
    if (cam* lc = lookCamera()) lc->ChangePosCam(Vec3(0, 0, -0.2f), 0.8f);
    if (controlador* c = player(); c && c->anim) {
        c->anim->setTrigger("rising");
        c->anim->setInteger("accion", 0);
    }
    co_await nextFrame();
    // Repeats the placement a frame after the animation is triggered, undoing any shift since
    // Resucitar. The heading set there is left alone.
    placeOn(player(), point.get(), false);
    co_await seconds(6.5f);
}

// --- the twin ---------------------------------------------------------------------------------

void deathPlayer::describe(Schema<deathPlayer>& s) {
    s.field("UIReviviendo", &deathPlayer::UIReviviendo);
}

Routine deathPlayer::afterKill(float timeToWait) {
    co_await seconds(timeToWait);
}

// Shows the lives counter itself, because announceRevive shows the reviving notice instead.
void deathPlayer::CheckRevive() {
    if (Object* o = interfaz.get()) o->setActive(true);
    if (life <= 0) return;
    --life;
    showCounter(contadorVidas);
    Resucitar();
}

void deathPlayer::Resucitar() {
    if (Object* o = interfaz.get()) o->setActive(false);
    startRoutine("IResucitar", IResucitar());
}

// Starts the revive directly, unlike playerHealth. Resucitar takes no life, so `life` remains at
// `rewardLife`.
void deathPlayer::CatchReward(const std::string& id) {
    if (id != idReward) return;
    life = rewardLife;
    Resucitar();
}

void deathPlayer::ReachDamage(float alpha, float duration) {
    // Must be set before the base call, which reads its duration from here.
    timeToReach = duration;
    DeathAndRevive::ReachDamage(alpha);
}

void deathPlayer::announceRevive() {
    showCounter(UIReviviendo);
}

Routine deathPlayer::reviveCinematic() {
    if (cam* lc = lookCamera()) lc->ChangePosCam(Vec3(0, 0, -0.1f), 0.8f);
    controlador* c = player();
    if (c && c->anim) c->anim->setInteger("accion", 100);
    co_await seconds(2);
    // The avatar is fetched again after the wait. The two waits hold the cinematic for 4.3 seconds
    // in total.
    if (c = player(); c && c->anim) c->anim->setInteger("accion", 0);
    co_await seconds(2.3f);
}

} // namespace qf
