/*
 * Brings a game scene up in one pass from onCreate, then relays what happens in the room to the
 * ManageEvent hub. Startup fixes the mode first, then switches the level's objects, creates the
 * local avatar and takes the round's values from the room or, offline, from the save and a random
 * draw. Methods that read or change the room get their client from room(), whose null result
 * selects the offline path or ends the call. Later the client's callbacks reach the On...
 * handlers, which raise hub events and, on arrivals and departures, also close or reopen the room.
 */
#include "game/core/manage_game.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/manage_post_processing.hpp"
#include "game/core/metodos.hpp"
#include "game/core/save_load.hpp"
#include "game/core/show_dialog.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/templates.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/network/game_status.hpp"
#include "game/network/name_tags.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/look_back.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/player/walk_to.hpp"
#include "game/world/mash_button.hpp"
#include "game/world/rewarded_hint.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"

#include <algorithm>

namespace qf {

void ObjGameMode::describe(Record<ObjGameMode>& r) {
    r.field("DestroyObj", &ObjGameMode::DestroyObj);
    r.field("EnableObj", &ObjGameMode::EnableObj);
    r.field("DisableObj", &ObjGameMode::DisableObj);
    r.field("ModoMultijugador", &ObjGameMode::ModoMultijugador);
}

// Run state such as IsMultiplayer, jugador and jugadores is not registered here; startup and
// AddPlayer fill it.
void ManageGame::describe(Schema<ManageGame>& s) {
    s.createOrder(-1); // after the hub, before the rest of its scene
    s.field("ps", &ManageGame::ps);
    s.field("joystick", &ManageGame::joystick);
    s.field("mt", &ManageGame::mt);
    s.field("inputMobile", &ManageGame::inputMobile);
    s.field("ph", &ManageGame::ph);
    s.field("posicionar", &ManageGame::posicionar);
    s.field("lb", &ManageGame::lb);
    s.field("sm", &ManageGame::sm);
    s.field("cr", &ManageGame::cr);
    s.field("mpp", &ManageGame::mpp);
    s.field("mobj", &ManageGame::mobj);
    s.field("dataBaseIv", &ManageGame::dataBaseIv);
    s.field("iv", &ManageGame::iv);
    s.field("pointerM", &ManageGame::pointerM);
    s.field("dialog", &ManageGame::dialog);
    s.field("pistas", &ManageGame::pistas);
    s.field("gameStatus", &ManageGame::gameStatus);
    s.field("botonEvent", &ManageGame::botonEvent);
    s.field("MainCamara", &ManageGame::MainCamara);
    s.field("jugadoresClone", &ManageGame::jugadoresClone);
    s.field("papel", &ManageGame::papel);
    s.field("textClone", &ManageGame::textClone);
    s.field("objGameMode", &ManageGame::objGameMode);
    s.field("ColorTrain", &ManageGame::ColorTrain);
    s.action("UpdatePlayerProperties", &ManageGame::UpdatePlayerProperties);
}

// Reads the per-device slot that onCreate fills, so each device has its own manager and callers
// must handle null.
ManageGame* ManageGame::mg() {
    Device* d = Device::current();
    return d ? d->instance<ManageGame>().get() : nullptr;
}

// The mode is tested before the client, so an offline game gets null even if a client exists.
// Callers need no further test for being in a room.
RoomClient* ManageGame::room() const {
    if (!IsMultiplayer) return nullptr;
    RoomClient* client = RoomClient::of(device());
    return client && client->inRoom() ? client : nullptr;
}

namespace {
/// The stored "intersticial" (absent counts as 0): 0 or less asks for the level-start ad.
void showLevelInterstitial() {
    SaveLoad* save = SaveLoad::Save();
    int shown = save ? save->GetData("intersticial").asInt(0) : 0;
    if (shown > 0) return;
    if (Publicidad* ads = Publicidad::publicidad()) ads->MostrarIntersticial();
}
} // namespace

// The order matters: room() depends on IsMultiplayer, so the mode is set before startUp. The
// instance slot is filled before it too, so code that runs while the avatar is being created
// already gets this manager from mg().
void ManageGame::onCreate() {
    IsMultiplayer = SaveLoad::state().multijugador;
    device().instance<ManageGame>() = Ref<ManageGame>(this);
    if (RoomClient* client = RoomClient::of(device())) {
        client->playerEntered.subscribe(this, &ManageGame::OnPlayerEntered);
        client->playerLeft.subscribe(this, &ManageGame::OnPlayerLeft);
        client->playerPropertiesUpdate.subscribe(this, &ManageGame::OnPlayerProperties);
        client->masterClientSwitched.subscribe(this, &ManageGame::OnMasterSwitched);
        client->roomPropertiesUpdate.subscribe(this, &ManageGame::OnRoomProperties);
    }
    startUp();
}

// Mirrors the subscriptions made in onCreate; a handler added there needs its counterpart here, or
// the client would keep calling a destroyed manager.
void ManageGame::onDestroy() {
    if (RoomClient* client = RoomClient::of(device())) {
        client->playerEntered.unsubscribe(this, &ManageGame::OnPlayerEntered);
        client->playerLeft.unsubscribe(this, &ManageGame::OnPlayerLeft);
        client->playerPropertiesUpdate.unsubscribe(this, &ManageGame::OnPlayerProperties);
        client->masterClientSwitched.unsubscribe(this, &ManageGame::OnMasterSwitched);
        client->roomPropertiesUpdate.unsubscribe(this, &ManageGame::OnRoomProperties);
    }
}

void ManageGame::startUp() {
    RoomClient* client = room();
    if (IsMultiplayer && !client) log::error("online game scene started outside a room");
    // The fallback name also serves an online scene that started outside a room, because the test
    // is on the client and not on the mode.
    playerName = client ? client->nickname() : "unknow";
    // Online, the ad is left to UpdatePlayerProperties, so a start shows it from one of the two
    // places and not both.
    if (!IsMultiplayer) showLevelInterstitial();
    // Amounts are zeroed before the avatar is created, so items granted during its creation are
    // not wiped.
    if (DataBaseInventory* db = dataBaseIv.get())
        for (Item& item : db->listaObjetos)
            item.amount = 0;
    applyObjectSet();
    spawnLocalAvatar();
    readRoomProperties();
    // Deferred rather than called in line, so hub listeners that subscribe shortly after this
    // manager is created still hear the weapons. Offline the call finds no room and returns.
    invoke(
        1, [this] { UpdatePlayerProperties(); }, "UpdatePlayerProperties");
}

// Uses the first entry whose flag equals the current mode; further entries for the same mode are
// ignored, and with no match the scene stays as it was loaded. Objects are enabled, then disabled,
// then destroyed, so one listed under both EnableObj and DisableObj ends up inactive.
void ManageGame::applyObjectSet() {
    auto set = std::find_if(objGameMode.begin(), objGameMode.end(),
                            [&](const ObjGameMode& m) { return m.ModoMultijugador == IsMultiplayer; });
    if (set == objGameMode.end()) return;
    for (const Ref<Object>& o : set->EnableObj)
        if (o) o->setActive(true);
    for (const Ref<Object>& o : set->DisableObj)
        if (o) o->setActive(false);
    for (const Ref<Object>& o : set->DestroyObj)
        if (o) scene().destroy(*o);
}

void ManageGame::spawnLocalAvatar() {
    ControlRising* rising = cr.get();
    // The test is room() and not IsMultiplayer, so an online scene outside a room takes the first
    // point just like an offline one. That point's disponible flag is cleared to mark it as used.
    if (room() && rising) {
        rising->UpdateData();
    } else if (rising && !rising->points.empty()) {
        ourPointId = rising->points.front().idPoint;
        rising->points.front().disponible = false;
    }

    // The conditional produces a temporary string, and binding it to the reference keeps it alive
    // until the function ends. Without a save the wanted name is empty and normally falls through
    // to the first template.
    const std::string& wanted = SaveLoad::Save() ? SaveLoad::Save()->PlayerId : std::string();
    auto chosen = std::find(jugadoresClone.begin(), jugadoresClone.end(), wanted);
    if (chosen == jugadoresClone.end()) {
        // Leaves jugador and dataMultiplayerMine empty; startUp still goes on to read the room
        // properties, so users of either reference must test it.
        if (jugadoresClone.empty()) {
            log::error("the game scene has no character templates");
            return;
        }
        log::warning("no character \"{}\": the first one, \"{}\", stands in", wanted, jugadoresClone.front());
        chosen = jugadoresClone.begin();
    }

    Vec3 position(0);
    Quat rotation = kIdentity;
    // The point is looked up again by id instead of reusing points.front(), so both modes share
    // this path. If the first point has idPoint 3, ourPointId is 3 and the "start" point with id 3
    // is used.
    if (RisingPoint* start = rising ? rising->GetPointByID("start", ourPointId) : nullptr) {
        position = start->place().position();
        rotation = start->place().rotation();
    } else {
        log::warning("no start point {}: the avatar starts at the origin", ourPointId);
    }
    // Only the yaw is copied, so the view begins turned the same way as the avatar while the
    // camera's other angles stay. Without a start point the rotation is the identity and the yaw
    // becomes 0.
    if (Object* camera = MainCamara.get())
        if (cam* look = camera->get<cam>()) look->angle.y = toEuler(rotation).y;

    Object* avatar = nullptr;
    // Online the client creates the avatar, offline a plain copy of the same template is made.
    // Either result may be null, which the two references below then carry as empty.
    if (RoomClient* client = room())
        avatar = client->instantiate(*chosen, position, rotation);
    else
        avatar = copyTemplate(*chosen, position, rotation);
    jugador = Ref<Object>(avatar);
    dataMultiplayerMine = Ref<DataMultiplayer>(avatar ? avatar->get<DataMultiplayer>() : nullptr);
}

// Fills startGame, randomIndex and EnemigoID once per scene. Online they come from the room, so
// clients that read the same properties agree on them.
void ManageGame::readRoomProperties() {
    if (RoomClient* client = room()) {
        const net::Properties& props = client->room().props;
        // A missing key is logged and read as 0, so one absent property does not stop the others
        // from loading.
        auto read = [&](const char* key) {
            auto it = props.find(key);
            if (it == props.end()) {
                log::warning("the room has no property \"{}\"", key);
                return 0;
            }
            return it->second.asInt(0);
        };
        startGame = read("G");
        randomIndex = read("R");
        EnemigoID = read("E");
    } else {
        startGame = 0;
        randomIndex = device().random().range(0, 3);
        const CustomizeObjs* enemy = SaveLoad::Save() ? SaveLoad::Save()->GetHashtable("ENE") : nullptr;
        if (!enemy) log::warning("no enemy was chosen for this run: enemy kind 0");
        EnemigoID = enemy ? enemy->extraId : 0;
    }
    // Copies the value in use back into the save's "ENE" entry. If the room says 2 and the local
    // entry held 0, the entry becomes 2; offline it is rewritten with its own value. No entry is
    // created when there is none.
    if (SaveLoad* save = SaveLoad::Save())
        if (CustomizeObjs* enemy = save->GetHashtable("ENE")) enemy->extraId = EnemigoID;
}

// Entries whose view is gone or has no owner are passed over, so a stale registry entry cannot end
// the search early. If two players share a nickname, the one registered first is returned.
Transform* ManageGame::GetPlayerByName(const std::string& name) const {
    if (!IsMultiplayer) return jugador ? &jugador->transform() : nullptr;
    for (const Ref<NetworkView>& r : jugadores) {
        NetworkView* view = r.get();
        const Player* owner = view ? view->owner() : nullptr;
        if (owner && owner->nickname == name) return &view->transform();
    }
    return nullptr;
}

// Does not look for an existing entry, so each view must be added once or it is counted twice. The
// view is stored before the events are raised, so PlayerCounter already includes the newcomer.
void ManageGame::AddPlayer(NetworkView* view) {
    if (!view) return;
    jugadores.emplace_back(view);
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerCounter.raise(CantidadDeJugadores());
        hub->newPlayer.raise(view->transform());
    }
}

