#pragma once
// The two ways players type to each other: the in-match chat, a remote call of the local avatar
// shown in a short scrolling list with an unread counter, and the channel chat of the chat
// service, appended to a text area. What players type, and their names, show literally.

#include "engine/scene/component.hpp"
#include "services/chat/chat_client.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf {

class InputField;
class Text;

/// Where this device's chat client connects; whoever wires the device sets it (a per-device value).
struct ChatService {
    chat::ChatConnector connector;
    std::string appId = "quillfen";
    std::string appVersion = "1";
};

/// The in-match chat line: the sender's name in cyan, a colon, and the typed text.
std::string chatLine(const std::string& nickname, const std::string& typed);

/// The in-match chat panel of the HUD.
class ControlChat : public Component {
public:
    static void describe(Schema<ControlChat>& s);
    Ref<Object> grid;
    std::vector<Ref<Object>> mensajes; // oldest first
    std::string mensaje;               // the template of one line
    Ref<InputField> inputFieldChat;
    Ref<Text> countMsm;
    int MaxMsm = 8;
    int counter = 0;
    bool openChat = false;

    void ShowMsm(const std::string& line);
    /// The field's end of edit: sends when Return or keypad Enter is down, even an empty text.
    void OnEnterSend();
    /// The send button: sends a text that is not empty.
    void OnClickSend();
    void OpenChat(bool b);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void send();
};

/// The channel chat: signs in under the stored player name, joins one channel and appends its
/// messages to a text area.
class ManagerChat : public Component, public chat::ChatListener {
public:
    static void describe(Schema<ManagerChat>& s);
    int historyChat = 10;
    std::string channel = "Quillfen";
    Ref<Text> areaMsm;
    Ref<InputField> inputFieldChat;
    std::unique_ptr<chat::ChatClient> chatClient;
    std::string playerName;

    void OnEnterSend();
    void OnClickSend();
    void SendMsm(const std::string& msm);

    void onConnected() override;
    void onGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;

protected:
    void onStart() override;
    void onFrame() override;
};

} // namespace qf
