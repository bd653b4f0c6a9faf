/*
 * Turns named presets into motion of an object's local pose. ShakeSetting finds a preset by name
 * and raises it on the hub; an enabled ShakeCamera with the matching id fits the curves to its
 * current pose, keeps them by axis in diccionario and starts routines that sample them. A one-shot
 * plays once and eases back to rest; a continuous shake loops while a second routine moves fade,
 * until EndShake fades it out. The rest pose is taken once, in onCreate.
 */
#include "game/core/camera_shake.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/metodos.hpp"
#include "game/core/tween.hpp"

#include <glm/gtx/norm.hpp>

namespace qf {

namespace {
float randomSign(float value, bool randomize) {
    if (randomize && Device::current() && Device::current()->random().value() < 0.5f) return -value;
    return value;
}
constexpr const char* kShakeRoutines[] = {"ShakeOneShot", "ShakeContinue", "FadingShake", "ResetPosRot"};
} // namespace

void RotationShake::describe(Record<RotationShake>& r) {
    r.field("typeCurve", &RotationShake::typeCurve);
    r.field("curve", &RotationShake::curve);
    r.field("MaxAngle", &RotationShake::MaxAngle);
    r.field("RandomizeSing", &RotationShake::RandomizeSing);
}

float RotationShake::GetMaxAngle() {
    // The flipped sign is stored, so the next call starts from it; the magnitude never changes.
    // ShakeParams points into the preset, so a flip made while playing a shake stays in that
    // preset.
    MaxAngle = randomSign(MaxAngle, RandomizeSing);
    return MaxAngle;
}

void TranslationShake::describe(Record<TranslationShake>& r) {
    r.field("typeCurve", &TranslationShake::typeCurve);
    r.field("curve", &TranslationShake::curve);
    r.field("MaxTranslation", &TranslationShake::MaxTranslation);
    r.field("RandomizeSing", &TranslationShake::RandomizeSing);
}

float TranslationShake::GetMaxTranslation() {
    MaxTranslation = randomSign(MaxTranslation, RandomizeSing);
    return MaxTranslation;
}

void DistanceSetting::describe(Record<DistanceSetting>& r) {
    r.field("useDistance", &DistanceSetting::useDistance);
    r.field("MinDistance", &DistanceSetting::MinDistance);
    r.field("MaxDistance", &DistanceSetting::MaxDistance);
    r.field("pos", &DistanceSetting::pos);
}

void UsingFade::describe(Record<UsingFade>& r) {
    r.field("fadeInDuracion", &UsingFade::fadeInDuracion);
}

void Parametros::describe(Record<Parametros>& r) {
    r.field("nameId", &Parametros::nameId);
    r.field("duracion", &Parametros::duracion);
    r.field("RotationCurve", &Parametros::RotationCurve);
    r.field("TranslateCurve", &Parametros::TranslateCurve);
    r.field("UsingDistance", &Parametros::UsingDistance);
    r.field("usingFade", &Parametros::usingFade);
    r.field("idCameraShake", &Parametros::idCameraShake);
    r.field("shakeMode", &Parametros::shakeMode);
}

// The result points at this preset's own curves and distance settings, so it is good only while
// the preset stays where it is.
ShakeParams Parametros::GetParametros() {
    return {&RotationCurve, &TranslateCurve, &UsingDistance, duracion, usingFade.fadeInDuracion, shakeMode};
}

// --- ShakeSetting ----------------------------------------------------------------------------

void ShakeSetting::describe(Schema<ShakeSetting>& s) {
    s.field("shakeMod", &ShakeSetting::shakeMod);
    s.action("SendEvent", &ShakeSetting::SendEvent);
}

void ShakeSetting::onStart() {
    // The map holds indices into shakeMod, so the list must not be reordered after start. With
    // duplicate names emplace keeps the first, and a preset without a name cannot be fired.
    for (size_t i = 0; i < shakeMod.size(); ++i)
        if (!shakeMod[i].nameId.empty()) diccionario.emplace(shakeMod[i].nameId, i);
}

void ShakeSetting::SendEvent(const std::string& name) {
    auto it = diccionario.find(name);
    if (it == diccionario.end()) return;
    Parametros& preset = shakeMod[it->second];
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->shake.raise(preset.GetParametros(), preset.idCameraShake);
}

int ShakeSetting::GetIdByName(const std::string& name) const {
    auto it = diccionario.find(name);
    return it == diccionario.end() ? -1 : shakeMod[it->second].idCameraShake;
}

// --- ShakeCamera -----------------------------------------------------------------------------

void ShakeCamera::describe(Schema<ShakeCamera>& s) {
    s.field("typeShake", &ShakeCamera::typeShake);
    s.field("objToShake", &ShakeCamera::objToShake);
    s.field("fadeCurve", &ShakeCamera::fadeCurve);
    s.field("id", &ShakeCamera::id);
}

Transform& ShakeCamera::target() const {
    return objToShake ? objToShake->transform() : transform();
}

void ShakeCamera::onCreate() {
    // pose multiplies by fade, so a one-shot starts at full strength while a continuous shake
    // starts at 0 and is raised by FadingShake.
    fade = typeShake == TypeShake::OneShot ? 1.0f : 0.0f;
    // The three keys are placeholders: distanceFactor moves keys 0 to 2 by index, so they must
    // exist. The two-key minimum for fadeCurve below serves the fading routines in the same way.
    distanceCurve = Curve({{0, 0}, {0.5f, 0}, {1, 0}});
    if (fadeCurve.length() < 2) fadeCurve = Curve::linear(0, 0, 1, 1);
    originalPos = target().localPosition();
    originalRot = target().localEulerAngles();
}

void ShakeCamera::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->shake.subscribe(this, &ShakeCamera::Shake);
        hub->endShake.subscribe(this, &ShakeCamera::EndShake);
    }
}