// A null result does not mean failure: it is also the answer for a timed line that was shown and
// for a text already on screen.
Object* ManageGame::ShowText(const std::string& texto, float timeToDestroy, bool unlimited,
                             Transform* paper) {
    if (!paper && papel) paper = &papel->transform();
    if (texto.empty() || !paper) return nullptr;
    // A repeated text returns before any destruction is scheduled, so it does not prolong the line
    // that is already showing.
    for (Transform* child : paper->children())
        if (Text* t = child->object().get<Text>(); t && t->text == texto) return nullptr;
    Object* line = copyTemplate(textClone, paper->position(), paper->rotation(), paper);
    if (!line) return nullptr;
    // With a local scale of 1 the line takes its size from the container, whatever scale the
    // template carried.
    line->transform().setLocalScale(Vec3(1));
    if (Text* t = line->getInChildren<Text>()) t->text = texto;
    if (unlimited) return line;
    scene().destroy(*line, timeToDestroy);
    return nullptr;
}

// Only the master client writes. Other clients return silently, so the same game code may call
// this everywhere and still produce one write. Local copies such as startGame are not changed
// here.
void ManageGame::UpdateCustomProperties(const std::string& key, int value) {
    RoomClient* client = room();
    if (!client || !client->isMasterClient()) return;
    client->setRoomProperties({{key, Value(value)}});
}

