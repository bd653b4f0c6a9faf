/*
 * Starts a generator by pulling its cord, each pull decided by a timing puzzle. A claim runs
 * IEnterGenerator, which brings the player to the cord and starts IGeneratorIdle; that loop opens
 * the puzzle, waits for its check flag, plays the pull and, at the end, sends a release with the
 * number of pulls. The release runs IExitGenerator, and OnGenerator then completes the cord or
 * frees it. Mirrors play only the entry and the exit, and take the count from the release. The
 * puzzle and the cord each keep their own actualAmount, and the two are reset and raised side by
 * side.
 */
#include "game/world/generator_start.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/value_tweens.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"

#include <cmath>

namespace qf {

namespace {

/// An angle kept within 0 … 360.
float wrap360(float degrees) {
    // fmod keeps the sign of its input, so negatives need a full turn added: -20 becomes 340,
    // while 370 becomes 10.
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// IGeneratorIdle switches this on while the needle turns and off while a pull plays out; without a
// player health it does nothing.
void setInterruptible(bool on) {
    ManageGame* mg = ManageGame::mg();
    if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->forceDamage = on;
}

} // namespace

// --- the puzzle ----------------------------------------------------------------------------------

void puzzleGenerator::describe(Schema<puzzleGenerator>& s) {
    s.field("spotPoint", &puzzleGenerator::spotPoint);
    s.field("speedRotation", &puzzleGenerator::speedRotation);
    s.field("maxAmount", &puzzleGenerator::maxAmount);
    s.field("succes", &puzzleGenerator::succes);
    s.field("fail", &puzzleGenerator::fail);
    s.field("normal", &puzzleGenerator::normal);
    s.field("bar", &puzzleGenerator::bar);
    s.field("back", &puzzleGenerator::back);
    s.field("front", &puzzleGenerator::front);
    s.field("beging", &puzzleGenerator::beging);
    s.field("close", &puzzleGenerator::close);
    s.field("buttonCancel", &puzzleGenerator::buttonCancel);
    s.field("fadeList", &puzzleGenerator::fadeList);
    s.action("Click", &puzzleGenerator::Click);
    s.action("CancelPuzzle", &puzzleGenerator::CancelPuzzle);
    s.action("CallbackButtonCancel", &puzzleGenerator::CallbackButtonCancel);
}

// While its panel shows, a desktop's mouse taps rather than looks.
void puzzleGenerator::onEnable() {
    Input::of(device()).requestPointer(this);
}

void puzzleGenerator::onDisable() {
    // Pairs with the request in onEnable, so the pointer is held no longer than the panel is
    // enabled.
    Input::of(device()).releasePointer(this);
}

void puzzleGenerator::tint(Vec4 color) {
    for (const Ref<Object>& part : {back, front})
        if (Object* o = part.get())
            if (Graphic* g = o->get<Graphic>()) g->color = color;
}

// Readies one try. A MaxAmount of 0 keeps the earlier maximum, and resetPuzzle empties the bar and
// the count, while a try after a hit keeps both. It also clears cancelPuzzle, so a caller has to
// act on a cancel before starting the next try.
void puzzleGenerator::StartPuzzle(bool resetPuzzle, int MaxAmount) {
    if (MaxAmount != 0) maxAmount = MaxAmount;
    if (resetPuzzle) {
        if (Image* b = bar.get()) b->setFillAmount(0);
        actualAmount = 0;
    }
    cancelPuzzle = false;
    isClicked = false;
    tint(normal);
    // A puzzle that is already full gets no new mark and no new run.
    if (actualAmount >= maxAmount) return;
    const float angle = static_cast<float>(device().random().range(20, 340));
    // Needle and mark start at the same angle, so the needle has to come round to the mark again
    // unless the click is almost immediate.
    mark_ = needle_ = angle;
    if (Object* o = back.get()) o->transform().setLocalEulerAngles({0, 0, angle});
    if (Object* o = front.get()) o->transform().setLocalEulerAngles({0, 0, angle});
    fire(beging);
    // A run left over from an earlier try would turn the same needle, so it is stopped first.
    stopRoutine("IPuzzleRun");
    startRoutine("IPuzzleRun", IPuzzleRun());
}

Routine puzzleGenerator::IPuzzleRun() {
    check = false;
    isClicked = false;
    exito = false;
    while (!isClicked) {
        // Scaling by the frame time makes speedRotation degrees per second: at 180, a frame of a
        // sixtieth of a second turns the needle 3 degrees.
        needle_ = wrap360(needle_ + speedRotation * static_cast<float>(device().time().deltaTime));
        if (Object* o = front.get()) o->transform().setLocalEulerAngles({0, 0, needle_});
        co_await nextFrame();
    }
    // The hit zone is a single interval round the mark: a mark of 100 with a spotPoint of 15
    // accepts 85 to 115. A spotPoint of up to 20 keeps it clear of the 0/360 seam, as marks are
    // drawn between 20 and 340.
    const float low = wrap360(mark_ - spotPoint);
    const float high = std::min(mark_ + spotPoint, 360.0f);
    exito = needle_ >= low && needle_ <= high;
    playAtPlayer(exito);
    if (exito) {
        ++actualAmount;
        if (Image* b = bar.get())
            b->setFillAmount(maxAmount > 0 ? static_cast<float>(actualAmount) / maxAmount : 1);
        tint(succes);
    } else {
        // One miss costs all the hits so far, not just this try.
        actualAmount = 0;
        if (Image* b = bar.get()) b->setFillAmount(0);
        tint(fail);
    }
    // Raised last because IGeneratorIdle reads exito as soon as it sees check.
    check = true;
}

void puzzleGenerator::playAtPlayer(bool hit) {
    ManageGame* mg = ManageGame::mg();
    SoundManager* sm = mg ? mg->sm.get() : nullptr;
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    if (!sm || !avatar) return;
    sm->PlayClipAtPoint(avatar->transform().position(), hit ? 0.7f : 0.6f, 10, 20, {}, "global",
                        hit ? sm->chain : sm->failChain, 1);
}

void puzzleGenerator::Click() {
    log::debug("click puzzle generador");
    // Only a flag: IPuzzleRun judges the needle when it next wakes, and a click made before a try
    // starts is cleared by StartPuzzle.
    isClicked = true;
}

void puzzleGenerator::CancelPuzzle() {
    // With the needle's routine stopped, no result can follow the cancel; IGeneratorIdle learns of
    // it from cancelPuzzle.
    stopRoutine("IPuzzleRun");
    cancelPuzzle = true;
    if (Eventos* e = beging.get()) e->Detener();
    fire(close);
}

void puzzleGenerator::CallbackButtonCancel() {
    // Goes through the button itself, so that a forced end runs whatever is wired to a player's
    // own press.
    if (Button* b = buttonCancel.get()) b->press();
}

void puzzleGenerator::SetFade(float amountToReach, float timeToReach) {
    // The type is written ::qf::SetFade because inside this class the plain name means this
    // method. The time is set before the fade is started.
    for (const Ref<::qf::SetFade>& f : fadeList)
        if (::qf::SetFade* fade = f.get()) {
            fade->TimeToReach(timeToReach);
            fade->StartToReachAmount(amountToReach);
        }
}

// --- the cord ------------------------------------------------------------------------------------

void GeneratorOn::describe(Schema<GeneratorOn>& s) {
    s.required("puzzle", &GeneratorOn::puzzle);
    s.field("point", &GeneratorOn::point);
    s.field("MaxPullingChain", &GeneratorOn::MaxPullingChain);
    s.field("animGenerator", &GeneratorOn::animGenerator);
    s.field("icon", &GeneratorOn::icon);
    s.field("fuerzaAnim", &GeneratorOn::fuerzaAnim);
    s.field("location", &GeneratorOn::location);
    s.field("MisionId", &GeneratorOn::MisionId);
    s.field("SubMisionId", &GeneratorOn::SubMisionId);
    s.field("MisionComplete", &GeneratorOn::MisionComplete);
    s.field("EnterGenerator", &GeneratorOn::EnterGenerator);
    s.field("ExitNoMisionComplete", &GeneratorOn::ExitNoMisionComplete);
    s.field("ExitMisionComplete", &GeneratorOn::ExitMisionComplete);
    s.action("Interactuar", &GeneratorOn::Interactuar);
    s.action("KillPlayer", &GeneratorOn::KillPlayer);
}

void GeneratorOn::onEnable() {
    log::debug("activando generador on");
    // The subscription lasts only while the component is enabled; onDisable removes it with the
    // same pair of object and method.
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerIsDead.subscribe(this, &GeneratorOn::KillPlayer);
}

void GeneratorOn::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerIsDead.unsubscribe(this, &GeneratorOn::KillPlayer);
}

void GeneratorOn::setIcon(bool shown) {
    if (Object* i = icon.get()) i->setActive(shown);
}

void GeneratorOn::setGenerator(int value) {
    // The cord's own poses: 1 on entry, 2 for a good pull, 3 for a failed one, 0 between pulls, 4
    // when leaving with the cord done and 6 when leaving without.
    if (AnimatorComponent* a = animGenerator.get()) a->setInteger("generador", value);
}

// Pulls go out through DataMultiplayer as well as being set locally, because the release message
// carries just the final count and the mirror routines play no pulls.
void GeneratorOn::pullAnimation(int accion) {
    ManageGame* mg = ManageGame::mg();
    if (DataMultiplayer* dm = mg ? mg->dataMultiplayerMine.get() : nullptr) dm->SetAnimation(accion);
    setAccion(localName(), accion);
}

void GeneratorOn::stopOwnRoutines() {
    stopRoutine("IEnterGenerator");
    stopRoutine("IGeneratorIdle");
    stopRoutine("IExitGenerator");
}

void GeneratorOn::stopMirrorRoutines() {
    stopRoutine("IEnterGeneratorClone");
    stopRoutine("IExitGeneratorClone");
}

void GeneratorOn::Interactuar() {
    // A cord with all its pulls made takes no further claims.
    if (!mayRequest() || allPulled()) return;
    askFor(icon);
}

void GeneratorOn::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        // The acting device records its player as the owner too, so that a rival's claim arriving
        // later finds the cord taken here as everywhere else.
        if (!claimOrWalkOn(who)) return;
        stopOwnRoutines();
        disponible = false;
        startRoutine("IEnterGenerator", IEnterGenerator());
        return;
    }
    // The count has to be stored before IExitGenerator starts, as that routine picks its ending
    // from allPulled. A message without a count leaves the present one.
    if (datos.size() > 1) actualAmount = datos[1].asInt(actualAmount);
    stopOwnRoutines();
    startRoutine("IExitGenerator", IExitGenerator());
}

