/*
 * Takes the player from the menu into an online room. Connecting settles the region and opens the
 * room service, the lobby callback checks how full the region is, and a create, join or random
 * request then asks for a room. Answers come back as events from the room client, subscribed while
 * this component is enabled, and mostly end in a switch of panels. Three flags remember which kind
 * of request was made last; they steer the handling of the answer and are copied to the run state
 * in each frame. Creating a room has to be earned with reward videos, whose count is stored.
 */
#include "game/frontend/menu_multiplayer.hpp"

#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/online_play.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/region_caps.hpp"
#include "game/frontend/reward_ad.hpp"
#include "services/rooms/room_client.hpp"

#include <algorithm>
#include <charconv>

namespace qf {
namespace {

constexpr int kOnlineBuildIndex = 3;

// Accepts an empty reference, so the callers need not check the objects they switch.
void setActive(const Ref<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}

void fill(const Ref<Image>& image, float amount) {
    if (Image* i = image.get()) i->setFillAmount(amount);
}

// Settings the store lists go through it, with its types; the others straight to the device.
bool listed(const SaveLoad* save, std::string_view key) {
    return save && std::any_of(save->datos.begin(), save->datos.end(),
                               [&](const PlayerPrefsData& d) { return d.name == key; });
}

// Has to choose between the two stores in the same way as `store` below; otherwise a value written
// to one would be looked up in the other.
int storedInt(Device& device, std::string_view key, int fallback) {
    SaveLoad* save = SaveLoad::Save();
    if (listed(save, key)) return save->GetData(key).asInt(fallback);
    return device.settings().getInt(key, fallback);
}

void store(Device& device, std::string_view key, const Value& value) {
    SaveLoad* save = SaveLoad::Save();
    // The save data takes precedence when it lists the key. In the device store, everything that
    // is not a string is written as an integer.
    if (listed(save, key)) return save->SaveData(key, value);
    if (value.kind() == Value::Kind::String)
        device.settings().setString(key, value.asString());
    else
        device.settings().setInt(key, value.asInt(0));
}

} // namespace

// Adds a number to the name so that players with the same name can usually be told apart: draws of
// 50 and 420 turn "Ana" into "Ana470". Equal results remain possible.
std::string numberedNickname(std::string_view name, Random& random) {
    // Drawn in a statement of its own, because C++ does not fix the order in which the operands of
    // + are evaluated. This keeps the order of the two draws the same everywhere.
    const int first = random.range(0, 200);
    return std::string(name) + std::to_string(first + random.range(300, 800));
}

// Starts from three default entries and lets the save data replace or extend them. Without save
// data the defaults alone are returned.
net::Properties newRoomProperties(Device& device) {
    net::Properties props{{"G", 0}, {"R", device.random().range(0, 3)}, {"E", 0}};
    if (SaveLoad* save = SaveLoad::Save()) {
        if (const CustomizeObjs* enemy = save->GetHashtable("ENE")) props["E"] = enemy->extraId;
        // Each option of the Hashtable type is entered under its own name. Since this comes last,
        // an option named like a default replaces it, and of two options with the same name the
        // later one stays.
        for (const CustomizeObjs& option : save->customizeObj)
            if (option.typeData == TypeData::Hashtable) props[option.HashtableName] = option.extraId;
    }
    return props;
}

void Panel::describe(Record<Panel>& r) {
    r.field("id", &Panel::id);
    r.field("panel", &Panel::panel);
    r.field("paneles", &Panel::paneles);
}

void MenuMultiplayer::describe(Schema<MenuMultiplayer>& s) {
    s.field("paneles", &MenuMultiplayer::paneles);
    s.field("rewardAd", &MenuMultiplayer::rewardAd);
    s.field("MaxPlayers", &MenuMultiplayer::MaxPlayers);
    s.field("Partida", &MenuMultiplayer::Partida);
    s.field("playerName", &MenuMultiplayer::playerName);
    s.field("botonJugar", &MenuMultiplayer::botonJugar);
    s.field("roomName", &MenuMultiplayer::roomName);
    s.field("botonCrear", &MenuMultiplayer::botonCrear);
    s.field("botonAtras", &MenuMultiplayer::botonAtras);
    s.field("MsmCreando", &MenuMultiplayer::MsmCreando);
    s.field("error", &MenuMultiplayer::error);
    s.field("roomNameJoin", &MenuMultiplayer::roomNameJoin);
    s.field("botonUnirse", &MenuMultiplayer::botonUnirse);
    s.field("botonAtrasJoin", &MenuMultiplayer::botonAtrasJoin);
    s.field("msmJoin", &MenuMultiplayer::msmJoin);
    s.field("errorJoin", &MenuMultiplayer::errorJoin);
    s.field("barra", &MenuMultiplayer::barra);
    s.field("verVideo", &MenuMultiplayer::verVideo);
    s.field("cronometro", &MenuMultiplayer::cronometro);
    s.field("crearPartida", &MenuMultiplayer::crearPartida);
    s.field("barraRandom", &MenuMultiplayer::barraRandom);
    s.field("verVideoRandom", &MenuMultiplayer::verVideoRandom);
    s.field("cronometroRandom", &MenuMultiplayer::cronometroRandom);
    s.field("randomGame", &MenuMultiplayer::randomGame);
    s.field("idReward", &MenuMultiplayer::idReward);
    s.action("Region", &MenuMultiplayer::Region);
    s.action("IntroducirNombre", &MenuMultiplayer::IntroducirNombre);
    // CheckPlayButton is overloaded; the cast selects the form without parameters.
    s.action("CheckPlayButton", static_cast<void (MenuMultiplayer::*)()>(&MenuMultiplayer::CheckPlayButton));
    s.action("Conectarse", &MenuMultiplayer::Conectarse);
    s.action("Desconectarse", &MenuMultiplayer::Desconectarse);
    s.action("BackToPanel", &MenuMultiplayer::BackToPanel);
    s.action("UpdateNameRoom", &MenuMultiplayer::UpdateNameRoom);
    s.action("RoomName", &MenuMultiplayer::RoomName);
    s.action("UpdateNameRoomJoion", &MenuMultiplayer::UpdateNameRoomJoion);
    s.action("RoonNameJoin", &MenuMultiplayer::RoonNameJoin);
    s.action("CreateGame", &MenuMultiplayer::CreateGame);
    s.action("CreatingGame", &MenuMultiplayer::CreatingGame);
    s.action("MirarVideo", &MenuMultiplayer::MirarVideo);
    s.action("ClickButtonRandomGame", &MenuMultiplayer::ClickButtonRandomGame);
    s.action("MirarVideoRandom", &MenuMultiplayer::MirarVideoRandom);
    s.action("RandomGame", &MenuMultiplayer::RandomGame);
    s.action("ClickButtonJoinGame", &MenuMultiplayer::ClickButtonJoinGame);
    s.action("JoinGame", &MenuMultiplayer::JoinGame);
    s.action("ShowPanel", &MenuMultiplayer::ShowPanel);
}

RoomClient* MenuMultiplayer::client() const {
    return RoomClient::of(device());
}

void MenuMultiplayer::onStart() {
    if (RoomClient* c = client()) c->automaticallySyncScene = true;
    // A name already in the field is not overwritten. The check below follows because the
    // filled-in name can make the play buttons appear.
    if (InputField* f = playerName.get(); f && f->text().empty()) f->setText(SaveLoad::state().nombre);
    CheckPlayButton();
}

void MenuMultiplayer::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->RewardWithID.subscribe(this, &MenuMultiplayer::CatchReward);
    // The client may not exist yet, in which case nothing is subscribed here and Conectarse does
    // it later.
    listenTo(client());
}

