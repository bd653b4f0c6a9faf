/*
 * Plays the game on one device through touches and typed keys. One call of think() makes a small
 * decision from what the game shows now: frontEnd() and onlineMenu() lead through the menus, and
 * house() plays the level. In the level the order is fixed: popups, the machines' puzzles, hiding
 * from the enemy, then the first task of the route this player can do. Most helpers return before
 * their job is finished and carry on at a later call, so progress is read from the game or kept in
 * fields such as waitUntil_, path_ and hideIn_. Touches wished for here reach the game at the
 * fingers' next beforeFrame().
 */
#include "house_player.hpp"

#include "engine/base/clock.hpp"
#include "engine/input/input.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/kills.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/player_health.hpp"
#include "game/world/bed.hpp"
#include "game/world/door.hpp"
#include "game/world/generator.hpp"
#include "game/world/generator_start.hpp"
#include "game/world/hiding_place.hpp"
#include "game/world/keypad.hpp"
#include "game/world/level_script.hpp"
#include "game/world/mash_button.hpp"
#include "game/world/missions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qf::playtest {
namespace {

const std::string kCard = "/Run/Ads/Cards/Card/Window/";

// Brings an angle into -180 up to but not including 180, so that a turn goes the short way round.
// fmod keeps the sign of its input, hence the extra 360: -190 gives -10, then 350, then 170.
float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// The heading and the pitch (positive down) of a direction, in degrees.
Vec2 anglesOf(Vec3 d) {
    // Heading 0 points along +z and 90 along +x. Turns and drags are worked out as differences of
    // these angles.
    return {glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)))};
}

// The walk starts at the object itself, so an object counts as its own descendant.
bool descends(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

} // namespace

HousePlayer::HousePlayer(Device& device, std::string name, PlayerPlan plan)
    : device_(device)
    , fingers_(device)
    , name_(std::move(name))
    , plan_(std::move(plan)) {}

// The lookup names no device, so think() and report() open a DeviceScope before anything here asks
// for the game. The result can be null, and callers check it.
ManageGame* HousePlayer::game() const {
    return ManageGame::mg();
}

Object* HousePlayer::avatar() const {
    ManageGame* mg = game();
    return mg ? mg->jugador.get() : nullptr;
}

Object* HousePlayer::find(const std::string& path) const {
    Object* o = device_.scene().find(path);
    return o ? o : device_.keptScene().find(path);
}

// One line of text on where the player is and what it is attempting, put together from doing_ and
// trying_. It changes nothing in the game or the player.
std::string HousePlayer::report() const {
    DeviceScope scope(device_);
    std::string where = "in " + device_.scene().name();
    if (Object* a = avatar()) {
        const Vec3 p = a->transform().position();
        where = fmt::format("at ({:.1f}, {:.1f}, {:.1f}) in {}", p.x, p.y, p.z, device_.scene().name());
    }
    std::string state;
    if (Object* a = avatar()) {
        controlador* c = a->get<controlador>();
        ManageGame* mg = game();
        if (c && c->haciendo) state += ", held";
        if (mg && mg->ph && mg->ph->muerto) state += ", dead";
        if (AIController* ai = enemy()) {
            const Vec3 e = ai->transform().position();
            state += fmt::format(", the enemy {} m away {}",
                                 static_cast<int>(glm::distance(e, a->transform().position())),
                                 ai->actualState ? ai->actualState->object().name() : "still");
        }
    }
    return fmt::format("{} {}{}, step {}, trying to {}", name_, where, state,
                       doing_.empty() ? "none" : doing_, trying_);
}

// The scene change is handled before any decision, so that the menu step and the time in the scene
// belong to the scene now shown. Once escaped_ is set, house() is not entered again.
void HousePlayer::think() {
    DeviceScope scope(device_);
    const double now = device_.time().realtime;
    if (device_.scene().name() != sceneName_) {
        // Leaving the house while on the last task is what counts as an escape. The text must
        // match the name of the last entry in buildRoute(), and sceneName_ must still hold the old
        // scene here.
        if (sceneName_ == "House" && doing_ == "out (the gate)") escaped_ = true;
        sceneName_ = device_.scene().name();
        sceneSince_ = now;
        menuStep_ = 0;
        fingers_.liftAll();
    }
    if (sceneName_ == "House" && !escaped_)
        house();
    else
        frontEnd();
}

