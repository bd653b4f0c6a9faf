#pragma once
// A friendly character's body that only knows how to stand, talk and give, for a trader whose
// character has no states of its own yet.

#include "engine/scene/component.hpp"
#include "game/world/trade_partner.hpp"

namespace qf {

class AnimatorComponent;

/// Stands idle, or turns to a player and plays its talking or giving pose.
class TraderStandIn : public Component, public TradePartner {
public:
    static void describe(Schema<TraderStandIn>& s);

    Ref<AnimatorComponent> anim;
    int idIdleAnim = 1, idTalkAnim = 2, idAnimGive = 3;
    float turnSpeed = 2.5f;
    std::string state = "idle";
    Ref<Object> target;

    bool EnterLocalState(const std::string& nameState, const std::string& playerName) override;

protected:
    void onStart() override;
    void onFrame() override;
};

} // namespace qf