void MenuMultiplayer::listenTo(RoomClient* c) {
    // Calling this again with the same client is harmless: a second subscription would run every
    // handler twice.
    if (!c || c == subscribed_) return;
    stopListening();
    subscribed_ = c;
    c->connectedToMaster.subscribe(this, [this] { OnConnectedToMaster(); });
    c->joinedLobby.subscribe(this, [this] { OnJoinedLobby(); });
    c->disconnected.subscribe(this, [this](net::Cause cause) { OnDisconnected(cause); });
    c->joinedRoom.subscribe(this, [this] { OnJoinedRoom(); });
    c->leftRoom.subscribe(this, [this] { OnLeftRoom(); });
    c->joinRoomFailed.subscribe(this, [this](net::Cause cause) { OnJoinRoomFailed(cause); });
    // A failed random join shares the handler of a failed named join, which tells them apart by
    // the `random` flag.
    c->joinRandomFailed.subscribe(this, [this](net::Cause cause) { OnJoinRoomFailed(cause); });
    c->createRoomFailed.subscribe(this, [this](net::Cause cause) { OnCreateRoomFailed(cause); });
}

void MenuMultiplayer::stopListening() {
    RoomClient* c = subscribed_;
    // Cleared first, so that a later listenTo subscribes afresh.
    subscribed_ = nullptr;
    // If the device now has another client, or none, the remembered one may be gone. Its pointer
    // is then only compared and not used.
    if (!c || c != client()) return;
    c->connectedToMaster.unsubscribe(this);
    c->joinedLobby.unsubscribe(this);
    c->disconnected.unsubscribe(this);
    c->joinedRoom.unsubscribe(this);
    c->leftRoom.unsubscribe(this);
    c->joinRoomFailed.unsubscribe(this);
    c->joinRandomFailed.unsubscribe(this);
    c->createRoomFailed.unsubscribe(this);
}

