#pragma once
// The wall keypad that opens a goal when its code is typed, its buttons, and the note that
// shows the code.

#include "engine/base/curve.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/camera_shake.hpp"
#include "game/world/shared_interactable.hpp"

namespace qf {

class NotesManage;
class Text;

/// A keypad: the code is drawn once per match, a player steps up and taps its buttons on the
/// screen, and the right code completes a sub-mission on every device.
class PanelNumber : public SharedInteractable {
public:
    static void describe(Schema<PanelNumber>& s);

    /// Message kinds: element 0 of the data.
    static constexpr int kExit = 0, kEnter = 1, kCode = 2;
    static constexpr const char* kUnlocked = "<color=#008000ff>system.unlocked</color>";
    static constexpr const char* kError = "<color=#ff0000ff>system.error</color>";

    Ref<Text> pantalla;
    Ref<Text> CluePassword;
    bool Energy = false;
    std::string password;
    std::string tapPassword;
    int AmountDigitPassword = 8;
    float fuerzaAnim = 1;
    bool isInit = false;
    Ref<Object> icon;
    std::vector<Ref<Object>> buttons;
    std::vector<std::string> NoEnergy;
    LayerMask layerButton = LayerMask::everything();
    std::string tagButton = "button";
    bool writing = false;
    Ref<Object> location;
    std::string MisionID, SubMisionID;
    bool errorPassword = false;
    bool correctPassword = false;
    bool isExit = false;
    bool Apply = false;
    bool completeMision = false;
    Ref<Eventos> MisionComplete, EnterPanel, ExitNoMisionComplete, ExitMisionComplete, ErrorEnter,
        SuccesClone;
    float tiempoPick = 0;
    int fingerIdPick = -1;

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PosicionarJugadorRpc(const std::string& owner) override;
    void PosicionarJugadorRpcClone(const std::string& owner) override;
    void PlayerLeft(const std::string& playerName) override;

    void GeneratePassword();
    void SetEnergy(bool energy) { Energy = energy; }
    void WriteDigit(const std::string& digit);
    void DeleteDigit();
    void CheckPassword();
    void ExitPanel(bool CorrectPassword);
    void IsWriting(bool isWriting);
    void ScreenUI(const std::string& msm);
    void KillPlayer() { ExitPanel(false); }
    void Reset();

protected:
    void onFrame() override;
    void onDestroy() override;

private:
    Routine IEnterPanel();
    Routine IPanelIdle();
    Routine IExitPanel(bool right);
    Routine IEnterPanelClone();
    Routine IExitPanelClone();
    void lateEnter();
    void lateExit(bool isClone);
    void resultCheck(bool right, bool isClone);
    void rightCode();
    void listenForCatch(bool on);
    void pressAt(Vec2 screen, float length);
    void setIcon(bool shown);
    bool listening_ = false;
};

/// One keypad button: a press plays its small travel and runs what the button does.
class AnimButton : public Component {
public:
    static void describe(Schema<AnimButton>& s);

    TypeCurve position = TypeCurve::PositionZ;
    Curve curva;
    float timeToEvaluateCurve = 0.15f;
    Ref<Object> boton;
    Vec3 originalPos{0};
    Quat originalRot{kIdentity};
    float multiplierCurve = 1;
    ActionList evento;

    void Interactuar();
    void PlayProceduralAnim();

protected:
    void onStart() override;

private:
    Routine IProceduralAnim();
    void toStart();
};

/// A note that reads out the keypad's code when picked up.
class Password : public Component {
public:
    static void describe(Schema<Password>& s);
    Ref<PanelNumber> panel;
    Ref<NotesManage> notas;
    Ref<Eventos> pickup;
    void Interactuar();
};

} // namespace qf
