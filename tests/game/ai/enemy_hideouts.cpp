/*
 * Builds a working enemy in code on each device of a test room and gives tests the means to watch
 * it and to move or hide players. Starting brings the sides up offline or online, adds one enemy
 * per side inside that side's device scope, then lets the room run briefly before checking that
 * each has its controller. The enemy is assembled while inactive and switched on after its senses,
 * kills and states all point at one shared controller. The waiting and comparing helpers read the
 * selected state and owner on each side and pass over sides that are gone.
 */
#include "game/ai/enemy_hideouts.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/attack.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/ai/hideplace.hpp"
#include "game/ai/kills.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/ai/patrol_states.hpp"
#include "game/ai/scan.hpp"
#include "game/ai/search.hpp"
#include "game/ai/senses.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/player_health.hpp"
#include "game/player/set_pos.hpp"
#include "game/world/bed.hpp"
#include "game/world/locker.hpp"
#include "services/rooms/network_view.hpp"

#include <memory>

namespace qf::test {

namespace {

// Shared by the body put on the avatars and the masks of the enemy's eyes; the two must agree or
// the enemy sees nobody.
constexpr int kSightLayer = 15;
// The same on every side, because each device builds its own copy of the enemy and the copies need
// one common network id.
constexpr uint32_t kEnemyView = 700;

// Two equal keys hold "Body" at height 1, where addEnemy places that child, so the clip moves
// nothing and matters for its length and looping. The track path must match the child's name.
Clip pose(std::string name, float length, bool loop) {
    Clip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    JointTrack t;
    t.path = "Body";
    t.position.add(0, {0, 1, 0});
    t.position.add(length, {0, 1, 0});
    c.tracks.push_back(std::move(t));
    return c;
}

// With no transitions given, a state can be left only through the any-state list, as is the case
// for locomotion.
AnimatorState state(std::string name, std::string clip, std::string tag, std::vector<Transition> out = {}) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.tag = std::move(tag);
    s.transitions = std::move(out);
    return s;
}

Transition when(std::string to, std::vector<Condition> conditions) {
    Transition t;
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    // These serve as any-state transitions. While "accion" stays at 2 the condition keeps holding,
    // and without this the search would restart itself over and over.
    t.canTransitionToSelf = false;
    return t;
}

// Carries no condition: the end of the clip alone moves the animator on, which is what finishes a
// search or a kill here.
Transition afterClip(std::string to) {
    Transition t;
    t.to = std::move(to);
    t.hasExitTime = true;
    return t;
}

Condition accionIs(int code) {
    // Conditions hold their threshold as a float, even for an integer parameter such as "accion".
    return {"accion", ConditionMode::Equals, static_cast<float>(code)};
}

/// The enemy's animator: a walking pose and one pose for each act the searches, kills and stun
/// wait for, reached by "accion" and the triggers as the enemy's own animator reaches them.
std::shared_ptr<const AnimatorController> enemyController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "test-enemy";
    // The names must match those used in the transitions below and by the enemy's components; a
    // parameter is declared here even if no transition reads it, as with "locomotion" and "alert".
    for (auto [name, type] :
         std::vector<std::pair<const char*, ParameterType>>{{"accion", ParameterType::Int},
                                                            {"locomotion", ParameterType::Float},
                                                            {"alert", ParameterType::Bool},
                                                            {"attack", ParameterType::Bool},
                                                            {"kill", ParameterType::Trigger},
                                                            {"idle", ParameterType::Trigger},
                                                            {"stunned", ParameterType::Trigger},
                                                            {"sit", ParameterType::Trigger}}) {
        AnimatorParameter p;
        p.name = name;
        p.type = type;
        c->parameters.push_back(p);
    }
    // "act" and "kill" do not loop, so the states playing them run out and return to locomotion.
    // "walk" and "down" loop and hold until something else moves the animator.
    c->clips = {pose("walk", 1, true), pose("act", 2, false), pose("down", 1, true), pose("kill", 4, false)};
    AnimatorLayer base;
    base.name = "Base";
    // A stun takes two steps: "stunned" loops until "accion" becomes 12, then "getup" plays once
    // and leads back to locomotion.
    base.states = {state("locomotion", "walk", "locomotion"),
                   state("search", "act", "hide", {afterClip("locomotion")}),
                   state("find", "act", "hide", {afterClip("locomotion")}),
                   state("findBedL", "act", "hide", {afterClip("locomotion")}),
                   state("findBedR", "act", "hide", {afterClip("locomotion")}),
                   state("kill", "kill", "kill", {afterClip("locomotion")}),
                   state("stunned", "down", "root", {when("getup", {accionIs(12)})}),
                   state("getup", "act", "root", {afterClip("locomotion")})};
    // Codes 2 and 5 share the search pose, 3 is the find pose, and 7 and 8 are the two bed
    // variants. For example, "accion" 7 enters findBedL from any state, plays "act", then falls
    // back to locomotion.
    base.anyState = {when("search", {accionIs(2)}),
                     when("search", {accionIs(5)}),
                     when("find", {accionIs(3)}),
                     when("findBedL", {accionIs(7)}),
                     when("findBedR", {accionIs(8)}),
                     when("kill", {{"kill", ConditionMode::If, 0}}),
                     when("stunned", {{"stunned", ConditionMode::If, 0}})};
    c->layers.push_back(std::move(base));
    return c;
}

