/*
 * Runs an enemy's kill of a caught player, from the choice of a sequence to the return to idle.
 * Fatality, the state, reads a sequence id from its parameters and passes it to KillPlayer, which
 * finds the sequence and enters it. KillSequence then plays the full routine on the device that
 * controls and owns the enemy, and a reduced mirror elsewhere. Its exit raises endFatality on the
 * state, whose next frame asks for idle. Fatality1 to Fatality4 share that procedure and differ in
 * their numbers and field names.
 */
#include "game/ai/kills.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/obstacles.hpp"
#include "game/ai/scan.hpp"
#include "game/ai/search.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/core/sound_manager.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/player/player_links.hpp"
#include "game/player/set_pos.hpp"

namespace qf {

namespace {

// The initialisers are positional, so their order must follow KillValues. For kKill1 the two
// closing waits add up to 3 + 4 = 7 seconds, inside the killWait of 8; for the others it is 5.2 of
// 8, 4 of 6 and 4 of 5. kKill1 and kKill4 share enemyAccion 4 but pair it with different victim
// codes, 12 and 29.
constexpr KillValues kKill1{4, 12, 8, 15, 1, -0.15f, 3, 4, 3.5f};
constexpr KillValues kKill2{14, 13, 8, 22, 1, -0.18f, 3, 2.2f, 2.5f};
constexpr KillValues kKill3{15, 14, 6, 17, 1, -0.17f, 2.5f, 1.5f, 2};
constexpr KillValues kKill4{4, 29, 5, 45, 2, -0.16f, 2.5f, 1.5f, 2};

Object* avatarNamed(const std::string& name) {
    ManageGame* mg = ManageGame::mg();
    Transform* t = mg ? mg->GetPlayerByName(name) : nullptr;
    return t ? &t->object() : nullptr;
}

// Builds the parameters by hand, the idle state's id first and then a random number between lo and
// hi. Without an enemy or an "idle" state it does nothing.
void requestIdleOf(AIController* npc, float lo, float hi) {
    if (!npc) return;
    if (StateController* idle = npc->GetState(-1, "idle"))
        npc->SetState(Values{idle->idState, npc->device().random().range(lo, hi)}, false, false);
}

} // namespace

// --- the base of the sequences ---------------------------------------------------------------

void FatalityController::describe(Schema<FatalityController>& s) {
    s.field("typeFatality", &FatalityController::typeFatality);
    s.field("idFatality", &FatalityController::idFatality);
    s.field("AIController", &FatalityController::AIController);
    s.field("pointPlayer", &FatalityController::pointPlayer);
    s.field("fuerzaAnim", &FatalityController::fuerzaAnim);
}

AIController* FatalityController::hub() {
    // Looked up in the parents on first use and kept, so a reference set through the schema takes
    // precedence.
    if (!AIController) AIController = Ref<::qf::AIController>(object().getInParent<::qf::AIController>());
    return AIController.get();
}

void FatalityController::EnterFatality(const std::string&, Fatality*, float) {}

// --- the one procedure of the four -----------------------------------------------------------

void KillSequence::describe(Schema<KillSequence>& s) {
    s.field("MaleVoice", &KillSequence::MaleVoice);
    s.field("FemaleVoice", &KillSequence::FemaleVoice);
    s.field("clips", &KillSequence::clips);
    s.action("SetVolume", &KillSequence::SetVolume);
    // The action names lead to the index versions, not to the methods that are really called
    // PlaySoundGlobal and PlaySoundLocal, which take a clip.
    s.action("PlaySoundGlobal", &KillSequence::PlayClipGlobal);
    s.action("PlaySoundLocal", &KillSequence::PlayClipLocal);
}

// Decides between the full routine and the mirror, and also guards ResetPlayer. Without a hub the
// answer is false, so such a sequence takes the mirror's side.
bool KillSequence::onVictimDevice() {
    ::qf::AIController* npc = hub();
    return npc && npc->IamControllingThis() && npc->IamOwner();
}

void KillSequence::EnterFatality(const std::string& namePlayer, Fatality* state, float lag) {
    setEnabled(true);
    // Stored before any path can reach ExitFatality, which reports the end through it.
    killState = Ref<Fatality>(state);
    posHelperPlayer = Ref<PosHelper>(object().get<PosHelper>());
    ::qf::AIController* npc = hub();
    if (npc) npc->useRoot = false;
    playerNameToKill = namePlayer;
    canCancel = true;
    if (KillPlayer* k = npc ? dynamic_cast<KillPlayer*>(npc->killPlayer.get()) : nullptr)
        k->isKillingPlayer = true;
    isExecuting = true;
    // With no victim the sequence ends inside this call. canCancel was set just above, so
    // ResetPlayer can still let the player go, and isExecuting is false again on return, which
    // keeps SetFatality from hiding the HUD.
    if (namePlayer.empty()) {
        ResetPlayer();
        ExitFatality();
        return;
    }
    if (onVictimDevice()) {
        // Stopping first keeps a second entry from running two copies of the routine.
        stopRoutine("IFatality");
        startRoutine("IFatality", IFatality());
    } else if (lag >= values().lagLimit) {
        // The limit itself already counts as too late: with kKill1 a lag of 3.5 lands here, while
        // 3.4 still plays the mirror.
        LagFatalityClone();
    } else {
        stopRoutine("IFatalityClone");
        startRoutine("IFatalityClone", IFatalityClone());
    }
    log::debug("kill player");
}

void KillSequence::beginOnEnemy() {
    // From here on ResetPlayer does nothing, because the kill is now visible and must run to its
    // end.
    canCancel = false;
    if (::qf::AIController* npc = hub()) {
        npc->rootKillPlayer = true;
        npc->rootRotationKillPlayer = true;
        npc->fuerzaRootPosition = fuerzaAnim;
        // The number goes in before the trigger, so the animator already has it when the trigger
        // fires.
        npc->setAccion(values().enemyAccion);
        npc->setTrigger("kill");
    }
}

// The shared tail of both routines. With kKill2 the enemy's animator values are cleared after 3
// seconds and the sequence exits 2.2 seconds later, at 5.2.
Routine KillSequence::closing() {
    co_await seconds(values().firstWait);
    if (::qf::AIController* npc = hub()) {
        npc->setAccion(0);
        npc->setBool("attack", false);
        npc->setBool("alert", false);
    }
    co_await seconds(values().secondWait);
    // Stands last because ExitFatality stops the very routine that is awaiting this one.
    ExitFatality();
}

Routine KillSequence::IFatality() {
    // A copy, since playerNameToKill can be overwritten by another entry while this routine waits.
    const std::string victim = playerNameToKill;
    Object* avatar = avatarNamed(victim);
    Ref<controlador> control(avatar ? avatar->get<controlador>() : nullptr);
    if (control && control->isWeapon) {
        if (Inventario* iv = localInventory()) iv->DeselectedAll();
        // An absent control counts as unarmed, so the wait cannot hang on a player who is gone.
        co_await untilTrue([control] { return !control || !control->isWeapon; });
    }
    // Holds the kill back until enemyWalks accepts the enemy and the victim's animator has
    // finished blending on layer 0. A missing hub or animator counts as ready.
    co_await untilTrue([this, victim] {
        ::qf::AIController* npc = hub();
        AnimatorComponent* a = avatarAnimator(victim);
        return (!npc || enemyWalks(*npc)) && (!a || !a->isInTransition(0));
    });
    beginOnEnemy();
    const KillValues& v = values();
    // Looked up again because the avatar may have gone during the waits, which would leave the
    // earlier pointer dangling.
    avatar = avatarNamed(victim);
    if (motor* m = avatar ? avatar->get<motor>() : nullptr) m->detenerRigibody = true;
    Posicionar(pointPlayer, victim);
    if (cam* look = lookCamera()) {
        look->ResetSecondCam(0.2f, false, Vec2(0), Vec2(0));
        look->EnterCinematica(v.cinematicAngle, v.cinematicSpeed);
        look->ChangePosCam(Vec3(0, 0, v.cameraZ), 0.8f);
    }
    ManageGame* mg = ManageGame::mg();
    // The actual death starts here, on the victim's health, with playerAccion as its code and
    // killWait as its length. The mirror has no such step.
    if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->KillPlayer(v.playerAccion, v.killWait);
    fire(ownStart);
    // An unknown control falls to MaleVoice; FemaleVoice needs a control whose genero is something
    // other than Male.
    fire(control && control->genero != Genero::Male ? FemaleVoice : MaleVoice);
    co_await closing();
}

// The mirror waits for the same animation conditions but skips the weapon, camera, health and
// voice steps, which belong to the victim's own device.
Routine KillSequence::IFatalityClone() {
    const std::string victim = playerNameToKill;
    co_await untilTrue([this, victim] {
        ::qf::AIController* npc = hub();
        AnimatorComponent* a = avatarAnimator(victim);
        return (!npc || enemyWalks(*npc)) && (!a || !a->isInTransition(0));
    });
    beginOnEnemy();
    Posicionar(pointPlayer, victim);
    if (AnimatorComponent* a = avatarAnimator(victim)) {
        // Drives the copy's animator directly with the same code that the victim's health receives
        // on its own device, so both show the same death.
        a->setInteger("accion", values().playerAccion);
        a->setTrigger("kill");
    }
    fire(mirror);
    co_await closing();
}

// Skips the kill altogether: the copy is sent back to locomotion and the sequence exits at once,
// without touching the enemy's root motion or waiting.
void KillSequence::LagFatalityClone() {
    if (AnimatorComponent* a = avatarAnimator(playerNameToKill)) {
        a->setInteger("accion", 0);
        a->setTrigger("forceLocomotion");
    }
    ExitFatality();
}

void KillSequence::Posicionar(const Ref<Object>& point, const std::string& name) {
    Object* avatar = avatarNamed(name);
    // Fetched here too, because this method is public and can be called before EnterFatality has
    // filled the reference.
    if (!posHelperPlayer) posHelperPlayer = Ref<PosHelper>(object().get<PosHelper>());
    PosHelper* helper = posHelperPlayer.get();
    if (!avatar || !helper) return;
    const bool own = onVictimDevice();
    helper->point = point;
    // The two flags are always opposites: false and true on the victim's device, true and false on
    // the others.
    helper->Posicionar(*avatar, !own, own);
}

// The single way out, shared by the normal end, a cancel, a late mirror and an empty name. It may
// run while a routine is still waiting, so both are stopped by name first.
void KillSequence::ExitFatality() {
    stopRoutine("IFatality");
    stopRoutine("IFatalityClone");
    ::qf::AIController* npc = hub();
    if (KillPlayer* k = npc ? dynamic_cast<KillPlayer*>(npc->killPlayer.get()) : nullptr)
        k->isKillingPlayer = false;
    isExecuting = false;
    setEnabled(false);
    // With a kill state the idle request is left to its onFrame; without one it is made here.
    // killState is then emptied, so a second exit would take the idle branch, which
    // KillPlayer::CancelFatality avoids by calling only sequences that are executing.
    if (Fatality* state = killState.get())
        state->endFatality = true;
    else
        requestIdleOf(npc, 2, 3);
    killState = {};
}

void KillSequence::ResetPlayer() {
    // Lets the player go only before the animation has begun, and only on the victim's device,
    // since releaseVictim acts on the local camera, controls and inventory.
    if (!canCancel || !onVictimDevice()) return;
    ::qf::AIController* npc = hub();
    if (KillPlayer* k = npc ? dynamic_cast<KillPlayer*>(npc->killPlayer.get()) : nullptr) k->releaseVictim();
}

// Plays at the position of jugador rather than at the enemy, and falls back to this object when
// there is none. volume starts at 0 and is passed on as it is, so it has to be set before a clip
// can be heard.
void KillSequence::playAt(const ClipRef& clip, float minDistance, float maxDistance, const char* effect) {
    ManageGame* mg = ManageGame::mg();
    SoundManager* sm = gameSounds();
    Object* me = mg ? mg->jugador.get() : nullptr;
    if (!sm || !clip) return;
    const Vec3 at = me ? me->transform().position() : transform().position();
    sm->PlayClipAtPointOut(at, volume, minDistance, maxDistance, {}, effect, clip, 1, true, false);
}

void KillSequence::PlaySoundGlobal(const ClipRef& clip) {
    playAt(clip, 15, 20, "global");
}

void KillSequence::PlaySoundLocal(const ClipRef& clip) {
    playAt(clip, 8, 15, "local");
}

void KillSequence::PlayClipGlobal(int index) {
    // Indexes come from animation events, so one outside the list is ignored: with three clips, 0
    // to 2 play while -1 and 3 do nothing.
    if (index >= 0 && index < static_cast<int>(clips.size()))
        PlaySoundGlobal(clips[static_cast<size_t>(index)]);
}

void KillSequence::PlayClipLocal(int index) {
    if (index >= 0 && index < static_cast<int>(clips.size()))
        PlaySoundLocal(clips[static_cast<size_t>(index)]);
}

void Fatality1::describe(Schema<Fatality1>& s) {
    // The field names are spelled differently among the four classes, such as evento here and
    // eventos in Fatality2, so these describe methods cannot be merged without changing the names.
    s.field("evento", &Fatality1::ownStart);
    s.field("EventoClone", &Fatality1::mirror);
}
// Refers to a constant at namespace scope, so the reference stays valid across a routine's waits.
const KillValues& Fatality1::values() const {
    return kKill1;
}

void Fatality2::describe(Schema<Fatality2>& s) {
    s.field("eventos", &Fatality2::ownStart);
    s.field("eventoClone", &Fatality2::mirror);
}
const KillValues& Fatality2::values() const {
    return kKill2;
}

void Fatality3::describe(Schema<Fatality3>& s) {
    s.field("evento", &Fatality3::ownStart);
    s.field("eventoClone", &Fatality3::mirror);
}
const KillValues& Fatality3::values() const {
    return kKill3;
}

void Fatality4::describe(Schema<Fatality4>& s) {
    s.field("evento", &Fatality4::ownStart);
    s.field("eventoClone", &Fatality4::mirror);
}
const KillValues& Fatality4::values() const {
    return kKill4;
}

// --- the chooser -----------------------------------------------------------------------------

void KillPlayer::describe(Schema<KillPlayer>& s) {
    s.field("fatalities", &KillPlayer::fatalities);
    s.field("AIController", &KillPlayer::AIController);
    s.field("botones", &KillPlayer::botones);
    s.field("startPath", &KillPlayer::startPath);
    s.field("endPath", &KillPlayer::endPath);
    s.field("layer", &KillPlayer::layer);
    s.action("CancelFatality", &KillPlayer::CancelFatality);
    s.action("Ocultar", &KillPlayer::Ocultar);
}

void KillPlayer::onEnable() {
    if (!AIController) AIController = Ref<::qf::AIController>(object().get<::qf::AIController>());
    // Paired with the unsubscribe in onDisable, so a disabled component no longer hears the event.
    if (ManageEvent* ev = ManageEvent::eventos()) ev->BlindEnemy.subscribe(this, &KillPlayer::Revived);
}

void KillPlayer::onDisable() {
    if (ManageEvent* ev = ManageEvent::eventos()) ev->BlindEnemy.unsubscribe(this, &KillPlayer::Revived);
}

// The way is free when the line meets nothing on the chosen layers.
bool KillPlayer::IsPathAvailable(Vec3 start, Vec3 end) {
    return !physicsOf(scene()).linecast(start, end, layer);
}

// Picks at random among the sequences of one kind, so several can share a kind for variety. An
// empty kind gives null, which SelectFatality uses to fall back.
FatalityController* KillPlayer::GetFatalityController(TypeFatality type) {
    std::vector<FatalityController*> kind;
    for (const Ref<FatalityController>& f : fatalities)
        if (f && f->typeFatality == type) kind.push_back(f.get());
    if (kind.empty()) return nullptr;
    return kind[static_cast<size_t>(device().random().range(0, static_cast<int>(kind.size())))];
}

FatalityController* KillPlayer::GetFatalityByID(int id) const {
    for (const Ref<FatalityController>& f : fatalities)
        if (f && f->idFatality == id) return f.get();
    return nullptr;
}

// A free line asks for forward; a blocked one asks for middle when GetAngleForwardBackward returns
// 1 and for back otherwise. If that kind has no sequence, middle is tried, then the first usable
// entry. For example, a blocked line with result 1 and no middle sequence ends with the first
// entry in the list. The kinds left and right are reached only through that last step.
int KillPlayer::SelectFatality(const Transform& npc, const Transform& player) {
    const Vec3 from = startPath ? startPath->transform().position() : npc.position();
    const Vec3 to = endPath ? endPath->transform().position() : npc.position();
    TypeFatality kind = TypeFatality::forward;
    if (!IsPathAvailable(from, to)) {
        float dot = 0;
        kind = Metodos::GetAngleForwardBackward(npc.position(), player, dot) != 1 ? TypeFatality::back
                                                                                  : TypeFatality::middle;
    }
    FatalityController* chosen = GetFatalityController(kind);
    if (!chosen) chosen = GetFatalityController(TypeFatality::middle);
    if (!chosen)
        for (const Ref<FatalityController>& f : fatalities)
            if ((chosen = f.get())) break;
    return chosen ? chosen->idFatality : -1;
}

bool KillPlayer::SetFatality(int idFatality, Fatality* killState, float lag) {
    log::debug("id del fatality {}", idFatality);
    // Comes before the lookup, so a running kill is ended even when the new id turns out to be
    // unknown.
    CancelFatality();
    FatalityController* f = GetFatalityByID(idFatality);
    if (!f) {
        log::error("{}: no kill sequence with id {}", object().name(), idFatality);
        return false;
    }
    // The enemy's owner is the victim's name. Without an AIController the name is empty and the
    // sequence exits straight away.
    f->EnterFatality(AIController ? AIController->owner : std::string(), killState, lag);
    // Only the victim's own controls go away; every other player keeps theirs.
    if (f->isExecuting && AIController && AIController->IamControllingThis() && AIController->IamOwner())
        Ocultar();
    return true;
}

// Does its work through isKillingPlayer, which a sequence raises on entry and lowers on exit. The
// flag is lowered here as well, for the case where no executing sequence did so.
void KillPlayer::CancelFatality() {
    if (isKillingPlayer)
        for (const Ref<FatalityController>& f : fatalities)
            if (f && f->isExecuting) f->CancelFatality();
    isKillingPlayer = false;
}

void KillPlayer::Ocultar() {
    botonesBol.clear();
    for (const Ref<Object>& b : botones) {
        // An empty reference still gets an entry, which keeps both lists in step by index: a
        // shown, an empty and a hidden control give true, false, false.
        botonesBol.push_back(b && b->activeSelf());
        if (b) b->setActive(false);
    }
    hidden_ = true;
}

// Restores the recorded state instead of switching everything on, so a control that was hidden
// before the kill stays hidden.
void KillPlayer::Mostrar() {
    for (size_t i = 0; i < botones.size() && i < botonesBol.size(); ++i)
        if (Object* b = botones[i].get()) b->setActive(botonesBol[i]);
    hidden_ = false;
}

void KillPlayer::Revived(bool blind) {
    // The revive ends by letting the enemies see again: the controls the kill hid come back.
    if (!blind && hidden_) Mostrar();
}

void KillPlayer::releaseVictim() {
    if (cam* look = lookCamera()) {
        look->ExitCinematica(0.2f, 0, 10);
        look->Reset();
    }
    ManageGame* mg = ManageGame::mg();
    Object* me = mg ? mg->jugador.get() : nullptr;
    if (controlador* c = me ? me->get<controlador>() : nullptr) {
        c->Reset();
        c->fuerzaRootPosition = 1;
    }
    if (Inventario* iv = localInventory()) iv->BlockByMision(false);
    // A catch can fail before Ocultar has run; then there is no recorded state to give back.
    if (hidden_) Mostrar();
}

// --- the kill state --------------------------------------------------------------------------

void Fatality::describe(Schema<Fatality>& s) {
    s.field("Evento", &Fatality::Evento);
}

void Fatality::ExecuteState(const Values& parametros, float lag) {
    setEnabled(true);
    ::qf::AIController* h = hub();
    if (!h) return;
    h->useRoot = false;
    // Cleared before SetFatality, because a sequence that exits at once raises it during that call
    // and onFrame has to see it.
    endFatality = false;
    isInit = false;
    if (HidePlaceCheck* scan = HidePlaceCheck::of(*h)) scan->CancelAllHidePlace();
    if (ObstacleCheck* obstacles = h->obstacleCheck.get()) obstacles->CancelAllInteraction();
    int kill = 0;
    auto* killer = dynamic_cast<KillPlayer*>(h->killPlayer.get());
    // Position 0 holds the state's id, so the sequence id is read from position 1. If it cannot be
    // read, SetFatality is not called at all.
    const bool valid = param(parametros, 1, kill);
    if (!valid || !killer || !killer->SetFatality(kill, this, lag)) {
        // No kill to play: the caught player is let go and the enemy idles as after a kill.
        if (killer && h->IamControllingThis() && h->IamOwner()) killer->releaseVictim();
        endFatality = true;
    }
    // onFrame ignores frames until this is set, so an early end is acted on only after the setup
    // is complete.
    isInit = true;
    Evento.invoke();
}

void Fatality::onFrame() {
    if (!isInit) return;
    ::qf::AIController* h = hub();
    if (!h) return;
    // Eases the walk speed to zero for as long as the kill lasts.
    h->easeLocomotion(0);
    if (!endFatality) return;
    // Lowered first, so idle is requested once per ending.
    endFatality = false;
    requestIdle(2, 3);
}

void Fatality::StopState() {
    endFatality = false;
    isInit = false;
    setEnabled(false);
}

} // namespace qf
