#pragma once
// A wall lever that needs power and switches something on or off.

#include "game/world/shared_interactable.hpp"

namespace qf {

/// A wall lever: one event list per position; by default it completes its sub-mission on its
/// first pull and stays taken.
class palanca : public SharedInteractable {
public:
    static void describe(Schema<palanca>& s);

    bool Energy = false;
    bool On = false;
    bool useOneTime = true;
    Ref<Object> icon;
    Ref<AnimatorComponent> animPalanca;
    Ref<Eventos> PalancaOn, PalancaOff, localEvt, cloneEvt;
    std::vector<std::string> NoEnergy;
    bool originalState = false;
    bool executeMisionComplete = false;
    Ref<Object> location;
    std::string MisionID, SubMisionID;

    /// The handle's state and the player's action code that move a lever away from `on`.
    struct Pull {
        const char* handle;
        int accion;
    };
    static Pull GetAnimID(bool on) { return on ? Pull{"palancaOff", 21} : Pull{"palancaOn", 22}; }

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PosicionarJugadorRpc(const std::string& owner) override;
    void PosicionarJugadorRpcClone(const std::string& owner) override;
    void PlayerLeft(const std::string& playerName) override;
    void LagTurnClone(std::string who);
    void ResetPalanca();
    void SetEnergy(bool energy);

protected:
    void onStart() override;

private:
    Routine ITurn();
    Routine ITurnClone();
    void endOfUse(bool mirror);
    void firePosition();
    /// A one-time lever away from its start: its sub-mission, once, and it stays taken.
    void completeOnce();
    void playHandle(const char* state);
    void setIcon(bool shown);
    void freeLever();
};

} // namespace qf