// Each call deals with the topmost thing on screen and returns, so what lies underneath is tapped
// only when nothing covers it. waitUntil_ holds everything back while a screen changes or a video
// plays.
void HousePlayer::frontEnd() {
    const double now = device_.time().realtime;
    if (now < waitUntil_) return;
    // A house card over anything: go on past it, or close it.
    if (fingers_.shown("/Run/Ads/Cards/Consent")) {
        trying_ = "answer the ads service's form";
        fingers_.tap("/Run/Ads/Cards/Consent/Window/Yes");
        return;
    }
    if (fingers_.shown("/Run/Ads/Cards/Card")) {
        trying_ = "get past a card";
        // A card may offer either button, so Close is tried when the tap on Continue is not taken.
        if (!fingers_.tap(kCard + "Continue")) fingers_.tap(kCard + "Close");
        return;
    }
    if (sceneName_ == "MainMenu") {
        if (escaped_) return; // the run is over
        if (fingers_.shown("/Consent/Dialog")) {
            trying_ = "answer the game's consent question";
            fingers_.tap("/Consent/Dialog/Window/AcceptAll");
            return;
        }
        if (fingers_.shown("/Screen/Notices/Thanks")) {
            trying_ = "close the thank-you";
            fingers_.tap("/Screen/Notices/Thanks/Window/Ok");
            return;
        }
        // The menu gets one second to settle before its buttons are used; the notices above do not
        // wait for this.
        if (now - sceneSince_ < 1) return;
        const std::string chooser = "/Screen/Customize/Window/Enemy/";
        auto pause = [&](double s) { waitUntil_ = now + s; };
        if (plan_.enemy == 1 && !chosenEnemy_) {
            trying_ = "choose the second enemy";
            // One step per accepted tap: open the chooser, go to the next enemy, see that it is
            // unlocked, go back. menuStep_ returns to 0 on a scene change, but chosenEnemy_ stays,
            // so the choice is made once.
            switch (menuStep_) {
            case 0:
                // The comma keeps both actions under the if: a refused tap neither advances the
                // step nor starts the pause, and is tried again at the next call.
                if (fingers_.tap("/Screen/Main/Column/Customize")) ++menuStep_, pause(0.5);
                return;
            case 1:
                if (fingers_.tap(chooser + "Next")) ++menuStep_, pause(0.5);
                return;
            case 2:
                // After the six seconds for a video this step runs again, so it goes on only when
                // the lock is really no longer shown.
                if (!fingers_.shown(chooser + "Locked")) {
                    menuStep_ = 3;
                    return;
                }
                // The second enemy is unlocked by a whole video.
                if (fingers_.tap(chooser + "Watch")) pause(6);
                return;
            default:
                if (fingers_.tap("/Screen/Customize/Window/Back")) chosenEnemy_ = true, pause(0.5);
                return;
            }
        }
        if (!plan_.online) {
            trying_ = "play alone from the menu";
            if (fingers_.tap("/Screen/Main/Column/Solo")) pause(2);
            return;
        }
        onlineMenu();
        return;
    }
    if (sceneName_ == "Load") {
        trying_ = "go on from the loading screen";
        // The point is the middle of a screen of 1280 by 720.
        if (fingers_.shown("/Screen/Tap")) fingers_.tapAt(Vec2(640, 360));
        return;
    }
}

// The screens are tested from the main column through connecting and notices to the room panels,
// and one is acted on per call. Notices and the video panel come before the room forms, so they
// are cleared first.
void HousePlayer::onlineMenu() {
    const double now = device_.time().realtime;
    auto pause = [&](double s) { waitUntil_ = now + s; };
    const std::string rooms = "/Screen/Online/Rooms/";
    if (fingers_.shown("/Screen/Main/Column")) {
        trying_ = "go online from the menu";
        if (fingers_.tap("/Screen/Main/Column/Online")) pause(1.5);
        return;
    }
    if (fingers_.shown("/Screen/Online/Settings/Connect")) {
        trying_ = "connect to the region";
        if (fingers_.tap("/Screen/Online/Settings/Connect")) pause(1);
        return;
    }
    for (const char* notice : {"ServidorFull", "ServidorSinServicio", "VideoNotice"})
        if (fingers_.shown(rooms + notice + "/Window/Ok")) {
            trying_ = std::string("close the notice ") + notice;
            fingers_.tap(rooms + notice + "/Window/Ok");
            return;
        }
    if (fingers_.shown(rooms + "AdPanel")) {
        trying_ = "watch the videos that open a room";
        if (fingers_.shown(rooms + "AdPanel/Window/Create")) {
            if (fingers_.tap(rooms + "AdPanel/Window/Create")) pause(0.5);
        } else if (fingers_.tap(rooms + "AdPanel/Window/Watch")) {
            pause(6); // a whole video, so that it counts
        }
        return;
    }
    if (fingers_.shown(rooms + "CreateGame")) {
        trying_ = "open a room for " + std::to_string(plan_.players);
        const std::string window = rooms + "CreateGame/Window/";
        // Both helpers return true while they still have something to do, so Create is tapped only
        // once the name and the number of players read back right.
        if (typeInto(window + "NameRow/Field", plan_.room)) return;
        // The list begins at two players: item 0 stands for 2, and a plan for 4 picks item 2.
        if (choose(window + "Players/Choice", plan_.players - 2)) return;
        if (fingers_.tap(window + "Create")) pause(3);
        return;
    }
    if (fingers_.shown(rooms + "PanelGame")) {
        const std::string window = rooms + "PanelGame/Window/";
        if (plan_.master) {
            trying_ = "open a room";
            if (fingers_.tap(window + "Create")) pause(0.5);
            return;
        }
        trying_ = "join the room " + plan_.room;
        // joinAfter counts seconds from the arrival in this menu scene, not from the moment the
        // panel opened.
        if (now - sceneSince_ < plan_.joinAfter) return;
        if (typeInto(window + "JoinRow/Field", plan_.room)) return;
        if (fingers_.tap(window + "Join")) pause(3);
        return;
    }
    trying_ = "wait for the room";
}

