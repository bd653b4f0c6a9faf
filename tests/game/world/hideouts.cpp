/*
 * Runs the game's own scenes for tests, either on one offline device or on several that share a
 * room over a simulated network. Content is opened once and then built on each device; starting
 * fills a list of sides, one per device, through which a test reaches that player's manager and
 * objects. Afterwards run and runUntil advance whichever world was started, so a start has to come
 * before them. A failed start returns false, in several cases with the reason left in the
 * content's error.
 */
#include "game/world/hideouts.hpp"

#include "engine/engine_types.hpp"
#include "engine/scene/object.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/game_types.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/look_camera.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>
#include <cstdlib>

namespace qf::test {

int WorldSpy::count(const std::string& what) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

// The stick is written anew on every frame, so a value set once by the test keeps holding. A look
// of 0 leaves the camera's turning value untouched, while a stick of zero is still written.
void HoldStick::onFrame() {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    if (myJoystick* j = mg->joystick.get()) j->position = j->position1 = stick;
    if (Object* camera = mg->MainCamara.get())
        if (cam* c = camera->get<cam>(); c && look != 0) c->valorRotacionSec = look;
}

HideoutsContent::HideoutsContent() {
    registerEngineTypes(types);
    registerGameTypes(types);
    types.add<WorldSpy>("WorldSpy");
    const char* content = std::getenv("QUILLFEN_CONTENT");
    if (!content) {
        error = "QUILLFEN_CONTENT is not set";
        return;
    }
    library = std::make_unique<ContentLibrary>(types, content, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
    // The catalog is made even when opening fails, so it is opened, not the catalog, that tells
    // whether scenes can be built.
    opened = library->open(error);
    catalog = std::make_unique<SceneFileCatalog>(*library);
}

bool HideoutsContent::build(Device& device, bool online) {
    DeviceScope scope(device);
    // Set before the scene is built, so that whatever reads the mode while the scene is being made
    // finds the right one.
    SaveLoad::state().multijugador = online;
    setTemplateSource(device, library.get());
    Scene& built = device.resetScene(scene, catalog->indexOf(scene));
    return catalog->build(built, error);
}

Object* Side::find(const std::string& path) const {
    return device->scene().find(path);
}

// Finds another player's avatar as this device sees it. Empty references and the device's own
// avatar are passed over; the result is null while no copy with that nickname is present.
Object* Side::copyOf(const std::string& who) const {
    for (const Ref<NetworkView>& v : mg->jugadores)
        if (v && !v->isMine() && v->owner() && v->owner()->nickname == who) return &v->object();
    return nullptr;
}

WorldSpy& addSpy(Device& device, const TypeRegistry& types) {
    Object& holder = device.scene().create("Spy");
    return static_cast<WorldSpy&>(holder.attach(std::make_unique<WorldSpy>(), types.find("WorldSpy")));
}

// The call is appended, so what the list did before still happens; the spy gets the text as its
// argument.
void spyOn(ActionList& list, Object& spyHolder, const std::string& what, const TypeRegistry& types) {
    ActionList::Call call;
    call.target = Ref<Object>(spyHolder);
    call.type = types.find("WorldSpy");
    call.action = "Hit";
    call.argument = Value(what);
    list.calls.push_back(call);
}

bool Hideouts::fail(const std::string& why) {
    content.error = why;
    return false;
}

Hideouts::Hideouts(net::LinkProfile link)
    : link_(link) {}

Hideouts::~Hideouts() = default;

bool Hideouts::startOffline() {
    if (!content.opened) return false;
    offline_ = std::make_unique<TestDevice>(seed, content.catalog.get());
    if (!content.build(offline_->device(), false)) return false;
    // Half a second lets the scene start; only then is the manager read and its player checked.
    // The scope is needed because ManageGame::mg() answers for the current device.
    offline_->run(0.5f);
    DeviceScope scope(offline_->device());
    sides.push_back({&offline_->device(), ManageGame::mg(), "unknow"});
    return sides.back().mg && sides.back().mg->jugador;
}

bool Hideouts::startOnline(const std::vector<std::string>& names) {
    if (!content.opened) return false;
    world_ = std::make_unique<RoomWorld>(Backend{"hideouts", false, link_});
    if (!world_->startServer()) return fail("the server did not start");
    for (size_t i = 0; i < names.size(); ++i) {
        RoomWorld::Peer& p = world_->add(names[i], false);
        // The client gets the content before it connects.
        p.client->useContent(*content.library);
        if (!world_->connect(p)) return fail(names[i] + " did not connect");
        if (i == 0)
            p.client->createRoom("hideouts", {4, true, {{"G", 0}, {"R", 0}, {"E", content.enemyKind}}});
        else
            p.client->joinRoom("hideouts");
        // One player is fully inside before the next begins, so the room exists by the time the
        // second asks to join it.
        if (!world_->runUntil([&] { return p.client->inRoom() && p.client->localPlayer(); }, 20))
            return fail(names[i] + " did not get into the room");
    }
    // Every room is built before any avatar is announced, so that none arrives at a device
    // whose room is still to come.
    for (size_t i = 0; i < names.size(); ++i) {
        RoomWorld::Peer& p = *world_->peers()[i];
        if (!content.build(*p.device, true)) return false;
        DeviceScope scope(*p.device);
        sides.push_back({p.device.get(), ManageGame::mg(), names[i]});
    }
    const bool everyoneSeen = world_->runUntil(
        [&] {
            // Three names need three sides that each count three players; one device lagging
            // behind keeps the wait going, for at most 20 seconds.
            for (Side& s : sides)
                if (!s.mg || !s.mg->jugador || !s.mg->dataMultiplayerMine ||
                    s.mg->CantidadDeJugadores() != static_cast<int>(sides.size()))
                    return false;
            return true;
        },
        20);
    return everyoneSeen || fail("the devices did not see every avatar");
}

void Hideouts::run(double seconds) {
    if (world_)
        world_->run(seconds);
    else
        offline_->run(static_cast<float>(seconds));
}

bool Hideouts::runUntil(const std::function<bool()>& done, double seconds) {
    if (world_) return world_->runUntil(done, seconds);
    // Offline a second is 60 frames, so 2 seconds allow 120. The condition is tested before each
    // frame and once more after the last.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        offline_->frames(1);
    }
    return done();
}

// Only online. The delay replaces the link's latency for this one side and starts from the
// original profile, so a second call does not add to the first.
void Hideouts::delayLink(size_t side, double seconds) {
    net::LinkProfile delayed = link_;
    delayed.latency = seconds;
    world_->sim()->setProfile(*world_->peers()[side]->host, delayed);
}

void Hideouts::leave(size_t side) {
    world_->peers()[side]->client->leaveRoom();
    // The entry stays in the list, so the other sides keep the indices they share with the peers.
    sides[side].gone = true;
}

} // namespace qf::test
