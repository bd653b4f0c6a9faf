#pragma once
// The states of friendly characters (sit and look around, walk to the next waypoint, face the
// player who talks or receives something, cower) and the wait state every character parks in
// between two states.

#include "game/ai/ai_states.hpp"
#include "game/ai/patrol_waypoints.hpp"
#include "game/player/set_pos.hpp"
#include "game/world/trade_partner.hpp"

#include <optional>
#include <string>

namespace qf {

/// Parks a character until the state it was asked for arrives; eases it to a stand.
class Wait : public StateController {
public:
    static void describe(Schema<Wait>& s);
    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;

protected:
    void onFrame() override;
};

/// Sits (or stands) and looks around; after `timeIdle` seconds walks on to the next waypoint.
class Idle : public StateController {
public:
    static void describe(Schema<Idle>& s);
    float timeIdle = 0; // 0: for ever
    float timeIdleCheck = 0;
    bool isInfinity = false;
    bool isInit = false;
    Ref<Object> point; // where the character settles
    typeMove typeMove_ = typeMove::transform;

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;
    /// Settles the character on `point`, from an animation event.
    void Posicionar() override;

protected:
    void onDisable() override;
    void onFrame() override;

private:
    void restartWait();
};

/// Walks to the waypoint it was given, dealing with obstacles on the way; idles on arrival.
class Patrol : public StateController {
public:
    static void describe(Schema<Patrol>& s);
    bool isInit = false;
    std::optional<Waypoint> waypoint; // the one walked to

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;

protected:
    void onFrame() override;
};

/// Faces the player who talks to the character.
class Talk : public StateController {
public:
    static void describe(Schema<Talk>& s);
    Ref<Object> targetToTalk;
    int idTalkAnim = 0;
    bool isInit = false;

    void SetTargetToTalk(Object* target);
    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;

protected:
    void onDisable() override;
    void onFrame() override;
};

/// Faces the player who receives something from the character.
class Give : public StateController {
public:
    static void describe(Schema<Give>& s);
    Ref<Object> targetToGive;
    int idAnimGive = 0;
    bool isInit = false;
    std::string namePlayer;

    void SetTargetToGive(const std::string& playerName);
    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;

protected:
    void onDisable() override;
    void onFrame() override;
};

/// A frightened pose while something frightening is in sight.
class Scare : public StateController {
public:
    static void describe(Schema<Scare>& s);
    int idScareAnim = 0;
    bool isInit = false;

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;

protected:
    void onDisable() override;
    void onFrame() override;
};

/// Lets a trading character move this character into its talk, give and idle states, as changes
/// of this device alone.
class FriendlyTrade : public Component, public TradePartner {
public:
    static void describe(Schema<FriendlyTrade>& s);
    Ref<::qf::AIController> AIController;

    bool EnterLocalState(const std::string& nameState, const std::string& playerName) override;
};

} // namespace qf
