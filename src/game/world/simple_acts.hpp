#pragma once
// Small interactables that each do one thing: a doorbell, a one-shot action and a trigger volume
// shared between devices, and a local pick-up action and the vent flag.

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

#include <string>
#include <vector>

namespace qf {

class Eventos;

/// A doorbell every device hears; a second ring cuts the first.
class Timbre : public PickupObj {
public:
    static void describe(Schema<Timbre>& s);
    ClipRef sound;
    int originalLayer = 0;
    Ref<Object> soundClone;

    void Interactuar();
    void InteractuarRpc(const std::string& owner, float lag) override;
    void InteractuarRpcClone(const std::string& owner, float lag) override;

protected:
    void onCreate() override;

private:
    void ring();
};

/// An action every device runs when a player uses it.
class OnlyPickup : public PickupObj {
public:
    static void describe(Schema<OnlyPickup>& s);
    Ref<Eventos> Execute;
    void Interactuar();
    void InteractuarRpc(const std::string& owner, float lag) override;
    void InteractuarRpcClone(const std::string& owner, float lag) override;
};

/// Which crossings of a shared trigger volume count.
enum class TypeCollision { enter = 0, exit = 1, both = 2 };
template <>
struct EnumNames<TypeCollision> {
    static constexpr std::pair<std::string_view, TypeCollision> values[] = {
        {"enter", TypeCollision::enter}, {"exit", TypeCollision::exit}, {"both", TypeCollision::both}};
};

/// A trigger volume whose first counting crossing, on any device, runs its list on every device,
/// once each.
class TriggersMultiplayer : public PickupObj {
public:
    static void describe(Schema<TriggersMultiplayer>& s);
    std::vector<std::string> tags;
    TypeCollision typeTrigger = TypeCollision::enter;
    net::Target rpc = net::Target::AllViaServer;
    Ref<Eventos> EnterEvent, ExitEvent;

    bool stop() const { return stop_; }
    bool used() const { return wasUsed_; }
    void CancelTrigger();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void onTriggerEnter(Collider& other) override { crossed(other, true); }
    void onTriggerExit(Collider& other) override { crossed(other, false); }

protected:
    void onStart() override { stop_ = false; }

private:
    void crossed(Collider& other, bool entered);
    void execute(bool entered);
    bool stop_ = false;
    bool wasUsed_ = false;
};

/// A local action on tap: a message, a sound, a list, and what it leaves behind removed.
class pickUp : public Component {
public:
    static void describe(Schema<pickUp>& s);
    Ref<Eventos> evento;
    float tiempoToDelay = 0;
    std::vector<Ref<Object>> objToDestroy;
    bool destroy = false;
    bool playSound = false;
    std::vector<std::string> Msm;
    float tiempoMsm = 2.8f;
    Ref<Object> location;

    void Interactuar();

protected:
    /// The sound manager's template and distances of the pick-up sound.
    virtual void playPickupSound();
    void Destruir();
};

/// The vent: while the player is inside, the controller knows it.
class ventilacion : public Component {
public:
    static void describe(Schema<ventilacion>& s);
    Ref<Eventos> enterVentilation, exitVentilation;
    void enterVentilacion();
    void exitVentilacion();
};

} // namespace qf