// Returns true while the field still needs work and false once it holds the text, or when there is
// no such field. With "ab" in a focused field and "room" wanted, two calls send a Backspace each,
// a third types the word and the next finds it done.
bool HousePlayer::typeInto(const std::string& path, const std::string& text) {
    Object* o = find(path);
    InputField* field = o ? o->get<InputField>() : nullptr;
    if (!field || field->text() == text) return false;
    trying_ += fmt::format(" (typing into {}: \"{}\", {})", path, field->text(),
                           field->focused() ? "focused" : "not focused");
    // The phone's keyboard types into the field once a tap has given it the keyboard.
    Input& in = Input::of(device_);
    if (!field->focused()) {
        fingers_.tap(path);
        return true;
    }
    // Text goes only into an empty field, since it is fed whole and would otherwise join what is
    // already there.
    if (!field->text().empty()) {
        in.feedKey("Backspace", true);
        in.feedKey("Backspace", false);
        return true;
    }
    in.feedText(text);
    return true;
}

// Returns true while the choice is still being made: one call opens the list, a later one taps the
// item, and a last one sees the value and returns false. A missing dropdown also gives false, so
// the form is not held up by it.
bool HousePlayer::choose(const std::string& path, int index) {
    Object* o = find(path);
    Dropdown* dropdown = o ? o->get<Dropdown>() : nullptr;
    if (!dropdown || dropdown->value() == index) return false;
    trying_ += fmt::format(" (choosing {} of {}, now {}, {})", index, path, dropdown->value(),
                           dropdown->expanded() ? "open" : "shut");
    // This block only adds the item's place to the report; the tap itself is made further down.
    if (Object* l = dropdown->listObject(); l && l->transform().childCount() > index)
        if (RectTransform* r = l->transform().child(index).object().get<RectTransform>()) {
            const Vec2 c = r->screenRect().center();
            trying_ += fmt::format(" item at {:.0f},{:.0f}", c.x, c.y);
        }
    if (!dropdown->expanded()) {
        // The list is laid out a frame after it opens.
        if (fingers_.tap(path)) waitUntil_ = device_.time().realtime + 0.3;
        return true;
    }
    Object* list = dropdown->listObject();
    // A list that is not there yet, or is too short for the index, counts as still busy, and the
    // next call looks again.
    if (!list || index >= list->transform().childCount()) return true;
    if (RectTransform* r = list->transform().child(index).object().get<RectTransform>())
        fingers_.tapAt(r->screenRect().center());
    return true;
}

// Returns true when something on screen took this turn, and house() then does nothing more. The
// pause set after a video tap is honoured here too, so the whole level play rests during it.
bool HousePlayer::popups() {
    if (device_.time().realtime < waitUntil_) return true;
    if (fingers_.shown("/Run/Ads/Cards/Card")) {
        trying_ = "get past a card";
        if (!fingers_.tap(kCard + "Continue")) fingers_.tap(kCard + "Close");
        return true;
    }
    if (fingers_.shown("/Hud/Skip")) {
        trying_ = "skip the intro";
        fingers_.tap("/Hud/Skip");
        return true;
    }
    ManageGame* mg = game();
    if (mg && mg->botonEvent && mg->botonEvent->enEjecucion()) {
        trying_ = "mash free of the hook";
        // Lifting the other fingers does not cancel a tap, so the mash below still goes through. A
        // new one is taken as soon as the last is up.
        fingers_.liftAll();
        fingers_.tap("/Hud/mash");
        return true;
    }
    if (Object* panel = find("/Hud/NotePanel");
        panel && panel->get<NotesManage>() && panel->get<NotesManage>()->isOpen()) {
        trying_ = "put the note away";
        fingers_.tap("/Hud/NotePanel/Sheet/close_note");
        return true;
    }
    if (fingers_.shown("/Hud/TalkDialog/Panel/close_dialog")) {
        trying_ = "end the talk";
        fingers_.tap("/Hud/TalkDialog/Panel/close_dialog");
        return true;
    }
    // Caught: no lives left, so a whole video gets the player up again.
    if (fingers_.shown("/Hud/Death/Panel")) {
        trying_ = "get up again";
        fingers_.liftAll();
        // Six seconds are left for the video, and only if the tap was taken.
        if (fingers_.tap("/Hud/Death/Panel/Window/Video")) waitUntil_ = device_.time().realtime + 6;
        return true;
    }
    return false;
}

// Does one turn of play in the level, and nothing while there is no game or avatar. The steps run
// from most to least urgent, and the first that has something to do ends the turn.
void HousePlayer::house() {
    ManageGame* mg = game();
    Object* me = avatar();
    if (!mg || !me) return;
    controlador* control = me->get<controlador>();
    playerHealth* health = mg->ph.get();
    const bool dead = health && health->muerto;
    // Only the change from alive to dead counts, so a death lasting many turns adds one. It is
    // noted before popups(), which may end the turn while the death panel is up.
    if (dead && !wasDead_) {
        ++deaths_;
        deathCue_ = true;
    }
    wasDead_ = dead;
    if (popups()) return;
    if (dead) {
        fingers_.liftAll();
        trying_ = "wait to get up again";
        return;
    }
    // The puzzles of the machines take taps while the player is held.
    if (runCord() || typeCode()) return;
    // Must come before the test for a held player: a hidden player is held as well, and hide() is
    // what brings it out again.
    if (hide()) return;
    if (control && (control->haciendo || control->haciendo1)) {
        fingers_.liftAll();
        busySeen_ = true;
        return;
    }
    if (route_.empty()) buildRoute();
    // The first thing of the route not done that this player can do now: its own share of the
    // items (everybody's once a teammate has gone), a machine for an item in hand, and what
    // needs no item once everything before it is done.
    const bool teamShort = plan_.players > 1 && mg->CantidadDeJugadores() < plan_.players;
    // Becomes true at the first unfinished task, whoever it belongs to. Player 1 of 2 skips an
    // open /Items/Fuse3 of player 0 and takes /Items/Fuse1, but a step without owner or item waits
    // until all before it is done.
    bool earlierOpen = false;
    Task* pick = nullptr;
    for (Task& task : route_) {
        if (task.done()) continue;
        bool can = false;
        if (task.owner >= 0)
            can = task.owner == plan_.index || teamShort;
        else if (task.hold)
            can = mg->iv && mg->iv->GetItemControl(task.hold);
        else
            can = !earlierOpen;
        earlierOpen = true;
        if (can) {
            pick = &task;
            break;
        }
    }
    // All open tasks belong to others or need an item this player does not have, so it stands
    // still and looks again next turn.
    if (!pick) {
        doing_.clear();
        trying_ = "wait for the others";
        fingers_.liftAll();
        return;
    }
    doing_ = pick->what;
    work(*pick);
}

