/*
 * Plays footstep sounds that suit the ground and the way the avatar moves. Each frame the surface
 * under the foot sets the clips, the volume and the place; PlayStep later uses those stored values
 * when it is told of a foot contact, and ForceStep plays a step without waiting for the interval.
 * The player's own avatar is judged by its movement body and the stick, a remote copy by a ground
 * probe and its animator. Both kinds of step share duracion, the time before which an ordinary
 * step stays silent.
 */
#include "game/player/footsteps.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/touch_buttons.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>
#include <cmath>

namespace qf {

void StepSettings::describe(Record<StepSettings>& r) {
    r.field("name", &StepSettings::name);
    r.field("tags", &StepSettings::tags);
    r.field("audios", &StepSettings::audios);
}

void step::describe(Schema<step>& s) {
    s.field("StepSounds", &step::StepSounds);
    s.field("source", &step::source);
    s.field("delayWalk", &step::delayWalk);
    s.field("delayRun", &step::delayRun);
    s.field("forzarPasos", &step::forzarPasos);
    s.action("PlayStep", &step::PlayStep);
    s.action("ForceStep", &step::ForceStep);
}

void step::onCreate() {
    control = Ref<controlador>(object().get<controlador>());
}

// Offline, or without a controller, the avatar counts as the player's own.
bool step::isCopy() const {
    ManageGame* mg = ManageGame::mg();
    controlador* c = control.get();
    return mg && mg->IsMultiplayer && c && !c->isLocal();
}

bool step::crouched() const {
    controlador* c = control.get();
    if (isCopy()) {
        // A copy is heard as crouched when its owner is: replication keeps its animator told.
        AnimatorComponent* a = c ? c->anim.get() : nullptr;
        return a && a->getBool("agachado");
    }
    ManageGame* mg = ManageGame::mg();
    inputMobile* in = mg ? mg->inputMobile.get() : nullptr;
    return in && in->crouch;
}

// List order matters: when two kinds name the same tag, the earlier one wins.
const StepSettings* surfaceByTag(const std::vector<StepSettings>& kinds, const std::string& tag) {
    for (const StepSettings& s : kinds)
        if (std::find(s.tags.begin(), s.tags.end(), tag) != s.tags.end()) return &s;
    return nullptr;
}

const StepSettings* surfaceUnder(Scene& scene, Vec3 from, LayerMask ground,
                                 const std::vector<StepSettings>& kinds) {
    auto hit = physicsOf(scene).linecast(from, from - Vec3(0, 1, 0), ground, false);
    return hit ? surfaceByTag(kinds, hit->object().tag()) : nullptr;
}

const StepSettings* step::GetPackSound(const std::string& tag) const {
    return surfaceByTag(StepSounds, tag);
}

void step::onFrame() {
    controlador* c = control.get();
    if (!c) return;
    Transform& foot = c->posFoot ? c->posFoot->transform() : transform();
    PhysicsSystem& physics = physicsOf(scene());
    if (isCopy()) {
        onGround = physics.checkSphere(foot.position(), 0.15f, c->layerGround, false);
    } else {
        CharacterMovement* body = object().get<CharacterMovement>();
        // In the air the last surface, volume and place are kept. forzarPasos keeps them up to
        // date even when the body reports no ground.
        if (!(body && body->isGrounded()) && !forzarPasos) return;
    }
    startPos = foot.position();
    if (const StepSettings* pack = surfaceUnder(scene(), startPos, c->layerGround, StepSounds)) {
        // sonido points into StepSounds, so that list must not be changed while steps can play.
        // When no kind matches the ground, the previous clips and volume stay in use.
        sonido = &pack->audios;
        volumen = crouched() ? 0.2f : 0.45f;
    }
}

void step::PlayStep(int value) {
    controlador* c = control.get();
    AnimatorComponent* a = c ? c->anim.get() : nullptr;
    if (!a) return;
    const float rc = a->getFloat("RotarCaminar");
    // Values between the two bands are silent: at 1.5 the avatar is neither walking nor running,
    // so contacts that come while the clips blend make no sound.
    const bool walking = rc > 0.9f && rc<1.1f, running = rc> 1.8f;
    if (isCopy()) {
        if (!onGround || !(walking || running)) return;
    } else {
        CharacterMovement* body = object().get<CharacterMovement>();
        if (!(body && body->isGrounded())) return;
        ManageGame* mg = ManageGame::mg();
        myJoystick* j = mg ? mg->joystick.get() : nullptr;
        const Vec2 stick = j ? j->position : Vec2(0);
        // A walk also needs the stick past 0.3 on one axis, so (0.25, 0.25) is silent. It reads
        // the gated position, which a direction stop sets to zero; a run doesn't need the stick.
        const bool pushing = std::fabs(stick.x) > 0.3f || std::fabs(stick.y) > 0.3f;
        if (!((walking && pushing) || running)) return;
    }
    ReproducirSonido(volumen, startPos, value == 0, false);
}

void step::playOne(Vec3 pos, float volume) {
    AudioSource* s = source.get();
    if (!s || !sonido || sonido->empty()) return;
    s->transform().setPosition(pos);
    s->volume = volume;
    s->clip = (*sonido)[static_cast<size_t>(device().random().range(0, static_cast<int>(sonido->size())))];
    s->play();
    ++played;
}

void step::ReproducirSonido(float vol, Vec3 pos, bool isWalk, bool forcePlay) {
    if (!sonido || sonido->empty()) return;
    const double now = device().time().time;
    if (!forcePlay) {
        // With delayWalk at 0.35, a step played at 10.0 silences further ones up to and including
        // 10.35, however many contacts arrive.
        if (now <= duracion) return;
        playOne(pos, vol);
        duracion = now + (isWalk ? delayWalk : delayRun);
        return;
    }
    if (!isCopy()) {
        ManageGame* mg = ManageGame::mg();
        if (SoundManager* sm = mg ? mg->sm.get() : nullptr) {
            sm->PlayClipAtPoint(startPos, 0.7f, 1, 20, *sonido, "global", nullptr, 1);
            ++played;
        }
    } else {
        playOne(pos, vol);
    }
}

void step::ForceStep(float volume) {
    if (isCopy()) return;
    CharacterMovement* body = object().get<CharacterMovement>();
    if ((body && body->isGrounded()) || forzarPasos) ReproducirSonido(volume, startPos, true, true);
    // Set even when nothing was played, so that a foot contact right after a forced step doesn't
    // double it. With delayRun at 0.25 the pause is about 0.17 s.
    duracion = device().time().time + delayRun / 1.5f;
}

} // namespace qf