template <typename T>
T& addState(Object& o, int id, const char* name) {
    T& s = o.add<T>();
    s.idState = id;
    s.nameState = name;
    // Added switched off, so that no state acts by itself before the controller has selected it.
    s.setEnabled(false);
    return s;
}

// The position is set after the parent, so it is read in the parent's frame. The yaw is in degrees
// about the vertical axis and is also relative to the parent.
Object& point(Object& parent, const char* name, Vec3 local, float yaw = 0) {
    Object& p = parent.scene().create(name);
    p.transform().setParent(&parent.transform(), false);
    p.transform().setLocalPosition(local);
    p.transform().setLocalRotation(glm::quat(glm::radians(Vec3(0, yaw, 0))));
    return p;
}

/// What the enemy's sight looks for on an avatar: a body on a layer of its own, tagged as an
/// opponent only on the device whose player it is.
void addSightBody(Object& avatar, bool mine) {
    // addEnemy can reach the same avatar twice, once through the list of network views and once as
    // the local player; the second call must not add another body.
    if (avatar.transform().find("SightBody")) return;
    Object& body = point(avatar, "SightBody", {0, 0.9f, 0});
    body.setLayer(kSightLayer);
    // The eyes look for the tag "Player" alone, so on each device the enemy can sight that
    // device's own player and passes over the copies of the others.
    body.setTag(mine ? "Player" : "PlayerClone");
    auto& capsule = body.add<CapsuleCollider>();
    capsule.radius = 0.32f;
    capsule.height = 1.7f;
    // A trigger, so the extra capsule does not push against the avatar or the world.
    capsule.setTrigger(true);
}

} // namespace

// Empty both when there is no enemy and when its controller has selected nothing yet, so callers
// can compare it without checking for null.
std::string EnemyView::state() const {
    StateController* s = hub ? hub->SelectedState.get() : nullptr;
    return s ? s->nameState : std::string();
}

// An empty list of names means a single offline game; otherwise one side is started for each name.
// Returns false if the start fails or a side ends up without an enemy.
bool EnemyHideouts::start(const std::vector<std::string>& names, const EnemySetup& setup) {
    const bool ok = names.empty() ? startOffline() : startOnline(names);
    if (!ok) return false;
    for (Side& s : sides) {
        DeviceScope scope(*s.device);
        addEnemy(s, setup);
    }
    // Has to follow the loop above, because the sight bodies being switched off are created in
    // addEnemy.
    for (size_t i : setup.unseen)
        setSeen(i, false);
    run(0.2);
    for (size_t i = 0; i < sides.size(); ++i)
        if (!enemy(i).hub) return false;
    return true;
}