// Fills route_ once, in playing order. Each entry carries a test for being done that is asked
// afresh every turn, so work finished by a teammate is skipped. The tests outlive this function
// and therefore capture their strings by value.
void HousePlayer::buildRoute() {
    // An item counts as taken when it is missing or inactive, whoever took it. One that becomes
    // active later opens its task again.
    auto gone = [this](std::string path) {
        return [this, path] {
            Object* o = find(path);
            return !o || !o->activeInHierarchy();
        };
    };
    // With an empty sub the whole mission must be complete, otherwise just that part. If the
    // mission or the part is not found, the task stays open.
    auto step = [this](std::string mission, std::string sub) {
        return [this, mission, sub] {
            ManageMision* missions = device_.scene().find("/Missions")
                                         ? device_.scene().find("/Missions")->get<ManageMision>()
                                         : nullptr;
            TypeMision* m = missions ? missions->find(mission) : nullptr;
            if (!m) return false;
            if (sub.empty()) return m->IsComplete();
            for (const SubMision& s : m->subMisiones)
                if (s.idSubMision == sub) return s.IsComplete;
            return false;
        };
    };
    // Shares of the team, as the walkthrough splits it: the cellar's power, the fuses upstairs,
    // the study, the shotgun's parts.
    const int n = std::max(1, plan_.players);
    // Shares wrap round the team size. With two players, shares 0 and 2 fall to player 0 and 1 and
    // 3 to player 1; alone, everything is player 0's.
    auto take = [&](const std::string& path, int share) {
        route_.push_back({"take " + path, path, "", 0, gone(path), share % n});
    };
    auto use = [&](std::string what, std::string path, std::string stand, int hold,
                   std::function<bool()> done) {
        route_.push_back({std::move(what), std::move(path), std::move(stand), hold, std::move(done), -1});
    };
    // True whenever the item is not in the inventory, so it holds before the item is picked up as
    // well as after it is used.
    auto noItem = [this](int item) {
        return [this, item] {
            ManageGame* mg = game();
            return mg && mg->iv && !mg->iv->GetItemControl(item);
        };
    };
    take("/Items/Fuse3", 0);
    take("/Items/Fuse4", 0);
    take("/Items/Fuse1", 1);
    take("/Items/Fuse2", 1);
    use("power/fuses", "/RouteCellar/FuseBox", "/RouteCellar/FuseBox/StandPoint", 2, step("power", "fuses"));
    take("/Items/CanA", 0);
    take("/Items/CanB", 0);
    // Two cans fill the engine; the third is for the caretaker.
    auto filled = [this, noItem] {
        Object* o = find("/RouteCellar/Generator");
        Generator* g = o ? o->get<Generator>() : nullptr;
        // Without a can this reads as done and does not hold up the route. The second test stops a
        // player who still carries one from going back to a finished engine.
        return noItem(3)() || (g && g->isMisionComplete());
    };
    use("fill the generator", "/RouteCellar/Generator", "/RouteCellar/Generator/StandPoint", 3, filled);
    use("power/generator", "/RouteCellar/Generator/Cord", "/RouteCellar/Generator/Cord/StandPoint", 0,
        step("power", "generator"));
    use("power/lever", "/RouteCellar/Lever", "/RouteCellar/Lever/StandPoint", 0, step("power", "lever"));
    take("/Items/Axe", 2);
    use("study/boards", "/RouteGround/Boards", "/RouteGround/Boards/StandPoint", 12, step("study", "boards"));
    take("/Items/Book", 2);
    use("study/shelf", "/RouteGround/BookShelf", "/RouteGround/BookShelf/StandPoint", 13,
        step("study", "shelf"));
    use("study (the code)", "/Notes/Code", "", 0, step("study", ""));
    take("/Items/CanC", 3);
    use("workshop/trade", "/RouteGround/Caretaker", "/RouteGround/Caretaker/StandPoint", 0,
        step("workshop", "trade"));
    take("/RouteGround/CaretakerKey", 3);
    use("workshop/door", "/RouteUpper/WorkshopLock", "/RouteUpper/WorkshopLock/StandPoint", 11,
        step("workshop", "door"));
    take("/Items/Barrel", 3);
    take("/Items/Stock", 3);
    take("/Items/Action", 3);
    // Skipped until the part is in the inventory, then open until it has left it again. The take
    // tasks above are what keep the route from running ahead meanwhile.
    use("fit the barrel", "/RouteUpper/Bench", "", 14, noItem(14));
    use("fit the stock", "/RouteUpper/Bench", "", 15, noItem(15));
    use("workshop/shotgun", "/RouteUpper/Bench", "", 16, step("workshop", "shotgun"));
    use("cutter/closet", "/RouteUpper/Keypad/Unit", "/RouteUpper/Keypad/Unit/StandPoint", 0,
        step("cutter", "closet"));
    take("/Items/Cutter", 0);
    use("out/yard", "/RouteGround/Chain", "/RouteGround/Chain/StandPoint", 10, step("out", "yard"));
    use("out/bell", "/RouteYard/Bell", "", 0, step("out", "bell"));
    // An empty target tells work() to stand still; only the mission's progress ends this task.
    route_.push_back({"out/holdout", "", "", 0, step("out", "holdout"), -1});
    // Each player leaves by the gate for themselves: the ending takes them back to the menu.
    use("out (the gate)", "/RouteYard/Exit/Door", "", 0, [] { return false; });
}

