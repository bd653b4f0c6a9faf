#pragma once
// A heavy object a player pushes along the floor until they let go or it reaches the end of its
// track.

#include "engine/audio/audio_clip.hpp"
#include "game/world/shared_interactable.hpp"

namespace qf {

class NetworkView;

/// A pushable object: a tap takes it, the player leans into it and walks it forward, a scrape
/// following how hard the stick is pushed; pulling the stick back lets go. Once it reaches the
/// end of its track it is gone for good and fires its list on every device.
class push : public SharedInteractable {
public:
    static void describe(Schema<push>& s);

    Ref<Object> pickup;
    Ref<Object> posObj;
    Ref<Eventos> enterPushEvt, ExitPushEvt;
    Ref<Eventos> ReachEvt;
    bool block = false;
    std::vector<Ref<Collider>> col;
    ClipRef pushClip;
    Ref<Object> icon;
    bool completePush = false, enterPush = false, endInteracion = false, destruir = false;
    bool isExit = false, Apply = false;
    Ref<NetworkView> pv;

    static constexpr int kPushing = 7;
    /// From this late on, a mirror skips the way in or out and shows where it ends.
    static constexpr float kLate = 0.3f;

    void Interactuar();
    void SenData(const Values& parametros, net::Target target = net::Target::AllViaServer);
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PosicionarJugadorRpc(const std::string& owner) override;
    void PosicionarJugadorRpcClone(const std::string& owner) override;
    void PlayerLeft(const std::string& playerName) override;
    void LagEnterPushClone(std::string who);
    void LagExitPushClone(std::string who, bool isClone);
    void CompletePushCheck(bool isComplete, bool isClone);
    void ResetPush();
    void ColliderOnOff(bool b);
    void ReachLimit();
    void KillPlayer();

    /// The scrape's volume and how fast it gets there for a stick pushed that far forward.
    struct Scrape {
        float volume;
        float seconds;
    };
    static Scrape scrapeFor(float stick);
    /// The scrape playing while the own push runs, or none.
    Object* scrapeSound() const { return scrape_.get(); }

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    Routine IAccion();
    Routine IEnterPush();
    Routine IExitPush();
    Routine IEnterPushclone();
    Routine IExitPushClone();
    void setPickupActive(bool active);
    void setIcon(bool shown);
    Ref<Object> scrape_;
};

/// The pushed object's own part of the push: a tap on it is a tap on the push it belongs to
/// (`owner`, or the nearest push above it).
class PushHandle : public Component {
public:
    static void describe(Schema<PushHandle>& s);
    Ref<push> owner;
    void Interactuar();

protected:
    void onCreate() override;
};

} // namespace qf