void EnemyHideouts::addEnemy(Side& side, const EnemySetup& setup) {
    Scene& scene = side.device->scene();
    Object& navHolder = scene.create("NavMesh");
    auto& surface = navHolder.add<NavMeshSurface>();
    surface.agentRadius = 0.3f;
    surface.cellSize = 0.05f;
    // Baked before the enemy exists, so its own body cannot leave a hole in the mesh, and before
    // the agent that needs the mesh is added.
    surface.bake();

    // The room has no death and revive of its own: the player revives where they started.
    if (!side.mg->ph) {
        // Added only when the room lacks one, and the rising points come from whichever of the
        // four start objects the scene has.
        auto& ph = scene.create("Health").add<playerHealth>();
        side.mg->ph = Ref<playerHealth>(ph);
        if (ControlRising* cr = side.mg->cr.get()) {
            PackPoints rising{"rising", {}};
            for (const char* start : {"/Start1", "/Start2", "/Start3", "/Start4"})
                if (Object* o = scene.find(start)) rising.points.emplace_back(*o->get<RisingPoint>());
            cr->packPoints.push_back(rising);
        }
    }
    // Online avatars come from the views; the line after the loop covers the local player, who may
    // not be in that list when offline.
    for (const Ref<NetworkView>& v : side.mg->jugadores)
        if (v) addSightBody(v->object(), v->isMine());
    if (Object* me = side.mg->jugador.get()) addSightBody(*me, true);

    Object& e = scene.create("Enemy");
    // Kept inactive until the last line, so that the components do not start with their references
    // still empty.
    e.setActive(false);
    e.transform().setPosition(setup.at);
    e.transform().setRotation(glm::quat(glm::radians(Vec3(0, setup.yaw, 0))));
    point(e, "Body", {0, 1, 0});
    // A root object and not a child of the enemy: as a child it would move along with the body
    // that is walking towards it.
    Object& goal = scene.create("EnemyGoal");

    auto& view = e.add<NetworkView>();
    view.observeSiblings = false;
    // Set through the type's reflected field, before activation, so the view already has its id
    // when it wakes.
    content.types.find("NetworkView")->field("viewId")->setFloat(&view, static_cast<float>(kEnemyView));
    auto& anim = e.add<AnimatorComponent>();
    // The controller built in code is attached directly; the path is the same label that
    // enemyController gives it.
    anim.controller.path = "test-enemy";
    anim.controller.controller = enemyController();
    auto& agent = e.add<NavMeshAgent>();
    agent.radius = 0.3f;
    agent.height = 1.8f;
    auto& nav = e.add<NavMeshController>();
    auto& health = e.add<HealthEnemy>();
    // With sees off the component is left out altogether, so the enemy can still patrol and search
    // but has no eyes.
    if (setup.sees) {
        auto& eyes = e.add<Vision>();
        eyes.OpponentLayer = LayerMask::of({kSightLayer});
        // Layer 0 is included beside the sight layer so that walls on it can block the line to a
        // body.
        eyes.LayersToHit = LayerMask::of({0, kSightLayer});
        eyes.TagsOpponent = {"Player"};
        eyes.Distance = 8;
        eyes.HeightRayOrigin = 1.5f;
        eyes.limitDown = 1.5f;
        eyes.limitUp = 1;
        eyes.centerSphere = Vec3(0, 1, 0);
    }
    auto& scan = e.add<HidePlaceCheck>();
    scan.hidePlaceLayer = LayerMask::of({13});
    scan.LayersToHit = LayerMask::of({0, 13});
    scan.tagHidePlace = {"hideplace"};
    scan.distance = 6;
    scan.HeightRayOrigin = 1;
    auto& places = e.add<ManageHidePlace>();
    // The locker and the bed are both optional; a scene with neither leaves the list empty.
    // "/Points", used for the waypoints below, must exist.
    if (Object* l = scene.find("/Locker")) places.hidePlace.push_back(Ref<Hideplace>(l->get<Hideplace>()));
    if (Object* b = scene.find("/Bed")) places.hidePlace.push_back(Ref<Hideplace>(b->get<Hideplace>()));
    auto& waypoints = e.add<Waypoints>();
    Object& wp1 = point(*scene.find("/Points"), "EnemyWaypoint1", {4.3f, 0, 0.6f});
    Object& wp2 = point(*scene.find("/Points"), "EnemyWaypoint2", {4.3f, 0, 1.4f});
    // The two points are 0.8 apart and the stopping distance is 0.6, so arriving at one does not
    // count as arriving at the other.
    waypoints.waypoints.push_back({Ref<Object>(wp1), true, 1, 0.6f, 0.5f});
    waypoints.waypoints.push_back({Ref<Object>(wp2), true, 2, 0.6f, 0.5f});

    auto& killer = e.add<KillPlayer>();
    killer.startPath = Ref<Object>(point(e, "KillLineStart", {0, 1, 0.3f}));
    killer.endPath = Ref<Object>(point(e, "KillLineEnd", {0, 1, 0.3f}));
    killer.layer = LayerMask::of({0});
    for (const char* hud : {"/Hud/run", "/Hud/jump", "/Hud/crouch", "/Hud/lookback"})
        if (Object* b = scene.find(hud)) killer.botones.push_back(Ref<Object>(*b));
    // Numbers 1 to 3 pick their own sequence and any other number gets Fatality4, but idFatality
    // keeps the number given: 5 would be a Fatality4 with id 5.
    for (int k : setup.kills) {
        Object& holder = point(e, ("Kill" + std::to_string(k)).c_str(), {0, 0, 0});
        holder.add<PosHelper>().speedPos = 3;
        KillSequence* seq = nullptr;
        switch (k) {
        case 1:
            seq = &holder.add<Fatality1>();
            break;
        case 2:
            seq = &holder.add<Fatality2>();
            break;
        case 3:
            seq = &holder.add<Fatality3>();
            break;
        default:
            seq = &holder.add<Fatality4>();
            break;
        }
        seq->idFatality = k;
        seq->typeFatality = TypeFatality::forward;
        // Placed 0.9 in front of the enemy and turned by 180 degrees, so that a player put there
        // faces it. It hangs from the enemy itself, not from the kill's holder.
        seq->pointPlayer = Ref<Object>(point(e, "KillPoint", {0, 0, 0.9f}, 180));
        seq->setEnabled(false);
        killer.fatalities.push_back(Ref<FatalityController>(*seq));
    }

    std::vector<Ref<StateController>> states;
    // Class 0 gets the Spirit versions of idle, patrol and attack, and any other value the
    // Grelvina ones; the remaining states are the same for both.
    const bool spirit = setup.attackClass == 0;
    if (spirit)
        states.push_back(Ref<StateController>(addState<IdleSpirit>(e, kIdle, "idle")));
    else
        states.push_back(Ref<StateController>(addState<IdleGrelvina>(e, kIdle, "idle")));
    // The plain base class is enough here: it adds an id and a name that can be selected, with no
    // behaviour of a particular enemy.
    states.push_back(Ref<StateController>(addState<StateController>(e, kWait, "wait")));
    if (spirit) {
        states.push_back(Ref<StateController>(addState<PatrolSpirit>(e, kPatrol, "patrol")));
        states.push_back(Ref<StateController>(addState<AttackSpirit>(e, kAttack, "attack")));
    } else {
        states.push_back(Ref<StateController>(addState<PatrolGrelvina>(e, kPatrol, "patrol")));
        auto& chase = addState<attackGrelvina>(e, kAttack, "attack");
        chase.bindPlayerHide = true; // as the second enemy's content binds it
        states.push_back(Ref<StateController>(chase));
    }
    states.push_back(Ref<StateController>(addState<Fatality>(e, kFatality, "fatality")));
    states.push_back(Ref<StateController>(addState<Stunned>(e, kStunned, "stunned")));
    states.push_back(Ref<StateController>(addState<SearchHidePlace>(e, kSearch, "searchhideplace")));

    auto& net = e.add<AIMultiplayer>();
    net.pv = Ref<NetworkView>(view);
    auto& hub = e.add<AIController>();
    hub.states = states;
    hub.anim = Ref<AnimatorComponent>(anim);
    hub.target = Ref<Object>(goal);
    hub.manageHidePlace = Ref<Component>(places);
    // The network part and the controller point at each other, so this link has to wait until both
    // exist.
    net.controller = Ref<AIController>(hub);
    nav.controller = Ref<AIController>(hub);
    health.AIController = Ref<AIController>(hub);
    scan.AIController = Ref<AIController>(hub);
    killer.AIController = Ref<AIController>(hub);
    // The back links complete the wiring: the controller lists its states, and each state can
    // reach the controller.
    for (const Ref<StateController>& s : states)
        s->AIController = Ref<AIController>(hub);
    // Must stay last, after every reference above has been set.
    e.setActive(true);
}

