/*
 * Plays lightning strikes, fades a lens flare, moves a light's range or intensity towards a target
 * and switches a lamp together with its lightmap set. The public calls mostly store settings and
 * start routines, which do the work over the following frames. In the lightning, EjecutarRayo
 * times the strikes and Relampago plays one, with ejecutar_ marking a strike in progress and
 * detenerRayo asking it to end. The fades and tweens run under fixed names, so a new request
 * replaces the one in progress.
 */
#include "game/world/lights.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/render/baked_light.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/tween.hpp"

#include <cmath>

namespace qf {

void rayo::describe(Schema<rayo>& s) {
    s.field("curvaRayo", &rayo::curvaRayo);
    s.field("curvaNube", &rayo::curvaNube);
    s.field("curvaParpadeo", &rayo::curvaParpadeo);
    s.field("curvaParpadeoLuz", &rayo::curvaParpadeoLuz);
    s.field("mallas", &rayo::mallas);
    s.field("sonido", &rayo::sonido);
    s.field("jugador", &rayo::jugador);
    s.field("camara", &rayo::camara);
    s.required("pos", &rayo::pos);
    s.field("tiempo", &rayo::tiempo);
    s.field("intervaloTiempo", &rayo::intervaloTiempo);
    s.field("minMaxDistance", &rayo::minMaxDistance);
    s.field("detener", &rayo::detener);
    s.field("ShowRayo", &rayo::ShowRayo);
    s.field("auto", &rayo::auto_);
    s.field("once", &rayo::once);
    s.action("Vol", &rayo::Vol);
    s.action("HandleEjecutarRayo", &rayo::HandleEjecutarRayo);
    s.action("HandleRelampago", &rayo::HandleRelampago);
    s.action("StopRayo", &rayo::StopRayo);
}

// Gives null for a child that does not exist, so an object with three children plays its strikes
// without the light at index 3.
Object* rayo::child(int index) const {
    return static_cast<int>(transform().childCount()) > index ? &transform().child(index).object() : nullptr;
}

void rayo::show(int index, bool shown) {
    if (Object* o = child(index)) o->setActive(shown);
}

void rayo::onCreate() {
    show(0, false);
    show(1, false);
    show(2, false);
    if (intervaloTiempo.x != 0 && intervaloTiempo.y != 0 && auto_) startRoutine(EjecutarRayo());
    if (AudioSource* a = object().get<AudioSource>()) volumen_ = a->volume;
}

void rayo::HandleEjecutarRayo() {
    stopRoutine("EjecutarRayo");
    startRoutine("EjecutarRayo", EjecutarRayo());
}

Routine rayo::EjecutarRayo() {
    while (!detener) {
        // detener is read only between rounds, so setting it during this wait does not cancel the
        // strike due after it. With an interval of (4, 9) the wait is somewhere from 4 to 9 s.
        co_await seconds(device().random().range(intervaloTiempo.x, intervaloTiempo.y));
        if (!ejecutar_) startRoutine(Relampago(ShowRayo));
        if (once) break;
    }
}

void rayo::HandleRelampago(bool conRayo) {
    detenerRayo = true;
    startRoutine(Relampago(conRayo));
}

// Applies to one strike: Relampago clears handlePos_ when it finishes. Passing null goes back to
// random placement.
void rayo::HandlePos(Object* obj) {
    posRayo_ = Ref<Object>(obj);
    handlePos_ = obj != nullptr;
}

namespace {
Renderer* rendererOf(Object* o) {
    return o ? o->get<Renderer>() : nullptr;
}
} // namespace

Routine rayo::Relampago(bool conRayo) {
    ejecutar_ = true;
    ++strikes_;
    // Gives a strike already in its loop a frame to see detenerRayo and finish, before the flag is
    // cleared for this one.
    co_await nextFrame();
    Random& random = device().random();
    detenerRayo = false;
    AudioSource* audio = object().get<AudioSource>();
    // Vol only stores its value; it reaches the audio source here, at the next strike.
    if (audio) audio->volume = volumen_;
    float t = 0, progress = 0;
    // Progress per second, so the strike lasts about 1 / speed: 2 gives half a second, the default
    // tiempo of (1, 1) a full one.
    const float speed = random.range(tiempo.x, tiempo.y);
    show(0, true);
    if (conRayo) show(1, true);
    show(3, true);

    if (Object* place = posRayo_.get(); handlePos_ && place) {
        transform().setPosition(place->transform().position());
    } else if (Object* centre = pos.get()) {
        const Vec3 c = centre->transform().position();
        Object* player = jugador.get();
        if (!player)
            if (ManageGame* mg = ManageGame::mg()) player = mg->jugador.get();
        const float ground = player ? player->transform().position().y : c.y;
        // With the centre at (100, 0, 50), the player at height 3 and minMaxDistance (20, 40), x
        // falls in 85 to 115, y in 17 to 21 and z in 30 to 90.
        transform().setPosition({random.range(c.x - 15, c.x + 15), ground + random.range(14.0f, 18.0f),
                                 random.range(c.z - minMaxDistance.x, c.z + minMaxDistance.y)});
    }

    Object* cloud = child(0);
    Object* bolt = child(1);
    Object* pivot = child(2);
    // Aims after the move above, since the pivot travels with this object. Bolt and cloud borrow
    // its angles instead of facing the camera themselves, which lets the bolt add a random roll
    // and keeps the cloud upright.
    if (pivot)
        if (Object* eye = camara.get()) pivot->transform().lookAt(eye->transform().position());
    const Vec3 aim = pivot ? pivot->transform().localEulerAngles() : Vec3(0);
    if (conRayo && bolt) {
        bolt->transform().setLocalEulerAngles({aim.x, aim.y, static_cast<float>(random.range(-40, 40))});
        if (!mallas.empty())
            if (MeshRenderer* shape =
                    mallas[static_cast<size_t>(random.range(0, static_cast<int>(mallas.size())))].get())
                if (MeshRenderer* r = bolt->get<MeshRenderer>()) r->setMesh(shape->mesh);
    }
    if (cloud) cloud->transform().setLocalEulerAngles({0, aim.y + 180, 0});
    if (Renderer* r = rendererOf(cloud)) {
        r->material().setFloat("_Evolution", 0);
        r->material().setFloat("_Angle", static_cast<float>(random.range(0, 360)));
        r->material().setFloat("_Multi", random.range(0.5f, 1.2f));
    }
    if (Renderer* r = rendererOf(bolt)) {
        r->material().setFloat("_Evolution", 0);
        r->material().setFloat("_Multi", random.range(0.5f, 1.1f));
    }
    if (audio && !sonido.empty()) {
        if (audio->isPlaying()) audio->stop();
        // The index relies on the integer range leaving out its upper bound.
        audio->clip = sonido[static_cast<size_t>(random.range(0, static_cast<int>(sonido.size())))];
        audio->play();
    }

    Object* lightObject = child(3);
    while (progress < 1 && !detenerRayo) {
        // Set from t before t advances, so the curves are sampled at 0 first and, unless the
        // strike is cut short, at exactly 1 last. At speed 2 and 0.25 s frames the passes see 0,
        // 0.5 and 1.
        progress = clamp01(t);
        t += speed * device().time().deltaTime;
        if (conRayo)
            if (Renderer* r = rendererOf(child(1))) {
                r->material().setFloat("_Evolution", curvaRayo.evaluate(progress));
                r->material().setFloat("_Multi", curvaParpadeo.evaluate(progress * 1.5f));
            }
        if (Renderer* r = rendererOf(child(0))) {
            r->material().setFloat("_Evolution", curvaNube.evaluate(progress));
            // A new factor every frame makes the cloud flicker unevenly: at progress 0.5 the curve
            // is read anywhere from 1.5 to 1.8.
            r->material().setFloat("_Multi", curvaParpadeo.evaluate(progress * random.range(3.0f, 3.6f)));
        }
        if (Light* l = lightObject ? lightObject->get<Light>() : nullptr)
            l->intensity = curvaParpadeoLuz.evaluate(progress);
        co_await nextFrame();
    }

    handlePos_ = false;
    show(0, false);
    show(1, false);
    show(3, false);
    if (Light* l = lightObject ? lightObject->get<Light>() : nullptr) l->intensity = 0;
    ejecutar_ = false;
}

// Restarting Stop under one name means that of two calls in the same frame the later nuevoRayo
// decides.
void rayo::StopRayo(bool nuevoRayo) {
    stopRoutine("Stop");
    startRoutine("Stop", Stop(nuevoRayo));
}

Routine rayo::Stop(bool nuevoRayo) {
    co_await nextFrame();
    stopRoutine("EjecutarRayo");
    stopRoutine("Relampago");
    show(0, false);
    show(1, false);
    show(3, false);
    if (Object* o = child(3))
        if (Light* l = o->get<Light>()) l->intensity = 0;
    if (nuevoRayo) startRoutine(Relampago(true));
}

void flare::describe(Schema<flare>& s) {
    s.field("Flare", &flare::Flare);
    s.action("Aparecer", &flare::Aparecer);
    s.action("Desaparecer", &flare::Desaparecer);
}

void flare::onCreate() {
    if (!Flare) Flare = Ref<LensFlare>(object().get<LensFlare>());
    if (LensFlare* f = Flare.get()) {
        // The brightness set in the scene becomes the target of Sumar; the flare itself starts
        // dark.
        amount = f->brightness;
        f->brightness = 0;
    }
}

// Both fades are stopped first because they write the same brightness and would pull against each
// other. The new one starts from the current value, so turning round halfway does not jump.
void flare::Aparecer(float vel) {
    stopRoutine("Restar");
    stopRoutine("Sumar");
    startRoutine("Sumar", Sumar(vel));
}

void flare::Desaparecer(float vel) {
    stopRoutine("Restar");
    stopRoutine("Sumar");
    startRoutine("Restar", Restar(vel));
}

// vel is brightness per second and must be above 0 for the loop to reach its target: from dark to
// an amount of 2 at vel 4 takes half a second. The last step may overshoot, hence the exact value
// set afterwards.
Routine flare::Sumar(float vel) {
    while (Flare && Flare->brightness < amount) {
        Flare->brightness += vel * device().time().deltaTime;
        co_await nextFrame();
    }
    if (LensFlare* f = Flare.get()) f->brightness = amount;
}

Routine flare::Restar(float vel) {
    while (Flare && Flare->brightness > 0) {
        Flare->brightness -= vel * device().time().deltaTime;
        co_await nextFrame();
    }
    if (LensFlare* f = Flare.get()) f->brightness = 0;
}

void lightControl::describe(Schema<lightControl>& s) {
    s.required("luz", &lightControl::luz);
    s.action("StartToReachRange", &lightControl::StartToReachRange);
    s.action("TimeToReachRange", &lightControl::TimeToReachRange);
    s.action("SetOriginalRange", &lightControl::SetOriginalRange);
    s.action("StartToReachIntensity", &lightControl::StartToReachIntensity);
    s.action("TimeToReachIntensity", &lightControl::TimeToReachIntensity);
    s.action("SetOriginalIntensity", &lightControl::SetOriginalIntensity);
}

void lightControl::onStart() {
    if (Light* l = luz.get()) {
        originalRange = l->range;
        originalIntensity = l->intensity;
    }
}

void lightControl::restart(bool range) {
    const char* name = range ? "SetRange" : "SetIntensity";
    stopRoutine(name);
    Light* l = luz.get();
    if (!l) return;
    BaseReachAmount& reach = range ? LightRange : LightIntensity;
    Ref<Light> target = luz;
    // Starting from the current value lets a tween that replaces another carry on without a jump.
    // Range and intensity have different routine names, so they can run side by side.
    const float from = range ? l->range : l->intensity;
    const float to = reach.amountToReach;
    // The values go in as parameters, which the coroutine copies into its own frame. Captures
    // would live in the lambda object, which is gone once restart returns.
    auto routine = [](Ref<Light> light, bool isRange, float a, float b, float time) -> Routine {
        co_await tween(a, b, time, [light, isRange](float v) {
            if (Light* k = light.get()) (isRange ? k->range : k->intensity) = v;
        });
        if (Light* k = light.get()) (isRange ? k->range : k->intensity) = b;
    };
    startRoutine(name, routine(target, range, from, to, reach.timeToReach));
}

void lightControl::SetRangeLight(float amount, float time) {
    LightRange.amountToReach = amount;
    LightRange.timeToReach = time;
    restart(true);
}

// Uses the time stored last, by TimeToReachRange or SetRangeLight: after TimeToReachRange(2), a
// call with 10 takes a light from 4 to 10 over 2.
void lightControl::StartToReachRange(float amount) {
    LightRange.amountToReach = amount;
    restart(true);
}

void lightControl::SetOriginalRange(float time) {
    SetRangeLight(originalRange, time);
}

void lightControl::SetIntensityLight(float amount, float time) {
    LightIntensity.amountToReach = amount;
    LightIntensity.timeToReach = time;
    restart(false);
}

void lightControl::StartToReachIntensity(float amount) {
    LightIntensity.amountToReach = amount;
    restart(false);
}

void lightControl::SetOriginalIntensity(float time) {
    SetIntensityLight(originalIntensity, time);
}

void lightSwitch::describe(Schema<lightSwitch>& s) {
    s.field("lightmaps", &lightSwitch::lightmaps);
    s.field("luz", &lightSwitch::luz);
    s.field("matChange", &lightSwitch::matChange);
    s.field("matEmission", &lightSwitch::matEmission);
    s.action("LightOff", &lightSwitch::LightOff);
    s.action("LightOn", &lightSwitch::LightOn);
    s.action("ApagarLuz", &lightSwitch::ApagarLuz);
}

// index picks the active object, the lightmap set and the material entry alike, so all of these
// must keep lit at 0 and unlit at 1. Missing entries are skipped.
void lightSwitch::setLamp(int index) {
    auto at = [&](size_t i) { return luz.size() > i ? luz[i].get() : nullptr; };
    if (Object* lit = at(0)) lit->setActive(index == 0);
    if (Object* unlit = at(1)) unlit->setActive(index == 1);
    if (LightmapSettings* maps = lightmaps.get()) maps->useSet(index);
    if (Object* lamp = at(2))
        if (Renderer* r = lamp->get<Renderer>()) {
            const size_t i = static_cast<size_t>(index);
            if (matChange.size() > i) r->material().color = matChange[i];
            if (matEmission.size() > i) r->material().emission = matEmission[i];
        }
}

void lightSwitch::LightOff() {
    setLamp(1);
}

void lightSwitch::LightOn() {
    setLamp(0);
}

void lightSwitch::ApagarLuz() {
    stopRoutine("Apagar");
    startRoutine("Apagar", Apagar());
}

// Five switches with four waits of 0.2 s between them. LightOn does not stop this routine, so a
// lamp lit meanwhile still ends dark.
Routine lightSwitch::Apagar() {
    LightOff();
    co_await seconds(0.2f);
    LightOn();
    co_await seconds(0.2f);
    LightOff();
    co_await seconds(0.2f);
    LightOn();
    co_await seconds(0.2f);
    LightOff();
}

} // namespace qf
