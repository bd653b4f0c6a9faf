#pragma once
// Death and revive of the local player: the kill locks the player and plays the kill on their own
// avatar; a life (or a rewarded video) brings them back at their revive point.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class Eventos;
class Image;
class RisingPoint;
class controlador;

/// What the kill, the revive and the blood overlay share between the game's component and its
/// plainer twin.
class DeathAndRevive : public Component {
public:
    static void describe(Schema<DeathAndRevive>& s);

    int life = 0;
    int rewardLife = 1;
    bool muerto = false;
    bool forceDamage = false; // set by interactions an attacking enemy may break into
    Ref<Image> blood;
    Vec4 OriginalColor{1, 0, 0, 0}, DeadColor{0.35f, 0, 0, 1};
    float timeToReach = 1;
    float fuerzaAnim = 1;
    std::vector<Ref<Object>> hideButton;
    Ref<Object> interfaz;
    Ref<Object> rootCanva;
    std::string contadorVidas; // template of the lives counter
    Ref<Object> rewardAd;      // the rewarded-video requester
    std::string idReward = "revive";
    std::string PackPointId = "rising";

    Ref<controlador> control;
    Ref<RisingPoint> point;

    /// The entry of the kill sequences: the avatar's kill code and the kill's length in seconds.
    void KillPlayer(int idAnim, float timeToWait);
    virtual void CheckRevive();
    void PlayVideo();
    virtual void Resucitar() = 0;
    void Botones(bool mostrar);
    void PanelAdsStatus(bool shown);
    void Resetear();
    virtual void CatchReward(const std::string& id) = 0;
    /// The overlay's alpha to `alpha` over `timeToReach`.
    void ReachDamage(float alpha);
    void DamageDeadColor(float seconds);
    void TimeReachAlpha(float seconds) { timeToReach = seconds; }

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

    /// What follows the first moment of the kill.
    virtual Routine afterKill(float timeToWait) = 0;
    Routine IKillPlayer(int idAnim, float timeToWait);
    /// Everything from the revive's start to its end but the cinematic in the middle.
    Routine IResucitar();
    virtual void announceRevive() = 0;
    virtual Routine reviveCinematic() = 0;
    Routine IReachAlphaDamage(float alpha, float duration);
    Routine IReachDeadColor(float duration);
    Object* showCounter(const std::string& templ);
    void lockControls();
    controlador* player();
};

/// Death and revive of the local player, reached as the scene manager's `ph`.
class playerHealth final : public DeathAndRevive {
public:
    static void describe(Schema<playerHealth>& s);
    Ref<Eventos> morir, resucitar, maleVoice, femaleVoice, resucitarReward;

    void Resucitar() override;
    void CatchReward(const std::string& id) override;

protected:
    Routine afterKill(float timeToWait) override;
    void announceRevive() override;
    Routine reviveCinematic() override;
};

/// A plainer death and revive, where the player died: nothing in the game uses it.
class deathPlayer final : public DeathAndRevive {
public:
    static void describe(Schema<deathPlayer>& s);
    std::string UIReviviendo; // template of the reviving notice

    void CheckRevive() override;
    void Resucitar() override;
    void CatchReward(const std::string& id) override;
    void ReachDamage(float alpha, float duration);

protected:
    Routine afterKill(float timeToWait) override;
    void announceRevive() override;
    Routine reviveCinematic() override;
};

} // namespace qf
