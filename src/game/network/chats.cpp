/*
 * Runs two independent chats. In the room chat, ControlChat hands the typed text to the local
 * player's DataMultiplayer, which sends it to the room; on arrival it is raised as a finished line
 * on the event hub, and each enabled ControlChat adds it to its list. ManagerChat instead owns a
 * chat client, which it services every frame, and appends the messages of one channel to a single
 * text area. Text from players is escaped before it joins the colour markup.
 */
#include "game/network/chats.hpp"

#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/markup.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/nickname.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "services/rooms/network_view.hpp"

namespace qf {

namespace {
/// Return or keypad Enter is down as the edit ends. The field holds the keyboard until then, so
/// it is the field that saw the key.
bool enterHeld(const InputField& field) {
    const Input& in = Input::of(field.device());
    return field.submitted() || in.getKey("return") || in.getKey("keypad enter");
}
} // namespace

// Escaping the typed part makes a message such as "<b>hi" appear as written instead of changing
// the style of the line.
std::string chatLine(const std::string& nickname, const std::string& typed) {
    return "<color=#00ffffff>" + displayNickname(nickname) + "</color>: " + escapeMarkup(typed);
}

void DataMultiplayer::Chat(const std::string& msm) {
    ManageGame* mg = ManageGame::mg();
    if (!maySend()) return;
    // With fewer than two players the line is raised locally, without the network. Otherwise it
    // goes through the server to everyone, the sender included, so the sender's own line appears
    // on its return and must not be added here as well.
    if (mg->CantidadDeJugadores() < 2)
        ChatRpc(msm);
    else
        pv->rpc("ChatRpc", net::Target::AllViaServer, msm);
}

// The name comes from the owner of the network view, not from the message, so the text carries no
// sender of its own.
void DataMultiplayer::ChatRpc(std::string msm) {
    const Player* sender = pv ? pv->owner() : nullptr;
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->chatTexto.raise(chatLine(sender ? sender->nickname : std::string(), msm));
}

void ControlChat::describe(Schema<ControlChat>& s) {
    s.field("grid", &ControlChat::grid);
    s.field("mensaje", &ControlChat::mensaje);
    s.field("inputFieldChat", &ControlChat::inputFieldChat);
    s.field("countMsm", &ControlChat::countMsm);
    s.field("MaxMsm", &ControlChat::MaxMsm);
    s.action("OnEnterSend", &ControlChat::OnEnterSend);
    s.action("OnClickSend", &ControlChat::OnClickSend);
    s.action("OpenChat", &ControlChat::OpenChat);
}

void ControlChat::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->chatTexto.subscribe(this, &ControlChat::ShowMsm);
}

// Lines raised while the component is disabled are neither listed nor counted.
void ControlChat::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->chatTexto.unsubscribe(this, &ControlChat::ShowMsm);
}

void ControlChat::ShowMsm(const std::string& line) {
    // The trim runs before the new line: the list holds one more than MaxMsm.
    if (static_cast<int>(mensajes.size()) > MaxMsm) {
        // With MaxMsm 10, the list grows to 11 lines; the next one first removes the oldest,
        // leaving 10, and then makes it 11 again. The entry is erased even if its object is
        // already gone.
        if (Object* oldest = mensajes.front().get()) scene().destroy(*oldest);
        mensajes.erase(mensajes.begin());
    }
    Text* count = countMsm.get();
    if (openChat) {
        counter = 0;
        if (count) count->object().setActive(false);
    } else {
        // While the chat is closed, the label counts the lines that came in since it was last
        // open.
        if (count) count->object().setActive(true);
        ++counter;
        if (count) count->text = std::to_string(counter);
    }
    Transform* parent = grid ? &grid->transform() : nullptr;
    Object* made = copyTemplate(mensaje, parent ? parent->position() : Vec3(0),
                                parent ? parent->rotation() : kIdentity, parent);
    // The counter has already gone up by now, even if no line could be made.
    if (!made) return;
    made->transform().setLocalScale(Vec3(1));
    if (Text* t = made->getInChildren<Text>(true)) t->text = line; // the panel may be closed
    mensajes.emplace_back(*made);
}

// Uses the input field unchecked; both callers test it first.
void ControlChat::send() {
    ManageGame* mg = ManageGame::mg();
    InputField* field = inputFieldChat.get();
    if (mg && mg->dataMultiplayerMine) mg->dataMultiplayerMine->Chat(field->text());
    field->setText("");
}

void ControlChat::OnEnterSend() {
    if (inputFieldChat && enterHeld(*inputFieldChat)) send();
}

void ControlChat::OnClickSend() {
    if (inputFieldChat && !inputFieldChat->text().empty()) send();
}

void ControlChat::OpenChat(bool b) {
    openChat = b;
    // Starts the count afresh, so the first line after closing shows 1.
    if (b) counter = 0;
}

void ManagerChat::describe(Schema<ManagerChat>& s) {
    s.field("historyChat", &ManagerChat::historyChat);
    s.field("channel", &ManagerChat::channel);
    s.field("areaMsm", &ManagerChat::areaMsm);
    s.field("inputFieldChat", &ManagerChat::inputFieldChat);
    s.action("OnEnterSend", &ManagerChat::OnEnterSend);
    s.action("OnClickSend", &ManagerChat::OnClickSend);
    s.action("SendMsm", &ManagerChat::SendMsm);
}

void ManagerChat::onStart() {
    playerName = SaveLoad::state().nombre;
    const ChatService& service = device().local<ChatService>();
    if (service.connector) {
        // The client gets this object as its listener, and the connector comes from the device's
        // chat service. With no connector there is no client, and onFrame and SendMsm do nothing.
        chatClient = std::make_unique<chat::ChatClient>(*this, service.connector);
        if (!chatClient->connect(service.appId, service.appVersion, playerName))
            log::warning("the chat channel was not joined as \"{}\": no name, or no link to the service",
                         playerName);
    } else {
        log::warning("this device has no chat service");
    }
    if (Text* area = areaMsm.get()) area->text.clear();
}

void ManagerChat::onFrame() {
    if (chatClient) chatClient->service();
}

// The channel is joined here rather than in onStart, because the connection has to exist first.
void ManagerChat::onConnected() {
    chatClient->subscribe(channel, -1, historyChat);
    chatClient->setOnlineStatus(chat::OnlineStatus::Online);
    log::info("chat connected as \"{}\"", playerName);
}

void ManagerChat::onGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                                const std::vector<std::string>& messages) {
    Text* area = areaMsm.get();
    if (channelName != channel || !area) return;
    for (size_t i = 0; i < senders.size(); ++i) {
        // Senders and messages are paired by index: three senders with two messages give a third
        // line with a name and empty text.
        std::string text = i < messages.size() ? messages[i] : std::string();
        area->text += "\n <color=#00ffffff>" + escapeMarkup(senders[i]) + "</color>: " + escapeMarkup(text);
    }
}

void ManagerChat::OnEnterSend() {
    InputField* field = inputFieldChat.get();
    if (!field || !enterHeld(*field)) return;
    SendMsm(field->text());
    field->setText("");
}

void ManagerChat::OnClickSend() {
    InputField* field = inputFieldChat.get();
    if (!field) return;
    SendMsm(field->text());
    field->setText("");
}

// Both send handlers rely on this check: empty text is not published, and without a client nothing
// is sent, though they clear the field either way.
void ManagerChat::SendMsm(const std::string& msm) {
    if (!msm.empty() && chatClient) chatClient->publish(channel, msm);
}

} // namespace qf