// Prefers a collider tagged "pickup" on the target itself, then the first such collider among its
// children, and last the target's own position. The tag matters because hitting() accepts nothing
// else.
Vec3 HousePlayer::aimPoint(const Object& target) const {
    std::vector<Collider*> colliders = target.getAllInChildren<Collider>();
    const Collider* best = nullptr;
    for (const Collider* c : colliders) {
        if (!c->object().compareTag("pickup")) continue;
        if (&c->object() == &target) return c->worldCenter();
        if (!best) best = c;
    }
    return best ? best->worldCenter() : target.transform().position();
}

// Casts a ray along the camera's view, 3.5 units long, on the layers the player's own control uses
// for picking up. The first thing hit decides, so an object in front of the target makes this
// false.
bool HousePlayer::hitting(const Object& target) const {
    ManageGame* mg = game();
    Object* camera = mg ? mg->MainCamara.get() : nullptr;
    controlador* control = avatar() ? avatar()->get<controlador>() : nullptr;
    if (!camera || !control) return false;
    auto hit = physicsOf(device_.scene())
                   .raycast(camera->transform().position(), camera->transform().forward(), 3.5f,
                            control->layerPickUp);
    if (!hit || !hit->object().compareTag("pickup")) return false;
    // The exact match is tested first, so the cord still counts when it is the target itself.
    if (&hit->object() == &target) return true;
    // A part of the target counts unless it is an interactable of its own (the generator's cord).
    return descends(hit->object(), target) && hit->object().name() != "Cord";
}

// Uses a shorter ray than hitting(), 2.5 units. The door is looked for upwards from the object
// hit, so a hit on a part of a door finds it as well.
Door* HousePlayer::doorAhead() const {
    ManageGame* mg = game();
    Object* camera = mg ? mg->MainCamara.get() : nullptr;
    controlador* control = avatar() ? avatar()->get<controlador>() : nullptr;
    if (!camera || !control) return nullptr;
    auto hit = physicsOf(device_.scene())
                   .raycast(camera->transform().position(), camera->transform().forward(), 2.5f,
                            control->layerPickUp);
    return hit ? hit->object().getInParent<Door>() : nullptr;
}

// Returns true only when the item is already the selected one. Otherwise it taps the icon and
// returns false, and a later call sees the result; an item not in the inventory gives false
// without a tap.
bool HousePlayer::holding(int item) {
    ManageGame* mg = game();
    Inventario* iv = mg ? mg->iv.get() : nullptr;
    if (!iv) return false;
    ItemControl* icon = iv->GetItemControl(item);
    if (!icon) return false;
    if (iv->selected() == icon) return true;
    trying_ = fmt::format("take item {} in hand", item);
    if (RectTransform* r = icon->object().get<RectTransform>()) fingers_.tapAt(r->screenRect().center());
    return false;
}

// Turns the view a little per call and returns true once both angles are within 1.5 degrees. The
// drag shrinks with the error: 10 degrees asks for 8 pixels, while 90 would ask for 72 and is held
// to 30.
bool HousePlayer::aimAt(Vec3 point) {
    ManageGame* mg = game();
    Object* camera = mg ? mg->MainCamara.get() : nullptr;
    if (!camera) return false;
    const Vec2 want = anglesOf(point - camera->transform().position());
    const Vec2 have = anglesOf(camera->transform().forward());
    const float yaw = wrap180(want.x - have.x), pitch = want.y - have.y;
    if (std::abs(yaw) < 1.5f && std::abs(pitch) < 1.5f) {
        fingers_.stopLooking();
        return true;
    }
    // A drag right turns right; a drag up looks up.
    fingers_.look({std::clamp(yaw * 0.8f, -30.0f, 30.0f), std::clamp(-pitch * 0.8f, -30.0f, 30.0f)});
    return false;
}

