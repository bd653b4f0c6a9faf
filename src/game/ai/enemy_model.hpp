#pragma once
// Which enemy a level shows, and a navigation agent that follows something else's transform.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

class NavMeshAgent;

/// The objects of one enemy kind in a level.
struct CustomizeEnemy {
    static void describe(Record<CustomizeEnemy>& r);
    int idEnemy = 0;
    std::vector<Ref<Object>> enemy;

    void SetActive(bool active) const;
};

/// Shows the objects of the enemy kind chosen for the match.
class ManageAI : public Component {
public:
    static void describe(Schema<ManageAI>& s);
    std::vector<CustomizeEnemy> enemies;

    const CustomizeEnemy* GetEnemy(int id) const;
    void SetActiveEnemy();
};

/// Ties a navigation agent to a transform that something else moves.
class AgentPos : public Component {
public:
    static void describe(Schema<AgentPos>& s);
    Ref<NavMeshAgent> agent;
    Ref<Object> target;

protected:
    void onStart() override;
    void onFrame() override;

private:
    void holdAgent();
};

} // namespace qf
