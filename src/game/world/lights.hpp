#pragma once
// A level's light effects, local to each device: lightning strikes, a lens flare that fades, a
// light whose range and intensity are tweened, and a lamp that switches the baked light.

#include "engine/audio/audio_clip.hpp"
#include "engine/base/curve.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/value_tweens.hpp"

#include <vector>

namespace qf {

class AudioSource;
class Light;
class LensFlare;
class LightmapSettings;
class MeshRenderer;
class Renderer;

/// Lightning: a flashing cloud, an optional bolt, a light and thunder, at random places around a
/// centre or at a given one, at random intervals or on request. Its children are, in order, the
/// cloud, the bolt, an aiming pivot and the light.
class rayo : public Component {
public:
    static void describe(Schema<rayo>& s);

    Curve curvaRayo, curvaNube, curvaParpadeo, curvaParpadeoLuz;
    std::vector<Ref<MeshRenderer>> mallas; // bolt shapes: the meshes of these renderers
    std::vector<ClipRef> sonido;
    Ref<Object> jugador, camara, pos;
    Vec2 tiempo{1, 1};
    Vec2 intervaloTiempo{0, 0};
    Vec2 minMaxDistance{0, 0};
    bool detener = false;
    bool detenerRayo = false;
    bool ShowRayo = true;
    bool auto_ = false;
    bool once = false;

    bool ejecutar() const { return ejecutar_; }
    /// Flashes started since creation, for the level's own checks.
    int strikes() const { return strikes_; }
    void Vol(float amount) { volumen_ = amount; }
    void HandleEjecutarRayo();
    void HandleRelampago(bool conRayo);
    void HandlePos(Object* obj);
    void StopRayo(bool nuevoRayo);

protected:
    void onCreate() override;

private:
    Routine EjecutarRayo();
    Routine Relampago(bool conRayo);
    Routine Stop(bool nuevoRayo);
    Object* child(int index) const;
    void show(int index, bool shown);
    bool ejecutar_ = false;
    float volumen_ = 1;
    bool handlePos_ = false;
    Ref<Object> posRayo_;
    int strikes_ = 0;
};

/// A lens flare that fades in and out.
class flare : public Component {
public:
    static void describe(Schema<flare>& s);
    Ref<LensFlare> Flare;
    float amount = 1;
    void Aparecer(float vel);
    void Desaparecer(float vel);

protected:
    void onCreate() override;

private:
    Routine Sumar(float vel);
    Routine Restar(float vel);
};

/// Tweens a light's range and intensity.
class lightControl : public Component {
public:
    static void describe(Schema<lightControl>& s);
    Ref<Light> luz;
    BaseReachAmount LightRange, LightIntensity;
    float originalRange = 0, originalIntensity = 0;

    void SetRangeLight(float amount, float time);
    void StartToReachRange(float amount);
    void TimeToReachRange(float time) { LightRange.timeToReach = time; }
    void SetOriginalRange(float time);
    void SetIntensityLight(float amount, float time);
    void StartToReachIntensity(float amount);
    void TimeToReachIntensity(float time) { LightIntensity.timeToReach = time; }
    void SetOriginalIntensity(float time);

protected:
    void onStart() override;

private:
    void restart(bool range);
};

/// A lamp that switches between lit and unlit, with the scene's baked light following it.
class lightSwitch : public Component {
public:
    static void describe(Schema<lightSwitch>& s);
    Ref<LightmapSettings> lightmaps;
    std::vector<Ref<Object>> luz;  // 0 lit, 1 unlit, 2 the lamp whose material changes
    std::vector<Vec4> matChange;   // the lamp's colour: 0 lit, 1 unlit
    std::vector<Vec3> matEmission; // and its glow: 0 lit, 1 unlit

    void LightOff();
    void LightOn();
    /// A flicker of 0.8 s that ends dark.
    void ApagarLuz();

private:
    Routine Apagar();
    void setLamp(int index);
};

} // namespace qf