// Steers towards the goal for one turn and returns true on arrival. The avatar must exist, as it
// is used unchecked. Look and stick are both set here, so a caller that aims does so after this
// has returned true.
bool HousePlayer::walkTo(Vec3 goal, float within) {
    Object* me = avatar();
    const Vec3 at = me->transform().position();
    const double now = device_.time().realtime;
    // The height is tested apart from the flat distance, so a goal straight above on the next
    // floor does not count as reached.
    if (flatDistance(at, goal) < within && std::abs(at.y - goal.y) < 1.2f) {
        fingers_.stick(Vec2(0));
        return true;
    }
    NavigationSystem& nav = navigationOf(device_.scene());
    if (now < unstickUntil_) {
        // Backing off what held the player, to one side and then the other.
        trying_ += " (stuck, backing off)";
        // Both ways lead backwards; an odd unstick_ goes to the right and an even one to the left.
        fingers_.stick(unstick_ % 2 ? Vec2(0.7f, -0.7f) : Vec2(-0.7f, -0.7f));
        return false;
    }
    // The path is kept from call to call and worked out anew only when the goal has moved more
    // than 0.2, or when there is no corner left to walk to.
    if (glm::distance(goal, pathGoal_) > 0.2f || path_.corners.empty() || corner_ >= path_.corners.size()) {
        const NavHit from = nav.samplePosition(at, 2), to = nav.samplePosition(goal, 2.5f);
        path_ = from.found && to.found ? nav.calculatePath(from.position, to.position) : NavPath{};
        // Without a path the player heads straight for the goal, and the code below still has
        // corners to work with. Corner 0 is the start, so walking begins with corner 1.
        if (path_.corners.empty()) path_.corners = {at, goal};
        pathGoal_ = goal;
        corner_ = 1;
        lastAt_ = at;
        lastMoved_ = now;
    }
    // Corners closer than 0.4 are passed, several at once if need be, but the last one is never
    // skipped.
    while (corner_ + 1 < path_.corners.size() && flatDistance(at, path_.corners[corner_]) < 0.4f)
        ++corner_;
    // The last corner lies on the navigation mesh and can be a little off the goal, so the final
    // stretch aims at the goal itself.
    const Vec3 to = corner_ + 1 < path_.corners.size() ? path_.corners[corner_] : goal;
    ManageGame* mg = game();
    Object* camera = mg ? mg->MainCamara.get() : nullptr;
    const Vec2 have = anglesOf(camera ? camera->transform().forward() : me->transform().forward());
    const float yaw = wrap180(anglesOf(to - at).x - have.x);
    // Level eyes while walking, so that the view looks where the feet go.
    fingers_.look({std::clamp(yaw * 0.8f, -30.0f, 30.0f), std::clamp(have.y * 0.5f, -20.0f, 20.0f)});
    // Walking while facing elsewhere would lead off the path: up to 25 degrees off goes at full
    // speed, up to 60 at about a third, and beyond that the player turns on the spot.
    const float speed = std::abs(yaw) < 25 ? 1.0f : std::abs(yaw) < 60 ? 0.35f : 0.0f;
    fingers_.stick({0, speed});
    // A shut door in the way is opened with the use button, as a player does.
    if (Door* door = doorAhead(); door && !door->isOpen && !door->IsLock && fingers_.shown("/Hud/pickup")) {
        trying_ += " (opening a door)";
        fingers_.tap("/Hud/pickup");
    }
    // Progress is measured from the last noted place, and 2.5 seconds without getting 0.3 away
    // from it count as stuck.
    if (glm::distance(at, lastAt_) > 0.3f) {
        lastAt_ = at;
        lastMoved_ = now;
    } else if (now - lastMoved_ > 2.5) {
        // Caught on something: a hop over it first, then backing off, then a fresh way.
        ++unstick_;
        // The remedies go round in threes: with unstick_ at 4 the player hops, at 5 it backs off
        // to the right, at 6 to the left.
        if (unstick_ % 3 == 1)
            fingers_.tap("/Hud/jump");
        else
            unstickUntil_ = now + 1.2;
        // No real goal lies near this point, so the next walking call has to work out a new path.
        pathGoal_ = Vec3(1e9f);
        lastMoved_ = now;
    }
    return false;
}

// Goes through walking, taking the item in hand, aiming and tapping, and starts from the top every
// turn, so a player pushed away walks back first. The result is always false; the task's own
// done() tells when it is finished.
bool HousePlayer::work(Task& task) {
    if (task.target.empty()) {
        trying_ = "hold out until the gate opens";
        fingers_.liftAll();
        return false;
    }
    Object* target = find(task.target);
    if (!target || !target->activeInHierarchy()) {
        trying_ = "find " + task.target + " (not there)";
        fingers_.liftAll();
        return false;
    }
    Vec3 goal;
    float within = 0.5f;
    if (Object* stand = task.standPoint.empty() ? nullptr : find(task.standPoint)) {
        goal = stand->transform().position();
    } else {
        // Without a stand point the goal is the floor near the target. The search starts half a
        // unit lower, and the wider radius of 0.8 allows for a spot that is less exact.
        const NavHit foot = navigationOf(device_.scene())
                                .samplePosition(target->transform().position() - Vec3(0, 0.5f, 0), 2.5f);
        goal = foot.found ? foot.position : target->transform().position();
        within = 0.8f;
    }
    // Where the enemy stands over the goal, keep away until it moves off (for a minute at most).
    const double now = device_.time().realtime;
    if (AIController* ai = enemy()) {
        const Vec3 foe = ai->transform().position(), at = avatar()->transform().position();
        // Guarded means the enemy is within 7 of the goal and on about the same height. A player
        // already within 6 of the enemy does not wait here; hide() deals with close danger.
        const bool guarded = glm::distance(foe, goal) < 7 && std::abs(foe.y - goal.y) < 2.2f;
        // The minute runs from the last turn on which the goal was free, so it starts again after
        // each time the enemy leaves.
        if (!guarded) waitSince_ = now;
        if (guarded && now - waitSince_ < 60 && glm::distance(foe, at) > 6) {
            trying_ = fmt::format("wait for the enemy to move off {} for {}", task.target, task.what);
            fingers_.stick(Vec2(0));
            return false;
        }
    }
    trying_ = fmt::format("walk to {} for {}", task.target, task.what);
    if (!walkTo(goal, within)) return false;
    if (task.hold && !holding(task.hold)) return false;
    trying_ = fmt::format("look at {} and use it for {}", task.target, task.what);
    const bool aimed = aimAt(aimPoint(*target));
    // Looking at the right point is not enough: the ray must land on the target and the use button
    // must be shown, or the tap could use something else. attempts_ counts only accepted taps.
    if ((aimed || hitting(*target)) && hitting(*target) && fingers_.shown("/Hud/pickup")) {
        if (fingers_.tap("/Hud/pickup")) ++attempts_;
    }
    return false;
}