// Closing is unconditional for the master, while reopening is refused once startGame is 1. In a
// room for 4, the fourth arrival closes it and a departure reopens it, unless the game has
// started.
void ManageGame::RoomStatus(bool close) {
    RoomClient* client = room();
    if (!client || !client->isMasterClient()) return;
    if (close)
        client->setRoomOpen(false);
    else if (startGame != 1)
        client->setRoomOpen(true);
}

void ManageGame::UpdatePlayerProperties() {
    RoomClient* client = room();
    if (!client) return;
    // Each event carries a property set with just "Weapon" in it; players who have not published
    // one are skipped.
    if (ManageEvent* hub = ManageEvent::eventos())
        for (const Player& p : client->players())
            if (auto it = p.props.find("Weapon"); it != p.props.end())
                hub->UpdatePlayerProperties.raise(p, net::Properties{{"Weapon", it->second}});
    if (!SaveLoad::state().create) showLevelInterstitial();
}

// A maximum of 0 or less counts as no limit, so such a room is never full. With a maximum of 4, 3
// players give false and 4 give true.
bool ManageGame::roomIsFull() const {
    RoomClient* client = room();
    if (!client) return false;
    int max = client->room().maxPlayers;
    return max > 0 && static_cast<int>(client->players().size()) >= max;
}

