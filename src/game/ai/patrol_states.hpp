#pragma once
// An enemy at rest: it stands a while (idle), walks to its next waypoint (patrol), and again.
// Each enemy kind has its own pair of classes; they share one implementation and differ only in
// their event lists and in whether idling scans hiding places.

#include "engine/scene/field_io.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/patrol_waypoints.hpp"

#include <optional>

namespace qf {

/// Standing still for a while, looking and listening, before the next patrol.
class EnemyIdle : public StateController {
public:
    static void describe(Schema<EnemyIdle>& s);
    float timeIdle = 0;
    float timeIdleCheck = 0;
    bool isInfinity = false;
    bool isInit = false;
    bool canListen = false;
    Vec3 sndPos{0};
    bool playAnim = false;

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;
    void Listen(Transform& soundPos);

protected:
    /// Whether idling also asks the hiding-place scan for a place to search.
    virtual bool scansHidePlaces() const = 0;
    virtual const ActionList& startEvent() const = 0;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
};

/// The spirit's idle, which also goes to search hiding places.
class IdleSpirit : public EnemyIdle {
public:
    static void describe(Schema<IdleSpirit>& s);
    ActionList StartEvnt;

protected:
    bool scansHidePlaces() const override { return true; }
    const ActionList& startEvent() const override { return StartEvnt; }
};

/// The second enemy's idle.
class IdleGrelvina : public EnemyIdle {
public:
    static void describe(Schema<IdleGrelvina>& s);
    ActionList evento;

protected:
    bool scansHidePlaces() const override { return false; }
    const ActionList& startEvent() const override { return evento; }
};

/// Walking to a waypoint, or to a given point, looking and listening on the way.
class EnemyPatrol : public StateController {
public:
    static void describe(Schema<EnemyPatrol>& s);
    bool isInit = false;
    bool isUseRandomPos = false;
    float stopDistance = 1;
    float speed = 1;
    std::optional<Waypoint> waypoint;
    bool canListen = false;
    Vec3 sndPos{0};

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;
    void Listen(Transform& soundPos);

protected:
    virtual void started() = 0;
    virtual void stopped() {}
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
};

/// The spirit's patrol.
class PatrolSpirit : public EnemyPatrol {
public:
    static void describe(Schema<PatrolSpirit>& s);
    ActionList StartEvnt;

protected:
    void started() override { StartEvnt.invoke(); }
};

/// The second enemy's patrol, with an event at its end too.
class PatrolGrelvina : public EnemyPatrol {
public:
    static void describe(Schema<PatrolGrelvina>& s);
    ActionList startPatrol;
    ActionList endPatrol;

protected:
    void started() override;
    void stopped() override { endPatrol.invoke(); }
};

} // namespace qf