// Returns true while the puzzle is running, which keeps the rest of the turn from moving the
// player. Where the needle and the mark stand is read from the puzzle on every call.
bool HousePlayer::runCord() {
    Object* o = find("/Hud/GeneratorPuzzle");
    puzzleGenerator* puzzle = o ? o->get<puzzleGenerator>() : nullptr;
    if (!puzzle || !puzzle->isRoutineRunning("IPuzzleRun") || puzzle->check) return false;
    trying_ = "pull the cord as the needle crosses the mark";
    fingers_.liftAll();
    // The tap lands two frames from now: lead the needle by that much.
    const float lead = puzzle->speedRotation * static_cast<float>(device_.time().deltaTime) * 2;
    // With a speed of 90 and frames of 1/30 second the lead is 6. A needle at 355 and a mark at 5
    // then give 356, which wraps to -4; with a spotPoint of 20 that is inside the 10 allowed.
    const float off = wrap180(puzzle->needleAngle() + lead - puzzle->markAngle());
    if (std::abs(off) < puzzle->spotPoint * 0.5f) fingers_.tap("/Hud/GeneratorPuzzle/TapArea");
    return true;
}

// Taps one key per turn and keeps no count of its own. What to press follows from what the pad has
// taken so far, so a tap that did not register is simply made again.
bool HousePlayer::typeCode() {
    Object* o = find("/RouteUpper/Keypad/Unit");
    PanelNumber* pad = o ? o->get<PanelNumber>() : nullptr;
    if (!pad || !pad->isInit) return false;
    trying_ = "type the code on the keypad";
    fingers_.liftAll();
    Camera* camera = Camera::main(device_);
    if (!camera) return true;
    // The code is read off the father's sheet; the keys are tapped on the pad itself.
    const size_t typed = pad->tapPassword.size();
    std::string key;
    // For a password of 1234, "12" typed leads to key 3, "1234" to OK, and "13" or anything too
    // long to C, which starts over.
    if (pad->tapPassword == pad->password)
        key = "OK";
    else if (typed < pad->password.size() && pad->password.compare(0, typed, pad->tapPassword) == 0)
        key = std::string(1, pad->password[typed]);
    else
        key = "C";
    Object* button = find("/RouteUpper/Keypad/Keys/K" + key);
    Collider* face = button ? button->getInChildren<Collider>() : nullptr;
    if (!face) {
        trying_ = "find the keypad's key " + key;
        return true;
    }
    // While the pad is still writing, its text may not yet show the last key, so no further key is
    // tapped.
    if (pad->writing) return true;
    const Vec3 screen = camera->worldToScreenPoint(face->worldCenter());
    // A point behind the camera has no sensible place on the screen, and is not tapped.
    if (screen.z > 0) fingers_.tapAt({screen.x, screen.y});
    return true;
}

// The enemy is the first AIController whose object also carries KillPlayer; others are passed
// over. The scene is searched anew on each call, and null means there is none.
AIController* HousePlayer::enemy() const {
    for (Object* root : device_.scene().roots())
        for (AIController* ai : root->getAllInChildren<AIController>())
            if (ai->object().get<KillPlayer>()) return ai;
    return nullptr;
}