void ShakeCamera::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->shake.unsubscribe(this, &ShakeCamera::Shake);
        hub->endShake.unsubscribe(this, &ShakeCamera::EndShake);
    }
}

bool ShakeCamera::atRest() const {
    Vec3 angles = target().localEulerAngles();
    for (int i = 0; i < 3; ++i)
        angles[i] = Metodos::FixAngle(angles[i], originalRot[i]);
    // The limits are on squared lengths, so 1e-10 allows a difference of about 1e-5 in position or
    // angle.
    return glm::length2(target().localPosition() - originalPos) <= 1e-10f &&
           glm::length2(angles - originalRot) <= 1e-10f;
}

void ShakeCamera::stopShakes() {
    for (const char* name : kShakeRoutines)
        stopRoutine(name);
    isShaking = false;
    endShake = false;
}

void ShakeCamera::Shake(const ShakeParams& p, int shakerId) {
    if (shakerId != id) return;
    // Only ShakeContinue sets isShaking, so a running one-shot never turns a NotImportant preset
    // away.
    if (isShaking && p.shakeMode == ShakeMode::NotImportant) return;
    if (p.distance && p.distance->pos && p.distance->useDistance) {
        useDistance = true;
        minDistance = p.distance->MinDistance;
        maxDistance = p.distance->MaxDistance;
        targetPos = p.distance->pos;
    } else {
        useDistance = false;
    }
    bool noRotation = !p.rotation || p.rotation->empty();
    bool noTranslation = !p.translation || p.translation->empty();
    if (noRotation && noTranslation) return;

    stopShakes();
    diccionario.clear();
    if (p.rotation)
        for (RotationShake& r : *p.rotation) {
            // Read the maximum once per curve: a second call could flip the sign again, and the
            // fitted curve would no longer match it. A later curve for the same axis replaces the
            // earlier one.
            float max = r.GetMaxAngle();
            diccionario[static_cast<int>(r.typeCurve)] = {max, fitted(r.curve, r.typeCurve, max)};
        }
    if (p.translation)
        for (TranslationShake& tr : *p.translation) {
            float max = tr.GetMaxTranslation();
            diccionario[static_cast<int>(tr.typeCurve)] = {max, fitted(tr.curve, tr.typeCurve, max)};
        }

    // A one-shot may start from any pose because its curves were fitted to it. A continuous shake
    // away from rest first eases back for 0.15 seconds, and ResetPosRot then calls apply with the
    // duration saved here.
    if (typeShake == TypeShake::OneShot || atRest()) {
        apply(p.duracion, p.fadeInDuracion);
    } else {
        pendingDuration = p.duracion;
        startRoutine("ResetPosRot", ResetPosRot(0.15f, true));
    }
}

void ShakeCamera::EndShake(const ShakeParams& p, int shakerId) {
    // One-shots never set isShaking, so they ignore this and run to their end. A repeated request
    // during a fade-out is dropped too.
    if (shakerId != id || !isShaking || endShake) return;
    startRoutine("FadingOutShake", FadingOutShake(p.duracion > 0 ? p.duracion : 0.3f));
}

// Makes the curve start at the current pose and end at zero. The first key is stored as a fraction
// of max, because pose multiplies by max again: at local x 0.2 with max 0.4 it becomes 0.5, which
// at full strength gives back 0.2. Curves with fewer than two keys are returned unchanged, as
// there are no separate ends to move.
Curve ShakeCamera::fitted(const Curve& curve, TypeCurve type, float max) const {
    if (curve.length() < 2) return curve;
    int axis = static_cast<int>(type);
    float current = axis < 3 ? Metodos::FixAngle(target().localEulerAngles()[axis], max)
                             : target().localPosition()[axis - 3];
    Curve out = curve;
    Keyframe first = out.keys().front();
    first.time = 0;
    first.value = max != 0 ? current / max : 0; // a zero maximum drives nothing
    out.moveKey(0, first);
    Keyframe last = out.keys().back();
    last.value = 0;
    out.moveKey(out.length() - 1, last);
    return out;
}