Routine GeneratorOn::IEnterGenerator() {
    cancelPointer(location);
    co_await takePlayer({.pitch = 5, .speed = 3, .cameraOffset = Vec3(0, 0, -0.1f), .standPoint = point},
                        true);
    co_await nextFrame();
    co_await untilTrue([this] { return playerReady(); });
    rootMotionFor(localName(), static_cast<float>(fuerzaAnim));
    setAccion(localName(), 15);
    setGenerator(1);
    fire(EnterGenerator);
    // Gives the entry action time to play before the puzzle comes up.
    co_await seconds(1.1f);
    stopRoutine("IGeneratorIdle");
    startRoutine("IGeneratorIdle", IGeneratorIdle());
}

// Giving up, or being caught, while a pull plays out ends the act there: starting the next try
// would clear the give-up and bring the puzzle back, leaving the player at the cord.
bool GeneratorOn::brokenOffBetweenTries(puzzleGenerator& pz) {
    if (pz.cancelPuzzle) return true;
    if (!endInteraction) return false;
    pz.CallbackButtonCancel();
    return true;
}

// Loops until the cord is pulled MaxPullingChain times, the player gives up or endInteraction is
// set. With a maximum of 3, the first two hits play a pull and start another try, and the third
// raises the count to 3 and leaves at once. A miss sets the count back to 0 and starts afresh.
// With no puzzle, the loop is skipped and a count of 0 is sent.
Routine GeneratorOn::IGeneratorIdle() {
    puzzleGenerator* pz = puzzle.get();
    // Clears a flag that KillPlayer may have raised while nobody was at the cord; left set, it
    // would end this act on its first frame.
    endInteraction = false;
    if (pz) {
        pz->StartPuzzle(true, MaxPullingChain);
        pz->SetFade(1, 0.3f);
    }
    setInterruptible(true);
    actualAmount = 0;
    while (pz && actualAmount != MaxPullingChain) {
        setInterruptible(true);
        if (pz->check) {
            // Damage cannot break in during the pull; the top of the loop allows it again for the
            // next try.
            setInterruptible(false);
            if (!pz->exito) {
                pullAnimation(17);
                setGenerator(3);
                co_await seconds(0.2f);
                pz->SetFade(0, 0.3f);
                co_await seconds(0.3f);
                pullAnimation(0);
                setGenerator(0);
                co_await seconds(0.5f);
                actualAmount = 0;
                if (brokenOffBetweenTries(*pz)) break;
                pz->StartPuzzle(true, MaxPullingChain);
                pz->SetFade(1, 0.3f);
            } else if (actualAmount + 1 < MaxPullingChain) {
                pullAnimation(16);
                setGenerator(2);
                co_await seconds(0.2f);
                pz->SetFade(0, 0.3f);
                co_await seconds(0.6f);
                pullAnimation(0);
                setGenerator(0);
                co_await seconds(0.5f);
                ++actualAmount;
                if (brokenOffBetweenTries(*pz)) break;
                // Passing false keeps the bar and the puzzle's own count, so that they go on
                // matching the pulls made here.
                pz->StartPuzzle(false, MaxPullingChain);
                pz->SetFade(1, 0.3f);
            } else {
                pz->exito = false;
                pz->SetFade(0, 0.3f);
                // The last pull's animation is left to IExitGenerator, which plays action 18 when
                // the cord is complete.
                ++actualAmount;
                break;
            }
        }
        if (pz->cancelPuzzle) {
            pz->SetFade(0, 0.3f);
            break;
        }
        if (endInteraction) {
            // Being caught while the needle turns closes the panel just as giving up does.
            pz->CallbackButtonCancel();
            pz->SetFade(0, 0.2f);
            break;
        }
        co_await nextFrame();
    }
    // The breaks for giving up and being caught leave the flag on, so it is cleared here for every
    // way out.
    setInterruptible(false);
    SendData({Value(false), Value(actualAmount)});
}

