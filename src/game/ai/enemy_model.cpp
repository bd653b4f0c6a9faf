/*
 * Switches on the objects of the enemy kind whose id matches the match's EnemigoID, and separately
 * keeps a navigation agent on a target's position. AgentPos stops the agent from driving the
 * transform, then feeds it the target's position each frame.
 */
#include "game/ai/enemy_model.hpp"

#include "engine/navigation/nav_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"

namespace qf {

void CustomizeEnemy::describe(Record<CustomizeEnemy>& r) {
    r.field("idEnemy", &CustomizeEnemy::idEnemy);
    r.field("enemy", &CustomizeEnemy::enemy);
}

void CustomizeEnemy::SetActive(bool active) const {
    for (const Ref<Object>& o : enemy)
        if (Object* obj = o.get()) obj->setActive(active);
}

void ManageAI::describe(Schema<ManageAI>& s) {
    s.field("enemies", &ManageAI::enemies);
    s.action("SetActiveEnemy", &ManageAI::SetActiveEnemy);
}

const CustomizeEnemy* ManageAI::GetEnemy(int id) const {
    // The first entry wins when ids repeat, and the returned pointer refers into enemies, so
    // changing that list can invalidate it.
    for (const CustomizeEnemy& e : enemies)
        if (e.idEnemy == id) return &e;
    return nullptr;
}

void ManageAI::SetActiveEnemy() {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    // An unknown id changes nothing, and other kinds are not switched off here.
    if (const CustomizeEnemy* e = GetEnemy(mg->EnemigoID)) e->SetActive(true);
}

void AgentPos::describe(Schema<AgentPos>& s) {
    s.required("agent", &AgentPos::agent);
    s.required("target", &AgentPos::target);
}

void AgentPos::holdAgent() {
    if (NavMeshAgent* a = agent.get()) {
        a->setUpdatePosition(false);
        a->setUpdateRotation(false);
    }
}

void AgentPos::onStart() {
    holdAgent();
}

void AgentPos::onFrame() {
    // Repeated each frame so that the agent stays held even if something turns its updates back
    // on.
    holdAgent();
    NavMeshAgent* a = agent.get();
    Object* t = target.get();
    if (!a || !t) return;
    // The agent offers no direct set of its simulated position; a move by the difference is one.
    a->move(t->transform().position() - a->nextPosition());
    transform().setRotation(t->transform().rotation());
}

} // namespace qf
