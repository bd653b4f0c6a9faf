#pragma once
// The controller on every player avatar: input to animation, ground and landing, the vault, turns
// in place, the pick ray, root motion, and the busy flags through which interactions hold the player.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class AnimatorComponent;
class NetworkView;
class motor;
class step;
class cam;
class inputMobile;
class Customize;

/// Which voice clips a character uses.
enum class Genero { Male = 0, Female = 1 };
template <>
struct EnumNames<Genero> {
    static constexpr std::pair<std::string_view, Genero> values[] = {{"Male", Genero::Male},
                                                                     {"Female", Genero::Female}};
};

/// One of the body's looks: id 1 the local player's own view of it, id 2 the body others see.
struct MeshBody {
    static void describe(Record<MeshBody>& r);
    std::string name;
    int id = 0;
    Ref<Object> cuerpo;
};

/// The avatar's controller (local avatar and remote copies alike).
class controlador : public Component {
public:
    static void describe(Schema<controlador>& s);

    Genero genero = Genero::Male;
    std::vector<MeshBody> mallas;
    Ref<Object> posFoot;
    LayerMask layerGround{1}, layerObstaculo{0}, layerPickUp{0};
    float distanciaAterrizar = 0.5f;
    Ref<Object> canvasName;
    std::vector<Ref<Object>> posCamara; // cinematic mount, stabilising pivot, normal mount

    Ref<AnimatorComponent> anim;
    Ref<motor> motor_;
    Ref<step> pasos;
    Ref<cam> camara;
    Ref<inputMobile> inputMobile_;
    Ref<NetworkView> pv;
    Ref<Customize> customize;

    // Busy and state flags, shared with every interaction.
    bool haciendo = false, haciendo1 = false, mascara = false, isWeapon = false, cargando = false;
    bool estaRotando = false, restaurarRotacion = false, conRotacion = false, forzarCaminar = false;
    bool forceGrounded = false, ventilacion = false, interactuar = false, obstaculo = false;
    bool preparado = false, caminar = false, isGrounded = false, falling = true;
    bool ThisPlayerHasFinish = false;
    bool transmitir = true, transmitirPos = true, transmitirRot = true, transmitirLocalPos = true;
    float fuerzaRootPosition = 1;
    float valorRotacion = 0;
    float fallStart = 0;
    Vec3 direccion{0, 0, 1};
    float tiempoPick = 0;
    int fingerIdPick = -1;
    bool isInit = false;

    std::string parametro = "RotarCaminar", correr = "correr", rotar = "rotar", agachado = "agachado",
                onGround = "onGround", saltar = "saltar", horizontal = "horizontal", vertical = "vertical",
                Reposo = "Reposo", ReposoAgachado = "ReposoAgachado", rotarLR = "rotarLR",
                aterrizar = "aterrizar";

    void Comenzar();
    void Reset();
    void SetAccionAnim(int idAnim, float time);
    /// The look of that id is shown and the others hidden; none when no look has the id.
    const MeshBody* SetMesh(int idMesh);
    void SetBodyWeapon(bool setBodyWeapon);
    void SaltarObstaculo(Object& obj);
    void SetPosCloneMultiplayer(Vec3 pos);
    void SetPosObstacle(Vec3 pos);
    /// Whether this device plays this avatar (offline: always).
    bool isLocal() const;
    /// The player is dead (death and revive say so).
    bool isDead() const;

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onAnimatorMove() override;

private:
    bool isRunning() const;
    Vec2 stick() const;
    Vec2 rawStick() const;
    bool inState(const std::string& name) const;
    void lookAhead();
    void pickRay();
    void setPickupButton(bool shown);
    Routine IAnimAccion(int code, float time);
    Routine ISoftLanding();
    Routine IRotar(bool derecha);
    Routine IVault(Ref<Object> target);
    float damp(const std::string& name, float target, float time);
    void weighArms();
    std::vector<Ref<Object>> bodyWeaponHidden_;
};

} // namespace qf