// Handles danger from the enemy and returns true when it has used the turn. It goes from choosing
// a place (hideIn_), through walking there and being taken in (hidden_), to coming out again. With
// no place to reach, it runs away instead.
bool HousePlayer::hide() {
    Object* me = avatar();
    AIController* ai = enemy();
    controlador* control = me ? me->get<controlador>() : nullptr;
    if (!me || !control) return false;
    const double now = device_.time().realtime;
    const Vec3 at = me->transform().position();
    // With no enemy the far-off point makes every distance test below read as no danger.
    const Vec3 foe = ai ? ai->transform().position() : Vec3(1e6f);
    const float distance = glm::distance(foe, at);
    // Being close on another floor is not danger by itself, but an enemy in its Attack state
    // within 18 is, on any floor.
    const bool sameFloor = std::abs(foe.y - at.y) < 2.2f;
    const bool hunting =
        ai && ai->actualState && ai->actualState->object().name() == "Attack" && distance < 18;
    // Too close on the same floor is danger whatever the enemy is doing: it turns quickly.
    const bool danger = hunting || (sameFloor && distance < 5);
    // Set only as a chase begins, not on every turn of it.
    if (hunting && !wasChased_) chaseCue_ = true;
    wasChased_ = hunting;
    if (danger) calmSince_ = now;
    if (hidden_) {
        // The game has let the player go, so the hiding is over and the place is forgotten.
        // Returning false lets house() carry on in the same turn.
        if (!control->haciendo) {
            hidden_ = false;
            hideIn_ = Ref<Object>();
            return false;
        }
        trying_ = "stay hidden until the enemy has gone";
        // The stick is the way out, once the enemy has been calm and away for a while: straight
        // out of a locker; out of a bed to the side the player looks to, one side then the other.
        const bool go = now - calmSince_ > 4 && (distance > 4 || now - calmSince_ > 20);
        const bool inBed = hideIn_ && hideIn_->get<bed>();
        // The side changes every 3 seconds: at 4 seconds it is right, at 7 left. If one side of
        // the bed is blocked, the other gets its turn.
        const float side = static_cast<int64_t>(now / 3) % 2 ? 1.0f : -1.0f;
        // Coming out needs more than 4 calm seconds. An enemy within 4 while things are calm is on
        // another floor, and after 20 seconds the player no longer waits for it.
        if (!go) {
            fingers_.stick(Vec2(0));
        } else if (inBed) {
            fingers_.look({side * 20, 0});
            fingers_.stick({side, 0.3f});
        } else {
            fingers_.stick({0, 1});
        }
        return true;
    }
    if (control->haciendo && hideIn_) {
        // Went in: the place took the player, whether or not the danger has passed meanwhile.
        hidden_ = true;
        return true;
    }
    // The danger has passed before a place was reached, so the choice is dropped and the run
    // button let go; the next danger chooses afresh.
    if (!danger) {
        hideIn_ = Ref<Object>();
        holdRun(false);
        return false;
    }
    // Held by something other than a hiding place. The player cannot walk now, and house() goes on
    // to wait it out.
    if (control->haciendo) return false;
    // The nearest free place to hide that is not beyond the enemy.
    if (!hideIn_) {
        // By the length of the walk there, not through walls.
        NavigationSystem& nav = navigationOf(device_.scene());
        const NavHit from = nav.samplePosition(at, 2);
        // Also the longest walk accepted. It shrinks with every better place found, and since no
        // walk is shorter than the straight line, the distance test below saves a path search for
        // places that cannot win.
        float best = 12;
        for (Object* root : device_.scene().roots())
            for (HidingPlace* place : root->getAllInChildren<HidingPlace>()) {
                const Vec3 p = place->transform().position();
                if (!place->owner.empty() || place->block || std::abs(p.y - at.y) > 2.2f ||
                    glm::distance(p, at) > best || !from.found)
                    continue;
                const NavHit to = nav.samplePosition(p, 2);
                if (!to.found) continue;
                const NavPath way = nav.calculatePath(from.position, to.position);
                // The enemy must be farther from the place than 0.8 of the walk plus 1: a walk of
                // 10 needs it more than 9 away. A path that gets only part of the way does not
                // count.
                const float d = way.length();
                if (way.status == NavPathStatus::Complete && d < best &&
                    glm::distance(p, foe) > d * 0.8f + 1) {
                    best = d;
                    hideIn_ = Ref<Object>(&place->object());
                }
            }
    }
    // Once chosen, the place is kept on later turns, so the player does not waver between two of
    // them.
    if (Object* place = hideIn_.get()) {
        trying_ = "hide from the enemy in " + place->path();
        holdRun(true);
        // Still on the way: the turn is used up, with the run button held. Only on arrival is it
        // let go and the view turned to the place.
        if (!walkTo(place->transform().position(), 1.4f)) return true;
        holdRun(false);
        aimAt(aimPoint(*place));
        if (hitting(*place) && fingers_.shown("/Hud/pickup")) fingers_.tap("/Hud/pickup");
        return true;
    }
    // Nowhere to hide: run to where the enemy is not.
    NavigationSystem& nav = navigationOf(device_.scene());
    // The spot is kept until it is nearly reached or 4 seconds are over, so the player does not
    // change direction at every turn.
    if (glm::distance(fleeTo_, at) < 1.5f || now > fleeUntil_) {
        float best = -1;
        // Twelve directions, 30 degrees apart, are tried at a distance of 7; those with no
        // walkable ground near them are left out.
        for (int i = 0; i < 12; ++i) {
            const float angle = static_cast<float>(i) * 30.0f;
            const Vec3 probe =
                at + Vec3(std::sin(glm::radians(angle)), 0, std::cos(glm::radians(angle))) * 7.0f;
            const NavHit hit = nav.samplePosition(probe, 2);
            if (!hit.found) continue;
            // Far from the enemy is good, far from the player slightly bad: a spot 12 from the
            // enemy and 7 from the player scores 12 - 2.1 = 9.9.
            const float score = glm::distance(hit.position, foe) - 0.3f * glm::distance(hit.position, at);
            if (score > best) {
                best = score;
                fleeTo_ = hit.position;
            }
        }
        fleeUntil_ = now + 4;
    }
    trying_ = "run from the enemy";
    holdRun(true);
    walkTo(fleeTo_, 1.0f);
    return true;
}

// Presses or releases the run button only when that changes something. The point given on release
// does not matter, as the finger lifts where it was held.
void HousePlayer::holdRun(bool on) {
    if (!on) {
        if (running_) fingers_.hold(Vec2(0), false);
        running_ = false;
        return;
    }
    if (running_) return;
    // If the button is not shown, running_ stays false and the next call tries again.
    if (Object* run = find("/Hud/run"); run && run->activeInHierarchy())
        if (RectTransform* r = run->get<RectTransform>()) {
            fingers_.hold(r->screenRect().center(), on);
            running_ = on;
        }
}

} // namespace qf::playtest
