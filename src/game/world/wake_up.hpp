#pragma once

#include "game/core/pickup_obj.hpp"

namespace qf {

class Eventos;
class controlador;

/// The hang a level opens with, one per start point: the local player's camera and controls
/// start here, held in the hang until the mash button breaks them free; the others see the
/// player's copy hanging until then.
class wakeup : public PickupObj {
public:
    static void describe(Schema<wakeup>& s);

    int idPointPlayer = 0;
    float fuerzaAnim = 1;
    Ref<Eventos> StartEvt, ButtonPressingEvt, StopButtonPressingEvt, Free;
    Ref<Eventos> MaleVoice, FemaleVoice, freeMaleVoice, freeFemaleVoice;

    /// Late enough that the copy is snapped out of the hang rather than let go of it.
    static constexpr float kLateFree = 3.0f;

    void WakeUp();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PlayerLeft(const std::string&) override {}
    /// To the others, and then the own path at once; alone, only the own path.
    void SendHang(bool hanging);
    /// The hang is over for the local player.
    bool freed() const { return freed_; }

private:
    Routine IWakeUp();
    Ref<controlador> control;
    Ref<Object> player;
    bool freed_ = false;
};

} // namespace qf