void ManageGame::OnPlayerEntered(const Player& player) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->PlayerEnterRoom.raise(player);
    RoomStatus(roomIsFull());
}

// Hub listeners run before the registry is cleaned, so they can still look up the leaver's avatar.
// Fullness is judged last, after the listeners and the cleanup.
void ManageGame::OnPlayerLeft(const Player& player) {
    std::string nickname = player.nickname; // listeners may change the room's list
    if (ManageEvent* hub = ManageEvent::eventos()) hub->PlayerLeftRoom.raise(player);
    removeLeaver(nickname);
    RoomStatus(roomIsFull());
}

// Drops the first avatar with this nickname and stops, since erasing invalidates the iterator.
// Entries without a live view or owner that are met on the way are erased too: from an empty
// entry, A and B, removing A leaves B. The count is announced even if nothing matched.
void ManageGame::removeLeaver(const std::string& nickname) {
    for (auto it = jugadores.begin(); it != jugadores.end();) {
        NetworkView* view = it->get();
        const Player* owner = view ? view->owner() : nullptr;
        if (owner && owner->nickname == nickname) {
            jugadores.erase(it);
            break;
        }
        it = owner ? it + 1 : jugadores.erase(it);
    }
    if (ManageEvent* hub = ManageEvent::eventos()) hub->PlayerCounter.raise(CantidadDeJugadores());
}

// Feeds the same hub event as UpdatePlayerProperties, so listeners must accept hearing a weapon
// they already know.
void ManageGame::OnPlayerProperties(const Player& player, const net::Properties& changed) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->UpdatePlayerProperties.raise(player, changed);
}

void ManageGame::OnMasterSwitched(const Player& player) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->SwitchMasterClient.raise(player);
}

// Only forwards the change; the values readRoomProperties took at startup are not refreshed here.
void ManageGame::OnRoomProperties(const net::Properties& changed) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->RoomPropertiesUpdate.raise(changed);
}

} // namespace qf
