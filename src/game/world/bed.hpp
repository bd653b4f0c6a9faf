#pragma once
// A bed a player hides under, entered from either side and left to either hand.

#include "game/ai/hideplace.hpp"
#include "game/world/hiding_place.hpp"

namespace qf {

/// A bed the player hides under: the locker's ways, with sides and no animator of its own.
class bed : public HidingPlace {
public:
    static void describe(Schema<bed>& s);

    Ref<BedPlace> hidePlace;
    Ref<Object> enterPointL, enterPointR, exitPoint;
    bool enterBed = false;
    bool isFoward = false, isLeft = false;
    bool useFLeft = true, useFRight = true, useBLeft = true, useBRight = true;
    bool useForwardSide = true, useBackwardSide = true;
    bool exitFRight = true, exitFLeft = true, exitBRight = true, exitBLeft = true;
    PosCheckPlace posInfo;
    Ref<Eventos> enterEvt, exitEvt;

    static constexpr int kExitRight = 5, kExitLeft = 6;

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PosicionarJugadorRpc(const std::string& owner) override;
    void PosicionarJugadorRpcClone(const std::string& owner) override;
    void PlayerLeft(const std::string& playerName) override;

    void FindPlayer(bool Toolag, bool npcForward, const PosCheckPlace& posInfo);
    void SetAvailable(bool b);
    void CheckBed() {}
    void LagEnterBedClone(bool variant);
    void LagExitBedClone(std::string who, bool isClone);
    void LagFindPlayer(const PosCheckPlace& posinfo);
    void LagFindPlayerClone(std::string who);
    void ResetBed();

protected:
    Hideplace* record() const override { return hidePlace.get(); }
    void setEntered(bool entered) override { enterBed = entered; }
    void latePullOutClone(std::string who) override { LagFindPlayerClone(std::move(who)); }

private:
    Routine IAccion(bool variant);
    Routine IEnterBed(bool variant);
    Routine IIdleBed();
    Routine IExitBed(int exitId);
    Routine IFindPlayer(std::string trigger);
    Routine IEnterBedClone(bool variant);
    Routine IExitBedClone(int exitId);
    Routine IFindPlayerClone(std::string trigger);
    void setUseRotation(bool b);
    /// Onto the entry point chosen at the tap, or onto the lying place on the way out.
    void placeForAct(const std::string& who, bool isClone);
};

} // namespace qf