// Looks everything up anew on each call. If the enemy is missing all pointers stay null, so
// callers test hub first.
EnemyView EnemyHideouts::enemy(size_t side) {
    EnemyView v;
    Object* e = sides[side].find("/Enemy");
    if (!e) return v;
    v.hub = e->get<AIController>();
    v.kills = e->get<KillPlayer>();
    v.health = e->get<HealthEnemy>();
    v.scan = e->get<HidePlaceCheck>();
    return v;
}

taquilla* EnemyHideouts::locker(size_t side) {
    return sides[side].get<taquilla>("/Locker");
}

bed* EnemyHideouts::bedOf(size_t side) {
    return sides[side].get<bed>("/Bed");
}

// The first side still present sets the reference and later ones are compared with it. With one
// side left, or none, the answer is true. On a mismatch why reads like "B shows idle/ against
// attack/A"; on success it is left as it was.
bool EnemyHideouts::agree(std::string& why) {
    std::string state, owner;
    bool first = true;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (sides[i].gone) continue;
        EnemyView v = enemy(i);
        if (!v.hub) {
            why = sides[i].nickname + " has no enemy";
            return false;
        }
        if (first) {
            state = v.state();
            owner = v.hub->owner;
            first = false;
        } else if (v.state() != state || v.hub->owner != owner) {
            why = sides[i].nickname + " shows " + v.state() + "/" + v.hub->owner + " against " + state + "/" +
                  owner;
            return false;
        }
    }
    return true;
}

