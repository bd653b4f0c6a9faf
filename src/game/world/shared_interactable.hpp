#pragma once
// What every hiding place, item-use spot, machine and puzzle of the world shares: the tap's
// rules, the busy lock, taking the object for one player and freeing it, taking the player into
// an act and giving them back, waiting for a still player or copy, and playing the acting
// player's copy on the other devices. Each object keeps its own steps, waits and values and
// calls these in its own order.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "game/core/pickup_obj.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qf {

class AnimatorComponent;
class Collider;
class Eventos;
class PosHelper;
class cam;
class controlador;
class inputMobile;
class Inventario;
class myJoystick;

/// How an act takes the local player: where the camera looks, and what else is held.
struct TakeSettings {
    float pitch = 15;                 // the cinematic's target pitch
    float speed = 3;                  // and how fast the camera settles there
    std::optional<Vec3> cameraOffset; // the camera's offset while the act runs
    float offsetTime = 0.4f;
    bool standUp = true;    // a crouching player stands up first
    bool stopBody = true;   // the mover holds the body still
    bool idlePose = true;   // the camera keeps the idle pose
    bool place = true;      // walk onto the stand point
    Ref<Object> standPoint; // none: the stand-point helper's own point
};

/// The base of the world's shared interactables: one object whose use a single player holds at
/// a time, with an own path on the acting device and a mirror on every other.
class SharedInteractable : public PickupObj {
public:
    static void describe(Schema<SharedInteractable>& s);

    std::vector<Ref<Object>> botones; // HUD controls put away while the local player acts
    std::vector<bool> botonesBol;
    bool disponible = true;
    Ref<controlador> control;
    Ref<PosHelper> posHelper;
    int originalLayer = 0;

    void Ocultar();
    void Mostrar();

protected:
    void onStart() override;

    /// A tap may go ahead: free, available, and no look-back gesture running.
    bool mayRequest() const;
    /// The busy lock of the local player, put on at the tap.
    void lockPlayer(bool joystick);
    /// The tap goes ahead: the busy lock (stick too), the hint hidden, and the claim sent.
    void askFor(const Ref<Object>& icon);
    /// A rival's claim reached this device first: the local player walks on.
    void releaseRequest(bool joystick);
    /// The own claim: takes the object for that player, or, when a rival's claim came first,
    /// lets the local player walk on. Whether it was taken.
    bool claimOrWalkOn(const std::string& who);
    /// Takes the object for that player: nobody else gets the interact button.
    void claimFor(const std::string& who);
    /// Free again for everybody.
    void freeObject();
    /// Hides the HUD, waits for the weapon to go away, then holds the local player for the act.
    Routine takePlayer(TakeSettings settings, bool putWeaponAway);
    /// The local player stands still in the idle pose with empty hands.
    bool playerReady(bool orCrouching = false) const;
    /// Gives the local player back after an act.
    void releasePlayer();

    /// The acting player's copy on this device, and its controller and animator.
    Object* avatarOf(const std::string& who) const;
    controlador* controllerOf(const std::string& who) const;
    AnimatorComponent* animatorOf(const std::string& who) const;
    /// The copy has finished its cross-fade and put its weapon away.
    bool copyReady(const std::string& who) const;
    void setAccion(const std::string& who, int code) const;
    /// The copy drops what it plays and goes back to locomotion at once.
    void backToLocomotion(const std::string& who) const;
    /// Turns the copy's controller to the act's root motion.
    void rootMotionFor(const std::string& who, float strength) const;
    /// Shows or hides the prop with that id in a player's hands (none: nothing).
    void showInHand(const std::string& who, int weaponId, bool shown) const;

    /// Brings the local player (or the acting player's copy) onto the stand point set in the
    /// stand-point helper, held there until stopped.
    void placeOnStandPoint(const std::string& who, bool isClone);
    /// The same onto another point, which becomes the helper's.
    void placeOn(const Ref<Object>& point, const std::string& who, bool isClone);
    /// Puts the copy straight onto a point, turned as it is.
    void jumpTo(const Ref<Object>& point, const std::string& who, bool turn) const;
    void stopPlacing(const std::string& who, bool isClone);

    void switchColliders(const std::vector<Ref<Collider>>& colliders, bool on) const;
    static void fire(const Ref<Eventos>& list);
    static void showText(const std::vector<std::string>& perLanguage, float seconds);
    static void missionComplete(const std::string& mision, const std::string& subMision);
    static void cancelPointer(const Ref<Object>& location);
    static void blindEnemy(bool blind);

    static const std::string& localName();
    static cam* camera();
    static inputMobile* input();
    static Inventario* inventory();
    static myJoystick* joystick();
    controlador* localController();
    static float frameTime();
};

} // namespace qf
