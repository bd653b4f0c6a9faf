#pragma once
// What the locker and the bed share: the record that tells the enemies who hides there, the
// colliders that give way while somebody goes in or out, and the ways a hidden player comes out.

#include "game/world/shared_interactable.hpp"

#include <initializer_list>
#include <utility>

namespace qf {

class Hideplace;

/// A place a player hides in, for one player at a time.
class HidingPlace : public SharedInteractable {
public:
    static void describe(Schema<HidingPlace>& s);

    float fuerzaAnim = 1;
    std::vector<Ref<Collider>> col;
    bool block = false; // an enemy searches it: nobody goes in or out
    bool isExit = false, Apply = false, isExitByEnemy = false;

    void ColliderOnOff(bool b);

protected:
    /// The enemy-side record, kept in step with the place.
    virtual Hideplace* record() const = 0;
    /// Whether the last accepted request was an entry.
    virtual void setEntered(bool entered) = 0;

    /// A copy's pull-out seen late, as this place finishes it.
    virtual void latePullOutClone(std::string who) = 0;

    /// A new message finds a way out still played here: it is finished at once, for `who`.
    void catchUp(const std::string& who);
    void setHideOwner(const std::string& who);
    void setCanInteract(bool b);
    /// The end of a way out: free again, unless a late message freed it first.
    void freeIfApplied();
    /// A late leave on a mirror: free at once, the copy of `who` back to locomotion where it is.
    void lagExitClone(const std::string& who, bool isClone);
    /// A late pull-out of the local player: stops `routines`, and leaves the player released
    /// beside the place, at `end` but at their own height.
    void lagFindPlayer(std::initializer_list<const char*> routines, const Ref<Object>& end);
    /// The same on a mirror for the copy of `who`, moved to `end` unless none.
    void lagFindPlayerClone(std::initializer_list<const char*> routines, const std::string& who,
                            const Ref<Object>* end);
    /// The end of the local player's pull-out.
    void endPullOut();
    /// The end of a copy's pull-out.
    void endPullOutClone(const std::string& who);
    /// The hidden player left the room: stops `routines` and frees the place, all but its owner.
    void resetPlace(std::initializer_list<const char*> routines);
};

} // namespace qf