// All remaining sides must match within the same poll; matching one after another is not enough.
// An owner of "*" accepts anyone, while an empty owner requires that nobody is being hunted.
bool EnemyHideouts::runUntilState(const std::string& state, double seconds, const std::string& owner) {
    return runUntil(
        [&] {
            for (size_t i = 0; i < sides.size(); ++i) {
                if (sides[i].gone) continue;
                EnemyView v = enemy(i);
                if (!v.hub || v.state() != state || (owner != "*" && v.hub->owner != owner)) return false;
            }
            return true;
        },
        seconds);
}

// Switches the body on that player's own device, the one place where it carries the tag the eyes
// look for. Does nothing if the player or the body is missing.
void EnemyHideouts::setSeen(size_t side, bool seen) {
    on(side, [&](Side& s) {
        Object* me = s.mg->jugador.get();
        if (Transform* body = me ? me->transform().find("SightBody") : nullptr)
            body->object().setActive(seen);
    });
}

// Moves the avatar on the device that owns it, with yaw in degrees; without a local player the
// call has no effect.
void EnemyHideouts::placePlayer(size_t side, Vec3 at, float yaw) {
    on(side, [&](Side& s) {
        if (Object* me = s.mg->jugador.get()) {
            me->transform().setPosition(at);
            me->transform().setRotation(glm::quat(glm::radians(Vec3(0, yaw, 0))));
        }
    });
}

} // namespace qf::test
