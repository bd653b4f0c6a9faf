#pragma once
// The game's own permission question: a modal dialog with a title, a text and three answers
// (Allow, Deny, Deny and don't ask again), in the player's language. It sits on a kept canvas
// and answers the application's permission requests; the application remembers final answers.

#include "engine/platform/application.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"

#include <string>
#include <vector>

namespace qf {

class Button;
class Text;

class PermissionPrompt : public Component {
public:
    static void describe(Schema<PermissionPrompt>& schema);

    /// Four languages each: English, Spanish, Russian, Portuguese.
    std::vector<std::string> title;
    std::vector<std::string> message;
    std::vector<std::string> allowLabel;
    std::vector<std::string> denyLabel;
    std::vector<std::string> denyForeverLabel;
    /// Shown while a question is open, hidden otherwise.
    Ref<Object> dialog;
    Ref<Text> titleText;
    Ref<Text> messageText;
    Ref<Button> allowButton;
    Ref<Button> denyButton;
    Ref<Button> denyForeverButton;
    /// The stored int that holds the player's language (0 English, 1 Spanish, 2 Russian,
    /// 3 Portuguese); English when it is unset, missing or out of range.
    std::string languageKey;

    /// Opens the dialog; `answer` gets the button pressed. Questions asked while one is open get
    /// the same answer.
    void ask(Application::PermissionCallback answer);
    bool showing() const { return !pending_.empty(); }
    /// Closes the dialog with an answer, as its buttons do.
    void answer(PermissionAnswer answer);
    /// Makes this dialog the device's way of asking for the microphone.
    void answerMicrophoneRequests();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void onAllow() { answer(PermissionAnswer::Granted); }
    void onDeny() { answer(PermissionAnswer::Denied); }
    void onDenyForever() { answer(PermissionAnswer::DeniedForever); }
    void showTexts();
    const std::string& pick(const std::vector<std::string>& texts) const;
    std::vector<Application::PermissionCallback> pending_;
};

} // namespace qf
