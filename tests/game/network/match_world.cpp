/*
 * Sets up the shared world of the network tests: a real server on a simulated link, and for each
 * player a device with a game scene and a copy of the match template. join() connects a peer,
 * holds its messages back while buildScene puts the scene together, then lets them through;
 * playAlone() builds the scene without connecting. Tests then act through tap(), type() and
 * leave(), which feed a device's Input and step the whole world. What the players see is read
 * through Seat, whose getters look objects up by path in the match template.
 */
#include "game/network/match_world.hpp"

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/markup.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/utf8.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/network/chats.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/network/game_status.hpp"
#include "game/network/lobby.hpp"
#include "game/network/name_tags.hpp"
#include "game/network/smooth_sync_movement.hpp"
#include "game/network/voice_controls.hpp"
#include "game/player/controlador.hpp"

#include <cstdlib>
#include <stdexcept>

namespace qf::test {

namespace {
// The latency is for one way, so 0.05 makes a round trip of about 0.1 seconds. The rest of the
// profile keeps its defaults.
Backend slowLink(double latency) {
    Backend b;
    b.name = "sim";
    b.profile.latency = latency;
    return b;
}

/// An avatar as the game's template has it, as far as these parts read it: the controller with
/// its name point above the head, and the network endpoint.
void dress(Object& avatar) {
    // The game's own stream stands in for the plain one, so that the lobby can hold copies still.
    if (auto* plain = avatar.get<TransformSync>()) avatar.scene().destroyNow(*plain);
    avatar.add<SmoothSyncMovement>();
    // The point is a child of the avatar, so it moves along with it, 1.9 units above its origin.
    // Name tags are placed from here.
    Object& head = avatar.scene().create("NamePoint", &avatar.transform());
    head.transform().setLocalPosition(Vec3(0, 1.9f, 0));
    avatar.add<controlador>().canvasName = Ref<Object>(head);
    avatar.add<DataMultiplayer>();
}
} // namespace

// Hidden objects are found too, which the checks on closed panels need. A wrong path throws with
// its name in the message, so a test does not go on with a null pointer.
Object& MatchWorld::Seat::at(const std::string& path) const {
    Transform* t = match->transform().find(path);
    if (!t) throw std::runtime_error("no \"" + path + "\" in the match template");
    return t->object();
}

// These getters tie the tests to paths in the "ui/match" template: an object renamed or moved
// there needs its path changed here. get() expects the component to be on the object.
GameStatus& MatchWorld::Seat::status() const {
    return get<GameStatus>("Hud/Notices");
}
StartGame& MatchWorld::Seat::start() const {
    return get<StartGame>("Lobby/Start");
}
LobbyGame& MatchWorld::Seat::lobby() const {
    return get<LobbyGame>("Lobby/Stage");
}
ControlChat& MatchWorld::Seat::chat() const {
    return get<ControlChat>("Hud/Chat");
}
// Shares the object "Hud/Chat" with ControlChat: the line chat and the channel chat are two
// components side by side.
ManagerChat& MatchWorld::Seat::channel() const {
    return get<ManagerChat>("Hud/Chat");
}
PointerManage& MatchWorld::Seat::tags() const {
    return get<PointerManage>("Hud/NameTags");
}
VoiceManager& MatchWorld::Seat::voice() const {
    return get<VoiceManager>("Hud/Voice");
}

// Looks at direct children only and skips those without a Text. The strings still hold their
// markup; shownText turns them into what is displayed.
std::vector<std::string> MatchWorld::Seat::texts(const std::string& path) const {
    std::vector<std::string> out;
    for (Transform* child : at(path).transform().children())
        if (Text* t = child->object().get<Text>()) out.push_back(t->text);
    return out;
}

// The library is built in the body because it needs the content folder from the environment, and
// it uses the types held by content_, which is declared earlier and so outlives it. A step that
// fails throws, since a world without content or server can't run a test.
MatchWorld::MatchWorld(int maxPlayers, double latency)
    : maxPlayers_(maxPlayers)
    , world_(slowLink(latency)) {
    const char* dir = std::getenv("QUILLFEN_CONTENT");
    if (!dir) throw std::runtime_error("QUILLFEN_CONTENT is not set");
    library_ =
        std::make_unique<ContentLibrary>(content_.types, dir, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
    std::string error;
    if (!library_->open(error)) throw std::runtime_error(error);
    if (!world_.startServer()) throw std::runtime_error("the server did not start");
}

MatchWorld::~MatchWorld() {
    // The channel's client talks through the peer's links, which go before the device does.
    for (auto& seat : seats_) {
        DeviceScope scope(seat->device());
        if (seat->match) seat->channel().chatClient.reset();
    }
}

// The order counts: the device's settings and saved name come first, then the game scene from the
// small test content, then the switch to the real templates, and last the match copy with the
// references between the two. On false the callers drop the seat, so a half-built one never
// reaches seats_.
bool MatchWorld::buildScene(Seat& seat, bool online) {
    Device& device = seat.device();
    DeviceScope scope(device);
    // A fixed size gives the HUD the same layout in each run, and with it the points that tap()
    // aims at.
    device.app().setScreenSize(1280, 720);
    // SaveLoad::state() takes no device, so the scope opened above decides whose saved state gets
    // the name.
    SaveLoad::state().nombre = seat.peer->nickname;
    seat.mg = &buildGameScene(device, content_,
                              {.playerId = "Bruno", .online = online, .configure = [](ManageGame& mg) {
                                   mg.textClone = "ui/message_line";
                               }});
    // From here on the game copies the real templates: message lines, chat lines, name tags.
    setTemplateSource(device, library_.get());
    Object& camera = *seat.mg->MainCamara;
    camera.setTag("MainCamera");
    camera.add<Camera>();
    seat.match = instantiate(*library_, device.scene(), "ui/match", Vec3(0, 0, 6), kIdentity);
    if (!seat.match) return false;
    ManageGame& mg = *seat.mg;
    // The game scene and the match template are built separately and don't know each other, so the
    // manager is given the HUD parts by hand.
    mg.gameStatus = Ref<GameStatus>(seat.status());
    mg.pointerM = Ref<PointerManage>(seat.tags());
    // A level lists the start object in its registry, as the proving ground does.
    auto& registry = seat.match->add<ManageObjects>();
    TypeObjectPool pool;
    pool.name = "match";
    pool.type = TypeObject::Important;
    pool.objetos = {Ref<PickupObj>(seat.at("Lobby/Start").get<StartGame>())};
    pool.zonas = {Zones{.name = "all", .idZone = 0, .ObjOnline = 1, .ObjOffline = 1}};
    registry.objetos.push_back(std::move(pool));
    mg.mobj = Ref<ManageObjects>(&registry);
    mg.ps = Ref<pausa>(seat.at("Hud/Pause").get<pausa>());
    // The tags are placed by projecting world points through this camera; tests that move it move
    // the tags.
    seat.tags().camara = Ref<Camera>(camera.get<Camera>());
    return true;
}

// The spawner and the chat and voice links are set before connecting, so they are in place when
// the room starts to send avatars and when the scene is built.
bool MatchWorld::join(const std::string& nickname, bool settle) {
    RoomWorld::Peer& p = world_.add(nickname);
    Device* device = p.device.get();
    // The spawner is kept and called for later avatars, long after this function has returned, so
    // it holds the device pointer by value. The caller's own setup runs on the new object before
    // dress() adds the game's parts.
    p.client->setSpawner(
        [device](std::string_view name, Vec3 pos, Quat rot, const std::function<void(Object&)>& before) {
            return makeNetObject(*device, name, pos, rot, [&](Object& o) {
                if (before) before(o);
                dress(o);
            });
        });
    {
        chat::HostChatLinks* links = p.chatLinks.get();
        ChatService& service = device->local<ChatService>();
        service.connector = [links] { return links->connect("server", 5055); };
        device->local<VoiceChat>().session = p.voice.get();
    }
    if (!world_.connect(p)) return false;
    // As while the game scene loads on joining: what the room says waits until the scene stands.
    RoomClient* client = p.client.get();
    client->joinedRoom.subscribe(client, [client] { client->isMessageQueueRunning = false; });
    // The first seat of the world makes the room and later ones enter it, so a world that began
    // with playAlone() is not meant to be joined.
    if (seats_.empty())
        client->createRoom("house", {maxPlayers_, true, {{"G", 0}, {"R", 1}, {"E", 0}}});
    else
        client->joinRoom("house");
    if (!world_.runUntil([&] { return client->inRoom(); }, 20)) return false;
    // The pause is meant for this one entry. If the handler stayed, a later entry would stop the
    // queue with nothing to start it again.
    client->joinedRoom.unsubscribe(client);
    auto seat = std::make_unique<Seat>();
    seat->peer = &p;
    bool built = buildScene(*seat, true);
    // Held messages are handled from now on, with a scene to receive them. This comes before the
    // check on built, so a failed build does not leave the queue stopped.
    client->isMessageQueueRunning = true;
    if (!built) return false;
    seats_.push_back(std::move(seat));
    if (!settle) return true;
    return world_.runUntil(
        [&] {
            // Only seats still in the room count. With Ana, Bea and Cai seated, Bea gone and Dov
            // just arrived, present is 3, and Bea's device is not asked.
            int present = 0;
            for (auto& s : seats_)
                present += s->peer->client->inRoom() ? 1 : 0;
            for (auto& s : seats_)
                if (s->peer->client->inRoom() && s->mg->CantidadDeJugadores() != present) return false;
            return true;
        },
        20);
}

// The peer is made for its device and nickname but never connected. The short run at the end gives
// the new scene time to start up.
bool MatchWorld::playAlone(const std::string& nickname) {
    RoomWorld::Peer& p = world_.add(nickname);
    auto seat = std::make_unique<Seat>();
    seat->peer = &p;
    if (!buildScene(*seat, false)) return false;
    seats_.push_back(std::move(seat));
    world_.run(0.1);
    return true;
}

void MatchWorld::tap(size_t i, const std::string& path) {
    Seat& seat = *seats_[i];
    // The middle is worked out within the element's own device scope, which closes before the
    // world steps, because a step moves the other devices on as well.
    Vec2 middle;
    {
        DeviceScope scope(seat.device());
        RectTransform* rect = seat.at(path).get<RectTransform>();
        if (!rect) throw std::runtime_error("\"" + path + "\" is not an interface element");
        middle = rect->screenRect().center();
    }
    Input& in = Input::of(seat.device());
    // A new number for each tap keeps a touch from being taken for the continuation of an earlier
    // one.
    int finger = ++fingers_;
    in.feedTouch(finger, TouchPhase::Began, middle);
    world_.step();
    // The press had a step of its own, so the interface sees a finger go down in one frame and
    // come up in the next, as a tap needs.
    in.feedTouch(finger, TouchPhase::Ended, middle);
    world_.step();
}

// Each part gets its own step: the text is in the field before Return goes down, and Return is let
// go again so that the next call makes a fresh press.
void MatchWorld::type(size_t i, const std::string& text) {
    Input& in = Input::of(seats_[i]->device());
    in.feedText(text);
    world_.step();
    in.feedKey("return", true);
    world_.step();
    in.feedKey("return", false);
    world_.step();
}

// Expects the pause menu to be closed, and does not wait for the others to hear of it. The seat
// keeps its index, so the numbers of later seats don't shift.
void MatchWorld::leave(size_t i) {
    tap(i, "Hud/Pause/Open");
    tap(i, "Hud/Pause/Menu/Window/Leave");
}

ShownText shownText(const std::string& markup) {
    ShownText out;
    std::u32string chars;
    // There is one colour for each character, not for each byte of the text: "Ёжик" gives four
    // colours but eight bytes in UTF-8.
    for (const StyledChar& c : parseMarkup(markup, true, Vec4(1))) {
        chars.push_back(c.ch);
        out.colours.push_back(c.color);
    }
    out.text = utf8::encode(chars);
    return out;
}

// Avatars are matched by nickname, so the names in one world must differ. A device's own avatar is
// skipped, which makes copyOf(i, i) null; a copy that was put away is still found while it is
// listed.
Object* MatchWorld::copyOf(size_t i, size_t j) const {
    for (const Ref<NetworkView>& v : seats_[i]->mg->jugadores)
        if (v && !v->isMine() && v->owner() && v->owner()->nickname == seats_[j]->peer->nickname)
            return &v->object();
    return nullptr;
}

} // namespace qf::test