Routine GeneratorOn::IExitGenerator() {
    const std::string me = localName();
    if (allPulled()) {
        fire(ExitMisionComplete);
        setAccion(me, 18);
        setGenerator(4);
        co_await seconds(1.3f);
        setAccion(me, 0);
        co_await seconds(0.6f);
    } else {
        fire(ExitNoMisionComplete);
        setAccion(me, 19);
        setGenerator(6);
        co_await seconds(0.6f);
        setAccion(me, 0);
        co_await seconds(0.3f);
    }
    // The owner's name is needed here, which is one reason OnGenerator, where it gets cleared,
    // runs last.
    stopPlacing(owner, false);
    if (cam* look = camera()) {
        look->ExitCinematica(0.2f, 0, 18);
        look->ChangePosCam({0, 0, 0}, 0.2f);
    }
    co_await seconds(0.2f);
    co_await nextFrame();
    releasePlayer();
    OnGenerator(allPulled(), false);
}

// Ends an act on either side. This and ResetGenerator call each other, but never in a circle: the
// completing path below does not go back to ResetGenerator.
void GeneratorOn::OnGenerator(bool encender, bool) {
    if (!encender) {
        ResetGenerator();
        return;
    }
    cancelPointer(location);
    object().setLayer(0);
    owner.clear();
    setIcon(false);
    // A user who leaves during the mirror's exit completes the cord before that exit ends.
    if (completeMision) return;
    fire(MisionComplete);
    missionComplete(MisionId, SubMisionId);
    log::debug("mision completa generador");
    completeMision = true;
}

