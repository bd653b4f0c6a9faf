#pragma once
// Camera shakes: named presets of curves (ShakeSetting) fired through the hub and played by the
// shaker with the preset's target id (ShakeCamera).

#include "engine/base/curve.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <map>
#include <string>
#include <vector>

namespace qf {

/// The pose component a curve drives.
enum class TypeCurve {
    RotationX = 0,
    RotationY = 1,
    RotationZ = 2,
    PositionX = 3,
    PositionY = 4,
    PositionZ = 5
};
/// Whether a preset replaces a continuous shake that is running.
enum class ShakeMode { Important = 0, NotImportant = 1 };
enum class TypeShake { Continue = 0, OneShot = 1 };

template <>
struct EnumNames<TypeCurve> {
    static constexpr std::pair<std::string_view, TypeCurve> values[] = {
        {"RotationX", TypeCurve::RotationX}, {"RotationY", TypeCurve::RotationY},
        {"RotationZ", TypeCurve::RotationZ}, {"PositionX", TypeCurve::PositionX},
        {"PositionY", TypeCurve::PositionY}, {"PositionZ", TypeCurve::PositionZ}};
};
template <>
struct EnumNames<ShakeMode> {
    static constexpr std::pair<std::string_view, ShakeMode> values[] = {
        {"Important", ShakeMode::Important}, {"NotImportant", ShakeMode::NotImportant}};
};
template <>
struct EnumNames<TypeShake> {
    static constexpr std::pair<std::string_view, TypeShake> values[] = {{"Continue", TypeShake::Continue},
                                                                        {"OneShot", TypeShake::OneShot}};
};

struct RotationShake {
    static void describe(Record<RotationShake>& r);
    TypeCurve typeCurve = TypeCurve::RotationX;
    Curve curve;
    float MaxAngle = 0;
    bool RandomizeSing = false;
    /// The maximum; with RandomizeSing its stored sign is first flipped at random.
    float GetMaxAngle();
};

struct TranslationShake {
    static void describe(Record<TranslationShake>& r);
    TypeCurve typeCurve = TypeCurve::PositionX;
    Curve curve;
    float MaxTranslation = 0;
    bool RandomizeSing = false;
    float GetMaxTranslation();
};

/// Shakes weaker with the distance from a point.
struct DistanceSetting {
    static void describe(Record<DistanceSetting>& r);
    bool useDistance = false;
    float MinDistance = 0;
    float MaxDistance = 0;
    Ref<Object> pos;
};

struct UsingFade {
    static void describe(Record<UsingFade>& r);
    float fadeInDuracion = 0.5f;
};

/// What a `shake` raise carries: one preset's curves and timing.
struct ShakeParams {
    std::vector<RotationShake>* rotation = nullptr;
    std::vector<TranslationShake>* translation = nullptr;
    const DistanceSetting* distance = nullptr;
    float duracion = 0;
    float fadeInDuracion = 0.5f;
    ShakeMode shakeMode = ShakeMode::Important;
};

/// One shake preset.
struct Parametros {
    static void describe(Record<Parametros>& r);
    std::string nameId;
    float duracion = 0;
    std::vector<RotationShake> RotationCurve;
    std::vector<TranslationShake> TranslateCurve;
    DistanceSetting UsingDistance;
    UsingFade usingFade;
    int idCameraShake = 0;
    ShakeMode shakeMode = ShakeMode::Important;
    ShakeParams GetParametros();
};

/// The shake presets of a weapon or of the player, fired by name.
class ShakeSetting : public Component {
public:
    static void describe(Schema<ShakeSetting>& s);
    std::vector<Parametros> shakeMod;
    /// Raises the hub's `shake` with the preset; an unknown name does nothing.
    void SendEvent(const std::string& name);
    int GetIdByName(const std::string& name) const;

protected:
    void onStart() override;

private:
    std::map<std::string, size_t, std::less<>> diccionario;
};

/// Plays the shakes meant for its id on an object's local pose, then eases it back to rest.
class ShakeCamera : public Component {
public:
    static void describe(Schema<ShakeCamera>& s);
    TypeShake typeShake = TypeShake::OneShot;
    Ref<Object> objToShake; // its own object when none
    Curve fadeCurve = Curve::linear(0, 0, 1, 1);
    int id = 0;

    void Shake(const ShakeParams& paramatros, int id);
    void EndShake(const ShakeParams& param, int id);
    /// Stops every shake and eases the object to rest over `duration`.
    void FixPosRot(float duration);

    bool shaking() const { return isShaking; }
    float currentFade() const { return fade; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Driven {
        float max = 0;
        Curve curve;
    };
    Transform& target() const;
    bool atRest() const;
    void stopShakes();
    void apply(float duration, float fadeIn);
    Curve fitted(const Curve& curve, TypeCurve type, float max) const;
    float distanceFactor();
    void pose(float t);
    Routine ShakeOneShot(float duration);
    Routine ShakeContinue(float duration);
    Routine FadingShake(float duration);
    Routine FadingOutShake(float duration);
    Routine ResetPosRot(float duration, bool thenShake);

    bool isShaking = false;
    bool endShake = false;
    bool useDistance = false;
    Curve distanceCurve;
    float fade = 1;
    float minDistance = 0;
    float maxDistance = 0;
    Ref<Object> targetPos;
    Vec3 originalPos{0};
    Vec3 originalRot{0};
    std::map<int, Driven> diccionario;
    float pendingDuration = 0;
    Vec3 startPos{0};
    Vec3 startRot{0};
};

} // namespace qf
