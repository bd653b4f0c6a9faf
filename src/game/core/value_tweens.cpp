/*
 * Moves alphas, scales, volumes, hearing distances and the listener's volume towards targets
 * through the shared tween routine. Each public starter stops the routine of the same name before
 * launching it again, so a value has one routine writing it and a new target takes over from
 * wherever the old one had got to. The time to reach is stored separately and is read when the
 * tween begins, so it has to be set before the target. SetVolume combines two independently moving
 * values into one source volume.
 */
#include "game/core/value_tweens.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/tween.hpp"
#include "game/player/controlador.hpp"

namespace qf {

// --- SetFade ---------------------------------------------------------------------------------

void SetFade::describe(Schema<SetFade>& s) {
    s.field("fade", &SetFade::fade);
    s.field("text", &SetFade::text);
    s.field("cg", &SetFade::cg);
    s.action("TimeToReach", &SetFade::TimeToReach);
    s.action("StartToReachAmount", &SetFade::StartToReachAmount);
    s.action("SetAlpha", &SetFade::SetAlpha);
}

// Image, text and group are tried in the same order as in SetAlpha. The two must agree, or a fade
// would start from the alpha of one element and write to another. With none set the alpha reads as
// 0.
float SetFade::alpha() const {
    if (Image* i = fade.get()) return i->color.w;
    if (Text* t = text.get()) return t->color.w;
    if (CanvasGroup* g = cg.get()) return g->alpha;
    return 0;
}

void SetFade::SetAlpha(float a) {
    if (Image* i = fade.get())
        i->color.w = a;
    else if (Text* t = text.get())
        t->color.w = a;
    else if (CanvasGroup* g = cg.get())
        g->alpha = a;
}

void SetFade::StartToReachAmount(float amount) {
    // An inactive object ignores the request altogether: neither the stored target nor the alpha
    // changes.
    if (!object().activeInHierarchy()) return;
    fadeReach.amountToReach = amount;
    fadeReach.amount = alpha();
    stopRoutine("ReachAmount");
    startRoutine("ReachAmount", ReachAmount());
}

Routine SetFade::ReachAmount() {
    float target = fadeReach.amountToReach;
    if (fadeReach.amount == target) co_return;
    // An earlier fade to 0 switched these off, so they have to come back on before the new alpha
    // can be seen.
    if (Image* i = fade.get()) i->setEnabled(true);
    if (Text* t = text.get()) t->setEnabled(true);
    co_await tween(fadeReach.amount, target, fadeReach.timeToReach, [this](float v) {
        fadeReach.amount = v;
        SetAlpha(v);
    });
    // The tween stops short of its end, and with a time of 0 it makes no call at all. Writing the
    // target here covers both cases, and is what makes an instant fade work.
    fadeReach.amount = target;
    SetAlpha(target);
    // At zero alpha the image and text are disabled; a CanvasGroup only keeps its alpha of 0.
    if (target <= 0) {
        if (Image* i = fade.get()) i->setEnabled(false);
        if (Text* t = text.get()) t->setEnabled(false);
    }
}

// --- SetScale --------------------------------------------------------------------------------

void SetScale::describe(Schema<SetScale>& s) {
    s.field("obj", &SetScale::obj);
    s.action("SetTimeToReach", &SetScale::SetTimeToReach);
    s.action("StartReachScale", &SetScale::StartReachScale);
}

void SetScale::StartReachScale(float amount) {
    scaleObj.amountToReach = amount;
    stopRoutine("IReachScale");
    startRoutine("IReachScale", IReachScale());
}

void SetScale::onDisable() {
    stopRoutine("IReachScale");
}

Routine SetScale::IReachScale() {
    if (!obj) co_return;
    // Only x is read as the starting scale and the steps write it to all three axes, so an object
    // scaled (2, 1, 1) becomes (2, 2, 2) on the first step.
    scaleObj.amount = obj->transform().localScale().x;
    co_await tween(scaleObj.amount, scaleObj.amountToReach, scaleObj.timeToReach, [this](float v) {
        scaleObj.amount = v;
        // The object can disappear while the tween is waiting, so the reference is tested on every
        // step.
        if (obj) obj->transform().setLocalScale(Vec3(v));
    });
}

// --- SetVolume -------------------------------------------------------------------------------

void SetVolume::describe(Schema<SetVolume>& s) {
    s.field("TimeToReach", &SetVolume::TimeToReach);
    s.field("volume", &SetVolume::volume);
    s.field("destruir", &SetVolume::destruir);
    s.field("autoSetVol", &SetVolume::autoSetVol);
    s.field("audio", &SetVolume::audio);
    s.action("SetVolumeTo", &SetVolume::SetVolumeTo);
    s.action("SetTimeToReach", &SetVolume::SetTimeToReach);
    s.action("SetModifierValue", &SetVolume::SetModifierValue);
    s.action("SetTimeToReachModifier", &SetVolume::SetTimeToReachModifier);
    s.action("SetDisTo", &SetVolume::SetDisTo);
    s.action("SetTimeToReachDis", &SetVolume::SetTimeToReachDis);
    s.action("Block", &SetVolume::Block);
}

void SetVolume::onCreate() {
    source = Ref<AudioSource>(object().get<AudioSource>());
    modifierValue = 1;
    // The source's own volume becomes the base volume. It must be read before autoSetVol starts a
    // change, since that change begins from sourceVolume.
    sourceVolume = source ? source->volume : 0;
    block = false;
    if (autoSetVol) SetVolumeTo(volume);
}

void SetVolume::onStart() {
    if (audio.empty() || !source) return;
    ManageGame* mg = ManageGame::mg();
    controlador* player = mg && mg->jugador ? mg->jugador->get<controlador>() : nullptr;
    // The second clip is used only for a female player character and only if the list has one;
    // with no player found, the first clip is taken.
    size_t index = player && player->genero == Genero::Female && audio.size() > 1 ? 1 : 0;
    source->clip = audio[index];
}

void SetVolume::writeVolume() {
    if (AudioSource* s = source.get()) s->volume = modifierValue * sourceVolume;
}

void SetVolume::SetVolumeTo(float target) {
    stopRoutine("SetVolumeTo1");
    startRoutine("SetVolumeTo1", SetVolumeTo1(target));
}

Routine SetVolume::SetVolumeTo1(float target) {
    // The block is tested only as the routine begins, so a change already under way runs to its
    // end. The multiplier and the distance are not blocked.
    if (block || !source) co_return;
    if (sourceVolume == target) {
        // A sound already at 0 has nothing to fade, but with destruir set its object is still
        // removed.
        if (target == 0 && destruir) scene().destroy(object());
        co_return;
    }
    // A silent source may have been stopped by an earlier fade to 0, so it is started again before
    // its volume rises.
    if (target > 0 && !source->isPlaying()) source->play();
    co_await tween(sourceVolume, target, TimeToReach, [this](float v) {
        sourceVolume = v;
        writeVolume();
    });
    // The last step falls short of the target by up to a frame; a volume that stays is set exact.
    sourceVolume = target;
    writeVolume();
    // The source is stopped, or its object destroyed, only after the fade, so the sound is not cut
    // off while still audible.
    if (target <= 0 && source && source->isPlaying()) {
        if (destruir)
            scene().destroy(object());
        else
            source->stop();
    }
}

void SetVolume::SetModifierValue(float value) {
    modifier.amountToReach = value;
    // This routine has its own name, so moving the multiplier does not interrupt a base volume
    // change, and both can run at once.
    stopRoutine("ISetModifiereValue");
    startRoutine("ISetModifiereValue", ISetModifiereValue());
}

Routine SetVolume::ISetModifiereValue() {
    if (modifier.amountToReach == modifierValue) co_return;
    co_await tween(modifierValue, modifier.amountToReach, modifier.timeToReach, [this](float v) {
        modifierValue = v;
        writeVolume();
    });
    modifierValue = modifier.amountToReach;
    writeVolume();
}

void SetVolume::SetDisTo(float distance) {
    stopRoutine("SetDis");
    startRoutine("SetDis", SetDis(distance));
}

Routine SetVolume::SetDis(float target) {
    if (!source || source->maxDistance == target) co_return;
    co_await tween(source->maxDistance, target, timeToReachDis, [this](float v) {
        if (source) source->maxDistance = v;
    });
    // The source is tested again because it may have gone during the wait; writing the target
    // makes the distance exact.
    if (source) source->maxDistance = target;
}

// --- SetListener -----------------------------------------------------------------------------

void SetListener::describe(Schema<SetListener>& s) {
    s.action("SetTimeToReach", &SetListener::SetTimeToReach);
    s.action("SetAudioListener", &SetListener::SetAudioListener);
}

void SetListener::SetAudioListener(float amount) {
    stopRoutine("ISetAudioListener");
    startRoutine("ISetAudioListener", ISetAudioListener(amount));
}

Routine SetListener::ISetAudioListener(float target) {
    // The volume belongs to the device and not to this component, so the present value is read
    // from there each time.
    if (AudioListener::volume(device()) == target) co_return;
    co_await tween(AudioListener::volume(device()), target, TimeToReach,
                   [this](float v) { AudioListener::setVolume(device(), v); });
    AudioListener::setVolume(device(), target);
}

} // namespace qf