// Full strength up to minDistance, falling to 0 at maxDistance. It is measured from this
// component's own object, not the shaken one, and again for each pose, so movement during a shake
// counts. If the reference point is gone, the shake has no strength.
float ShakeCamera::distanceFactor() {
    if (!useDistance) return 1;
    if (!targetPos) return 0;
    distanceCurve.moveKey(0, {0, 1, 0, 0});
    distanceCurve.moveKey(1, {minDistance, 1, 0, 0});
    distanceCurve.moveKey(2, {maxDistance, 0, 0, 0});
    float d = glm::length(transform().position() - targetPos->transform().position());
    if (d >= maxDistance) return 0;
    return distanceCurve.evaluate(d);
}

// Driven axes are set to the curve's value, not added to the start pose; the others keep the pose
// captured when the routine began.
void ShakeCamera::pose(float t) {
    Vec3 position = startPos;
    Vec3 angles = startRot;
    float strength = distanceFactor() * fade;
    for (auto& [axis, driven] : diccionario) {
        float v = strength * driven.curve.evaluate(t) * driven.max;
        if (axis < 3)
            angles[axis] = v;
        else
            position[axis - 3] = v;
    }
    target().setLocalPosition(position);
    target().setLocalEulerAngles(angles);
}

void ShakeCamera::apply(float duration, float fadeIn) {
    if (typeShake == TypeShake::OneShot) {
        fade = 1;
        stopRoutine("ShakeOneShot");
        startRoutine("ShakeOneShot", ShakeOneShot(duration));
        return;
    }
    endShake = false;
    stopRoutine("ShakeContinue");
    stopRoutine("FadingShake");
    // The two routines run side by side: ShakeContinue writes the pose, and FadingShake changes
    // the fade that pose reads.
    startRoutine("ShakeContinue", ShakeContinue(duration));
    startRoutine("FadingShake", FadingShake(fadeIn));
}

Routine ShakeCamera::ShakeOneShot(float duration) {
    startPos = target().localPosition();
    startRot = target().localEulerAngles();
    co_await tweenSteps(duration, [this](float t) { pose(t); });
    diccionario.clear();
    FixPosRot(0.3f);
}

Routine ShakeCamera::ShakeContinue(float duration) {
    isShaking = true;
    startPos = target().localPosition();
    startRot = target().localEulerAngles();
    while (true) {
        co_await tweenSteps(duration, [this](float t) { pose(t); });
        // The fitted first key only served the entry from the old pose. From the second pass on it
        // is 0, matching the last key, so the loop joins without a jump.
        for (auto& [axis, driven] : diccionario)
            if (driven.curve.length() > 0) {
                Keyframe first = driven.curve.keys().front();
                first.time = 0;
                first.value = 0;
                driven.curve.moveKey(0, first);
            }
        if (!(duration > 0)) co_await nextFrame(); // a zero duration still takes a frame a loop
    }
}

Routine ShakeCamera::FadingShake(float duration) {
    stopRoutine("FadingOutShake");
    // Starting from the present fade avoids a jump when a shake begins during a fade-out. Both
    // fading routines rewrite these keys, so each stops the other first.
    fadeCurve.moveKey(0, {0, fade, 0, 0});
    fadeCurve.moveKey(1, {1, 1, 0, 0});
    co_await tweenSteps(duration, [this](float t) { fade = fadeCurve.evaluate(t); });
    fade = fadeCurve.evaluate(1);
}

Routine ShakeCamera::FadingOutShake(float duration) {
    stopRoutine("FadingShake");
    endShake = true;
    fadeCurve.moveKey(0, {0, fade, 0, 0});
    fadeCurve.moveKey(1, {1, 0, 0, 0});
    co_await tweenSteps(duration, [this](float t) { fade = fadeCurve.evaluate(t); });
    fade = 0;
    // ShakeContinue loops without an end of its own; the stopShakes inside FixPosRot is what
    // finishes it here.
    FixPosRot(0.2f);
}

void ShakeCamera::FixPosRot(float duration) {
    stopShakes();
    startRoutine("ResetPosRot", ResetPosRot(duration, false));
}

Routine ShakeCamera::ResetPosRot(float duration, bool thenShake) {
    Vec3 fromPos = target().localPosition();
    Vec3 fromRot = target().localEulerAngles();
    for (int i = 0; i < 3; ++i)
        fromRot[i] = Metodos::FixAngle(fromRot[i], originalRot[i]);
    co_await tweenSteps(duration, [this, fromPos, fromRot](float k) {
        target().setLocalPosition(fromPos + (originalPos - fromPos) * k);
        target().setLocalEulerAngles(fromRot + (originalRot - fromRot) * k);
    });
    // Landing exactly on the rest pose lets atRest succeed, so the next continuous shake can start
    // without another reset.
    target().setLocalPosition(originalPos);
    target().setLocalEulerAngles(originalRot);
    if (thenShake) apply(pendingDuration, 0.5f);
}

} // namespace qf