void MenuMultiplayer::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->RewardWithID.unsubscribe(this, &MenuMultiplayer::CatchReward);
    stopListening();
}

void MenuMultiplayer::onFrame() {
    RunState& run = SaveLoad::state();
    // Copied in every frame, so a change of the flags needs no further call to reach the run
    // state.
    run.create = creandoSala;
    run.random = random;
    run.join = join;
    Input& in = Input::of(device());
    if (RoomClient* c = client()) {
        if (in.getKeyDown("p")) log::info("players connected {}", c->playersOnline());
        if (in.getKeyDown("r")) log::info("rooms {}", c->roomCount());
    }
}

// Keeps both forms of the choice: Conectarse starts from the index, while the code goes to the run
// state for the connection.
void MenuMultiplayer::Region(int amount) {
    const std::string code(regionCode(amount));
    store(device(), "servidor", Value(code));
    store(device(), "region", Value(amount));
    SaveLoad::state().servidor = code;
    log::info("{}", code);
}

void MenuMultiplayer::IntroducirNombre(const std::string& name) {
    // Names of one or two bytes are not stored, so the last longer name survives in the settings.
    // The run state still takes the short one, which keeps it equal to what was typed.
    if (name.size() > 2) store(device(), "nombre", Value(name));
    SaveLoad::state().nombre = name;
    CheckPlayButton();
}

// A given player is remembered; a call without one judges the last choice again, for example after
// the name has changed.
void MenuMultiplayer::CheckPlayButton(Jugador* chosen) {
    if (chosen) jugador = chosen;
    bool show = false;
    if (jugador) {
        const bool online = SaveLoad::state().multijugador;
        const InputField* f = playerName.get();
        const bool named = f && f->text().size() > 2;
        // Offline play needs no name. Online, "Jo" keeps the buttons hidden and "Ana" shows them,
        // and a locked player hides them in both modes.
        show = (!online || named) && !jugador->isLock;
    }
    for (const Ref<Object>& b : botonJugar)
        setActive(b, show);
}

