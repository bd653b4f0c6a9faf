#pragma once
// The base of every behaviour state of an enemy or friendly character.

#include "engine/base/math.hpp"
#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"

#include <string>

namespace qf {

class AIController;
class Transform;

/// One behaviour of a character. Its hub enables exactly one state at a time; a state is
/// entered with a parameter array whose element 0 is its own id.
class StateController : public Component {
public:
    static void describe(Schema<StateController>& s);

    int idState = 0; // 0 is the wait state
    std::string nameState;
    Ref<AIController> AIController;

    virtual void ExecuteState(const Values& /*parametros*/, float /*lag*/) {}
    virtual void StopState() {}
    virtual void Posicionar() {}
    virtual void Accion(const Values& /*parametros*/) {}

    /// The hub, taken from this object when the scene left it unset.
    ::qf::AIController* hub();

protected:
    /// States start switched off: the hub enables one at a time.
    void onCreate() override { setEnabled(false); }

    // What most states share.
    /// Reads element `index` of a state's parameters; a missing or mistyped element is logged.
    template <typename T>
    bool param(const Values& parametros, size_t index, T& out) const {
        if (index < parametros.size() && parametros[index].get(out)) return true;
        badParam(parametros, index);
        return false;
    }
    /// A float parameter, which content may also give as an int.
    bool paramFloat(const Values& parametros, size_t index, float& out) const;
    /// A walking state stands (easing "locomotion" to 0) before its start and while a kill, an
    /// obstacle or a search runs; true then.
    bool walkPaused(bool started);
    /// Requests the stun when the enemy's points are gone and this device decides; true then.
    bool stunIfDown();
    /// A noise on the hub: on the deciding device, whether it is heard and where.
    void hear(Transform& sound, bool& heard, Vec3& heardPoint);
    /// Requests the listen state toward a heard point.
    void requestListen(Vec3 heardPoint);
    /// Requests idle for a random time in [lo, hi] seconds.
    void requestIdle(float lo, float hi);
    /// Requests patrol toward the next waypoint of the list.
    void requestNextPatrol();
    /// Hands an obstacle found on this frame's path to its handler.
    void handleObstacles();
    /// Claims the enemy when its sight finds a player; true then.
    bool claimIfSeen();
    /// The hiding place the scan picks, requested as a search; true then. `picked`: the scan chose one.
    bool searchIfScanned(bool* picked = nullptr);

private:
    void badParam(const Values& parametros, size_t index) const;
};

/// State kinds that content lists but that behave as nothing: entering one does not even enable it.
class SearchSpirit : public StateController {
public:
    static void describe(Schema<SearchSpirit>&) {}
};
class Alert : public StateController {
public:
    static void describe(Schema<Alert>&) {}
};
class FatalityGrelvina : public StateController {
public:
    static void describe(Schema<FatalityGrelvina>&) {}
};

} // namespace qf
