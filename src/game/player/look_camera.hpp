#pragma once
// The first-person look camera: drags on the right of the screen turn the view's pitch and the
// avatar's heading; scripted sequences couple it to angles, lock it, mount it on the head, move
// its offset and use a second camera.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/rect.hpp"

namespace qf {

class controlador;
class AnimatorComponent;
class WeaponManage;

/// The look camera on the scene's main camera.
class cam : public Component {
public:
    static void describe(Schema<cam>& s);

    float modifierSensibilityX = 1, modifierSensibilityY = 1;
    Ref<Object> camara, secondCam, moveCam, weaponSocket;
    /// Pitch bounds of free look; x is the signed lower bound (negative looks up).
    Vec2 limitUpDown{-80, 80};
    Vec2 limitUpDownSecondCam{0}, limitSideSecondCam{0};
    int toqueId = -2;
    bool presionado = false;
    Vec2 primerToque{0}, segundoToque{0};
    float AmountBeforeMove = 0;
    Rect touchArea;
    float x = 0, y = 0, smoothX = 0, smoothY = 0, turnVelocityX = 0, turnVelocityY = 0;
    float sensibilidadNormal = 0, sensibilidadWeapon = 0, sensibilidad = 0;
    Vec3 angle{0}, angleSecondCam{0};
    float rotarCuerpo = 0, valorRotacionSec = 0;
    Vec2 lookTo{0};
    Vec3 lockView{0};
    bool acoplarAngulo = false;
    float t = 0, timeResetAngle = 1;
    bool bloqueado = false, estabilizar = false;
    float speedEstabilizar = 1;
    bool useSecondCam = false, isOnTrain = false, freeCam = false, forzarIdleAnim = false;
    Ref<AnimatorComponent> anim;
    Ref<controlador> control;
    bool isInit = false;

    void Comenzar();
    void CatchUpdates();
    bool IsAim() const;
    void SendAngle(float angleX);
    void SendAngles(float angleX, float angleY);
    void FixAngleSide();
    void SpeedAngleReset(float amount);
    void AcoplarAnguloXY(Vec3 anglesLink);
    void Reset();
    void EnterCinematica(float pointAngleY, float speed);
    void ExitCinematica(float duracion, float anguloPlus, float specificAngle);
    void ResetSecondCam(float duracion, bool useSecond, Vec2 limitUpDown, Vec2 side);
    void ChangePosCam(Vec3 position, float duracion);
    void CatchIsOnTrain(bool onTrain);

protected:
    void onEnable() override;
    void onDisable() override;
    void afterFrame() override;

private:
    Transform* mount(size_t index) const;
    bool lookAllowed() const;
    void readInput();
    void takeDrag(Vec2 delta, float scale);
    void mainView();
    void secondView();
    void coupling();
    void headBob();
    void cinematic();
    Routine IExitCinematica(float duracion, float anguloPlus, float specificAngle);
    Routine IResetSecondCam(float duracion, bool useSecond);
    Routine IChangePosCam(Vec3 position, float duracion);
    /// The local avatar's weapon manager, found when first asked whether it aims.
    mutable Ref<WeaponManage> weaponManage_;
};

} // namespace qf