void MenuMultiplayer::Conectarse() {
    if (Publicidad* ads = Publicidad::publicidad(); ads && ads->IsIntersticialReady())
        ads->MostrarIntersticial();
    // Region also refreshes the server code in the run state, which is read two lines further
    // down.
    Region(storedInt(device(), "region", 0));
    SaveLoad::state().multijugador = true;
    const std::string region = SaveLoad::state().servidor;
    RoomClient* c = client();
    const OnlinePlay& play = device().local<OnlinePlay>();
    // The start-up opens the client when it is first asked for, and finds the server.
    const bool opener = play.connect && (!c || c->state() == RoomClient::State::Disconnected);
    // Opens or reopens the service only when there is no client or it is disconnected; a live
    // connection is kept.
    if (opener) c = play.connect(region);
    if (!c) {
        log::error("no room service on this device");
        // Goes through the normal handler, so the player sees the same panels as after a failed
        // connection.
        OnDisconnected(net::Cause::ConnectFailed);
        return;
    }
    // A client that was just opened did not exist when onEnable tried to subscribe.
    listenTo(c);
    c->setNickname(numberedNickname(SaveLoad::state().nombre, device().random()));
    c->settings().region = region;
    c->automaticallySyncScene = true;
    // Forgets a refusal from an earlier attempt; otherwise the next disconnect of any kind would
    // be shown as a full server.
    fullServer = false;
    ControlPanel("Status", false);
    // play.connect has already started the connection, so it is not asked for a second time.
    if (opener) return;
    // Already connected (the wiring may connect before the menu asks): go on from where it is.
    if (c->isConnected()) {
        // In the lobby only the check of the region is left to do; outside it the lobby has to be
        // joined first.
        if (c->inLobby())
            OnJoinedLobby();
        else
            OnConnectedToMaster();
        return;
    }
    // A request refused at once is reported here as a failed connection.
    if (!c->connect()) OnDisconnected(net::Cause::ConnectFailed);
}

void MenuMultiplayer::Desconectarse() {
    if (RoomClient* c = client()) c->disconnect();
}

void MenuMultiplayer::BackToPanel() {
    if (RoomClient* c = client(); c && c->inLobby()) c->leaveLobby();
    ControlPanel("PanelGame", false);
}

void MenuMultiplayer::UpdateNameRoom() {
    log::info("room name update");
    const InputField* f = roomName.get();
    // The create button appears from a name of three bytes on, and goes away again when the name
    // gets shorter.
    setActive(botonCrear, f && f->text().size() > 2);
}

void MenuMultiplayer::RoomName(const std::string&) {
    // The text passed by the event is ignored; the field itself is read.
    UpdateNameRoom();
}

void MenuMultiplayer::UpdateNameRoomJoion() {
    log::info("room name update");
    const InputField* f = roomNameJoin.get();
    setActive(botonUnirse, f && f->text().size() > 2);
}

void MenuMultiplayer::RoonNameJoin(const std::string&) {
    UpdateNameRoomJoion();
}

void MenuMultiplayer::CreateGame() {
    // Reads the count afresh from the settings, so videos watched in an earlier session still
    // count.
    viewAds = storedInt(device(), "viewAds", 0);
    if (viewAds > 1) {
        ControlPanel("CreateGame", false);
        return;
    }
    ControlPanel("AdPanel", false);
    // With no video watched the bar shows a sliver of 5 percent, after one it is half full. From
    // two on, the branch above has already opened the creation panel.
    fill(barra, viewAds <= 0 ? 0.05f : viewAds == 1 ? 0.5f : 1.0f);
}

// Plays the video if one is ready. If not, a device without network changes nothing, and a
// connected one swaps the watch button for the countdown.
void MenuMultiplayer::watch(const std::string& id, const Ref<Object>& watchButton,
                            const Ref<Object>& countdown) {
    RewardAd* ad = rewardAd.get();
    if (ad && ad->IsVideoReady()) {
        ad->PlayVideo(id);
        return;
    }
    if (device().app().reachability() == NetworkReachability::NotReachable) return;
    setActive(watchButton, false);
    setActive(countdown, true);
}