void GeneratorOn::ResetGenerator() {
    if (completeMision) return;
    // An owner who leaves after the last pull has still done the work, so the cord completes
    // instead of being freed.
    if (allPulled()) {
        OnGenerator(true, false);
        return;
    }
    freeObject();
    setIcon(true);
}

void GeneratorOn::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    // An exit still playing is settled on the spot with its own owner and count, before the new
    // message can replace either. The flag is lowered here because the stopped routine never
    // reaches its own last line.
    if (isExit) {
        stopRoutine("IExitGeneratorClone");
        LagExitGeneratorClone(owner, true);
        isExit = false;
    }
    if (datos[0].asBool(false)) {
        // The first claim to arrive keeps the cord; a rival's is dropped.
        if (!owner.empty()) return;
        stopMirrorRoutines();
        claimFor(who);
        disponible = false;
        // Entry and exit have separate limits: a message 0.65 late makes an entry jump straight to
        // its end, while an exit that late is still played.
        if (lag >= 0.6f)
            LagGeneratorEnterClone();
        else
            startRoutine("IEnterGeneratorClone", IEnterGeneratorClone());
        return;
    }
    if (datos.size() > 1) actualAmount = datos[1].asInt(actualAmount);
    stopMirrorRoutines();
    if (lag >= 0.7f)
        LagExitGeneratorClone(owner, true);
    else
        startRoutine("IExitGeneratorClone", IExitGeneratorClone());
}

