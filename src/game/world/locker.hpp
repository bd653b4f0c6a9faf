/*
 * Declares a hiding place whose entering, idling, leaving and being pulled out each have a
 * routine, with Clone counterparts for all but the idling. Both data handlers take the sender's
 * name, a list of values and a lag, and the Lag methods sit beside the routines as plain calls
 * that cannot wait. The protected overrides are how HidingPlace reaches the state and the late
 * path kept here.
 */
#pragma once
// A locker a player hides in; an enemy may open it and pull them out.

#include "engine/audio/audio_clip.hpp"
#include "game/world/hiding_place.hpp"

namespace qf {

class LockerPlace;

/// A locker the player can hide in, its door played by its own animator.
class taquilla : public HidingPlace {
public:
    static void describe(Schema<taquilla>& s);

    Ref<Object> enterPoint, exitPoint, findPlayer, endExitPoint;
    Ref<AnimatorComponent> lockerAnim;
    bool enterToLocker = false;
    ClipRef enterSnd, exitSnd, openSnd, closeSnd;
    Ref<LockerPlace> hidePlace;

    void Interactuar();
    void SenData(bool enter, net::Target target = net::Target::AllViaServer);
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PlayerLeft(const std::string& playerName) override;

    void FindPlayer(bool Toolag);
    void CheckLocker();
    void LagEnterLockerClone();
    void LagExitLockerClone(std::string who, bool isClone);
    void LagFindPlayer();
    void LagFindPlayerClone(std::string who);
    void ResetLocker();

protected:
    Hideplace* record() const override;
    void setEntered(bool entered) override { enterToLocker = entered; }
    // The name comes by value and is moved on, so LagFindPlayerClone owns its copy whatever
    // happens to the caller's string.
    void latePullOutClone(std::string who) override { LagFindPlayerClone(std::move(who)); }

private:
    Routine IAccion();
    Routine IEnterLocker();
    Routine IIdleLocker();
    Routine IExitLocker();
    Routine IFindPlayer();
    Routine IEnterLockerClone();
    Routine IExitLockerClone();
    Routine IFindPlayerClone();
    void play(const char* state);
    void sound(const ClipRef& clip, float volume, float maxDistance, const char* effect);
};

} // namespace qf