void MenuMultiplayer::MirarVideo() {
    watch(idReward, verVideo, cronometro);
}

void MenuMultiplayer::ClickButtonRandomGame() {
    ControlPanel("RandomPanel", false);
}

void MenuMultiplayer::MirarVideoRandom() {
    watch("randomgame", verVideoRandom, cronometroRandom);
}

// The id tells which offer was watched; an id that matches neither is ignored. For creating a
// room, a count of 0 becomes 1 with a half-full bar and the watch button back, and the next reward
// makes it 2, fills the bar and shows the create button.
void MenuMultiplayer::CatchReward(const std::string& id) {
    if (id == idReward) {
        ++viewAds;
        // Has to be stored before the call to CreateGame below, which reads the count back from
        // the settings.
        store(device(), "viewAds", Value(viewAds));
        if (viewAds > 1) {
            fill(barra, 1);
            setActive(cronometro, false);
            setActive(verVideo, false);
            setActive(crearPartida, true);
        } else if (viewAds == 1) {
            setActive(cronometro, false);
            setActive(verVideo, true);
            setActive(crearPartida, false);
            CreateGame();
        }
    } else if (id == "randomgame") {
        // A random game takes one video, and nothing is stored for it.
        fill(barraRandom, 1);
        setActive(cronometroRandom, false);
        setActive(verVideoRandom, false);
        setActive(randomGame, true);
    }
}

void MenuMultiplayer::RandomGame() {
    // The three flags exclude each other and are set before the request, since the handlers of the
    // answer read them.
    join = false;
    creandoSala = false;
    random = true;
    ControlPanel("Search", false);
    RoomClient* c = client();
    if (!c) return;
    RandomOptions options;
    options.maxPlayers = 4;
    // When no room fits, a new one is made from the options below, with the same limit of four
    // players.
    options.createIfNone = true;
    options.create = RoomOptions{4, true, newRoomProperties(device())};
    c->joinRandom(options);
}

void MenuMultiplayer::CreatingGame() {
    join = false;
    creandoSala = true;
    random = false;
    // Stays 0, meaning no limit, unless the chosen option is entirely a number from 0 to 255: "4"
    // gives 4, while "4 players" and "300" give 0.
    int players = 0;
    if (const Dropdown* d = MaxPlayers.get();
        d && d->value() >= 0 && static_cast<size_t>(d->value()) < d->options.size()) {
        const std::string& text = d->options[static_cast<size_t>(d->value())];
        int parsed = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // Read as a byte: anything else is no limit.
        if (ec == std::errc() && end == text.data() + text.size() && parsed >= 0 && parsed <= 255)
            players = parsed;
    }
    const Dropdown* visibility = Partida.get();
    // A missing visibility list counts as its first entry, which gives true, the same value a
    // random game uses.
    RoomOptions options{players, !visibility || visibility->value() == 0, newRoomProperties(device())};
    const std::string name = roomName ? roomName->text() : std::string();
    // Set before the request: should the failure be reported during the call itself, its handler
    // has the last word on both messages.
    setActive(MsmCreando, true);
    setActive(error, false);
    if (RoomClient* c = client()) c->createRoom(name, options);
    log::info("{} {}", name, players);
}

void MenuMultiplayer::ClickButtonJoinGame() {
    // Shows the ad on every second click: at counts 0, 2 and 4, but not at 1 and 3.
    if (timeJoin % 2 == 0)
        if (Publicidad* ads = Publicidad::publicidad()) ads->MostrarIntersticial();
    ++timeJoin;
}

void MenuMultiplayer::JoinGame() {
    creandoSala = false;
    random = false;
    join = true;
    // Clears the error of an earlier try and shows the progress message before the request goes
    // out.
    setActive(msmJoin, true);
    setActive(errorJoin, false);
    if (RoomClient* c = client()) c->joinRoom(roomNameJoin ? roomNameJoin->text() : std::string());
}

