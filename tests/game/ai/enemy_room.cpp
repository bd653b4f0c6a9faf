/*
 * Starts the wing with the enemy of one kind and gives tests a per-device way to read and steer
 * it. The kind given at construction fixes both the content that is loaded and the scene path used
 * to find the enemy. Reads and orders for a device run through `on` with that device's index, so a
 * start must have succeeded first. Orders go to whichever side currently controls the enemy, while
 * agreement and descriptions come from snapshots of the sides that have not left.
 */
#include "game/ai/enemy_room.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_model.hpp"
#include "game/core/manage_game.hpp"

#include <fmt/format.h>

namespace qf::test {

EnemyRoom::EnemyRoom(int kind, net::LinkProfile link)
    : Hideouts(link)
    , kind_(kind) {
    content.scene = "Haunt";
    content.enemyKind = kind;
}

bool EnemyRoom::startOffline() {
    if (!Hideouts::startOffline()) return false;
    // The test device keeps no stored settings, so the run starts with kind 0: choose again as a
    // player's stored choice would have, and let the level wake the chosen one.
    return on(0, [&](Side& s) {
        ManageAI* ai = s.get<ManageAI>("/Enemies");
        if (!ai) return false;
        s.mg->EnemigoID = kind_;
        // Only the others are put away: an enemy put away and woken again would not start over.
        for (const CustomizeEnemy& e : ai->enemies)
            if (e.idEnemy != kind_) e.SetActive(false);
        // Has to follow the assignment of EnemigoID and the loop above, so that the chosen enemy
        // is still awake when this call selects it.
        ai->SetActiveEnemy();
        Object* chosen = s.find(enemyPath());
        return chosen && chosen->activeInHierarchy();
    });
}

std::string EnemyRoom::enemyPath() const {
    return kind_ == 0 ? "/Spirit" : "/Grelvina";
}

AIController& EnemyRoom::enemy(size_t side) {
    return *sides[side].get<AIController>(enemyPath());
}

// Returns copies of the strings and the position, so a snapshot stays valid after the room runs on
// and can be compared later.
EnemyView EnemyRoom::view(size_t side) {
    return on(side, [&](Side&) {
        AIController& e = enemy(side);
        EnemyView v;
        if (StateController* s = e.actualState.get()) v.state = s->nameState;
        if (StateController* s = e.SelectedState.get()) v.selected = s->nameState;
        v.owner = e.owner;
        v.position = e.transform().position();
        return v;
    });
}

// The first side still present is the reference for the rest. With owners "ana", "ana" and "", the
// third comparison fails; with one side left there is nothing to compare and the answer is true.
bool EnemyRoom::agree() {
    std::optional<EnemyView> first;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (sides[i].gone) continue;
        EnemyView v = view(i);
        v.position = Vec3(0); // copies walk on their own; only decisions must match
        if (!first)
            first = v;
        else if (!(v == *first))
            return false;
    }
    return true;
}

std::string EnemyRoom::describe() {
    std::string out;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (sides[i].gone) continue;
        EnemyView v = view(i);
        out += fmt::format("{}: state {} (last {}) owner \"{}\" at ({:.2f}, {:.2f}, {:.2f}); ",
                           sides[i].nickname, v.state, v.selected, v.owner, v.position.x, v.position.y,
                           v.position.z);
    }
    return out;
}

void EnemyRoom::placePlayer(size_t side, Vec3 at, float yaw) {
    on(side, [&](Side& s) {
        s.mg->jugador->transform().setPositionAndRotation(at, fromEuler(Vec3(0, yaw, 0)));
        return 0;
    });
}

// Takes the lowest index whose copy claims control. The result is also 0 when no remaining side
// claims it, so 0 alone does not prove that side 0 decides.
size_t EnemyRoom::controller() {
    for (size_t i = 0; i < sides.size(); ++i)
        if (!sides[i].gone && on(i, [&](Side&) { return enemy(i).IamControllingThis(); })) return i;
    return 0;
}

void EnemyRoom::request(const Values& parametros, bool forceEnter) {
    // The controller is looked up first because a copy that does not decide would park in "wait"
    // instead of carrying out the order.
    const size_t c = controller();
    on(c, [&](Side&) {
        enemy(c).SetState(parametros, false, forceEnter);
        return 0;
    });
}

} // namespace qf::test