Routine GeneratorOn::IEnterGeneratorClone() {
    setIcon(false);
    // Copied so that the wait and the steps after it stay with the player who made the claim.
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    PosicionarJugadorClone(point);
    rootMotionFor(who, static_cast<float>(fuerzaAnim));
    setAccion(who, 15);
}

// Puts the player at the cord in one jump, without waiting for the copy to be ready as the played
// entry does.
void GeneratorOn::LagGeneratorEnterClone() {
    setIcon(false);
    setAccion(owner, 15);
    jumpTo(point, owner, true);
    object().setLayer(0);
    disponible = false;
}

Routine GeneratorOn::IExitGeneratorClone() {
    // Stays up for the whole exit, so that a message arriving meanwhile settles it early.
    isExit = true;
    const std::string who = owner;
    rootMotionFor(who, static_cast<float>(fuerzaAnim));
    if (allPulled()) {
        setAccion(who, 18);
        co_await seconds(1.0f);
        setAccion(who, 0);
        co_await seconds(0.2f);
    } else {
        setAccion(who, 19);
        co_await seconds(0.7f);
        setAccion(who, 0);
        co_await seconds(0.3f);
    }
    co_await seconds(0.2f);
    backToLocomotion(who);
    stopPlacing(who, true);
    OnGenerator(allPulled(), true);
    isExit = false;
}

// Does what the played exit leaves behind, minus its waits. The name comes by value because
// callers pass owner itself, which OnGenerator can clear.
void GeneratorOn::LagExitGeneratorClone(std::string who, bool isClone) {
    stopPlacing(who, isClone);
    rootMotionFor(who, static_cast<float>(fuerzaAnim));
    backToLocomotion(who);
    OnGenerator(allPulled(), true);
}

void GeneratorOn::PosicionarJugador(const Ref<Object>& at) {
    placeOn(at, localName(), false);
}

void GeneratorOn::PosicionarJugadorClone(const Ref<Object>& at) {
    placeOn(at, owner, true);
}

void GeneratorOn::PlayerLeft(const std::string& playerName) {
    // Anyone else leaving does not touch the cord.
    if (playerName == owner) ResetGenerator();
}

void GeneratorOn::KillPlayer() {
    // Only leaves a mark. IGeneratorIdle sees it on its next frame or, during a pull, through
    // brokenOffBetweenTries once the pull has played out.
    endInteraction = true;
}

} // namespace qf