void MenuMultiplayer::showPanel(const Panel& p, bool on) {
    setActive(p.panel, on);
    for (const Ref<Object>& o : p.paneles)
        setActive(o, on);
}

// With `onlyActive` the panel is added to those already open; without it the others are closed
// first. An id that matches no panel then leaves them all closed.
void MenuMultiplayer::ControlPanel(const std::string& id, bool onlyActive) {
    if (!onlyActive)
        for (const Panel& p : paneles)
            if (p.id != id) showPanel(p, false);
    for (const Panel& p : paneles)
        if (p.id == id) showPanel(p, true);
}

bool MenuMultiplayer::panelShown(std::string_view id) const {
    for (const Panel& p : paneles)
        if (p.id == id) return p.panel && p.panel->activeSelf();
    return false;
}

void MenuMultiplayer::OnConnectedToMaster() {
    RoomClient* c = client();
    if (!c) return;
    // A room still held from before is left first, then the lobby is joined.
    if (c->inRoom()) c->leaveRoom();
    c->joinLobby();
}

void MenuMultiplayer::OnJoinedLobby() {
    RoomClient* c = client();
    if (!c) return;
    log::info("ccu {}", c->playersOnline());
    if (regionAccepts(SaveLoad::state().servidor, c->playersOnline())) {
        ControlPanel("PanelGame", false);
        return;
    }
    // Set before disconnecting, because the cause of a disconnect made by this side does not say
    // that the region was full. OnDisconnected reads the flag.
    fullServer = true;
    c->disconnect();
}

// Opens the settings panel and lays at most one message over it. A full server goes first; a
// disconnect by the client itself or by server logic shows no message.
void MenuMultiplayer::OnDisconnected(net::Cause cause) {
    ControlPanel("Settings", false);
    if (cause == net::Cause::ServerFull || fullServer)
        ControlPanel("ServidorFull", true);
    else if (cause != net::Cause::ClientDisconnect && cause != net::Cause::ServerLogic)
        ControlPanel("ServidorSinServicio", true);
    log::info("{}", net::causeName(cause));
}

void MenuMultiplayer::OnJoinedRoom() {
    log::info("join sucess");
    // A created room uses up the watched videos, so the next one has to be earned again. Joining a
    // room costs nothing.
    if (creandoSala) store(device(), "viewAds", Value(0));
    RoomClient* c = client();
    // The level is loaded by the master client alone, so the others do not each start a load of
    // their own.
    if (c && c->isMasterClient()) c->loadLevel(kOnlineBuildIndex);
}

void MenuMultiplayer::OnLeftRoom() {
    log::info("left Room");
    ControlPanel("PanelGame", false);
}

void MenuMultiplayer::OnJoinRoomFailed(net::Cause cause) {
    log::info("join failed: {}", net::causeName(cause));
    if (RoomClient* c = client(); c && c->inLobby()) c->leaveLobby();
    // A random search has no form to return to and goes back to the game panel. A join by name
    // stays where it is and shows its error there.
    if (random) {
        ControlPanel("PanelGame", false);
        return;
    }
    setActive(msmJoin, false);
    setActive(errorJoin, true);
    setActive(botonAtrasJoin, true);
    // Judges the typed name again, so the join button is there for another try if the name is long
    // enough.
    UpdateNameRoomJoion();
}

// Puts the creation form back into a usable state: progress message off, error and back button on,
// and the create button according to the typed name. The lobby is not left.
void MenuMultiplayer::OnCreateRoomFailed(net::Cause cause) {
    log::info("create failed: {}", net::causeName(cause));
    setActive(MsmCreando, false);
    setActive(error, true);
    setActive(botonAtras, true);
    UpdateNameRoom();
}

} // namespace qf
