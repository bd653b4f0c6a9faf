/*
 * Shows one dialog for any number of waiting permission requests and gives them all the same
 * answer. A request joins the pending list, the first one fills in the texts and opens the dialog,
 * and a button press goes through answer(), which closes it and runs the callbacks. The pending
 * list is also the open state: it is non-empty exactly while a question waits.
 */
#include "engine/ui/permission_prompt.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace qf {

void PermissionPrompt::describe(Schema<PermissionPrompt>& schema) {
    schema.field("title", &PermissionPrompt::title);
    schema.field("message", &PermissionPrompt::message);
    schema.field("allowLabel", &PermissionPrompt::allowLabel);
    schema.field("denyLabel", &PermissionPrompt::denyLabel);
    schema.field("denyForeverLabel", &PermissionPrompt::denyForeverLabel);
    schema.required("dialog", &PermissionPrompt::dialog);
    schema.field("titleText", &PermissionPrompt::titleText);
    schema.field("messageText", &PermissionPrompt::messageText);
    schema.required("allowButton", &PermissionPrompt::allowButton);
    schema.required("denyButton", &PermissionPrompt::denyButton);
    schema.required("denyForeverButton", &PermissionPrompt::denyForeverButton);
    schema.field("languageKey", &PermissionPrompt::languageKey);
}

void PermissionPrompt::onCreate() {
    if (Button* b = allowButton.get()) b->clicked.subscribe(this, &PermissionPrompt::onAllow);
    if (Button* b = denyButton.get()) b->clicked.subscribe(this, &PermissionPrompt::onDeny);
    if (Button* b = denyForeverButton.get()) b->clicked.subscribe(this, &PermissionPrompt::onDenyForever);
    if (Object* d = dialog.get()) d->setActive(false);
}

void PermissionPrompt::onDestroy() {
    // Nobody is left to press a button: whoever waits hears no.
    if (!pending_.empty()) answer(PermissionAnswer::Denied);
}

// Chooses the text for the stored language, falling back to entry 0: language 2 with only two
// texts gives the first. The result refers to the list's own string, or to a static empty one when
// the list is empty, so copy it before changing the list.
const std::string& PermissionPrompt::pick(const std::vector<std::string>& texts) const {
    static const std::string none;
    if (texts.empty()) return none;
    int lang = languageKey.empty() ? 0 : device().settings().getInt(languageKey, 0);
    if (lang < 0 || lang >= static_cast<int>(texts.size())) lang = 0;
    return texts[static_cast<size_t>(lang)];
}

void PermissionPrompt::showTexts() {
    if (Text* t = titleText.get()) t->text = pick(title);
    if (Text* t = messageText.get()) t->text = pick(message);
    auto label = [&](const Ref<Button>& button, const std::vector<std::string>& texts) {
        if (Button* b = button.get())
            if (Text* t = b->object().getInChildren<Text>(true)) t->text = pick(texts);
    };
    label(allowButton, allowLabel);
    label(denyButton, denyLabel);
    label(denyForeverButton, denyForeverLabel);
}

void PermissionPrompt::ask(Application::PermissionCallback done) {
    if (!done) return;
    pending_.push_back(std::move(done));
    // The new callback is already queued, so it shares the coming answer and the texts stay as
    // they are.
    if (pending_.size() > 1) return; // already open
    showTexts();
    if (Object* d = dialog.get()) d->setActive(true);
}

void PermissionPrompt::answer(PermissionAnswer a) {
    if (pending_.empty()) return;
    // Hide before running the callbacks: one that asks again reopens the dialog, and hiding it
    // afterwards would leave that question unseen.
    if (Object* d = dialog.get()) d->setActive(false);
    // Callbacks may ask again: take the list first.
    std::vector<Application::PermissionCallback> waiting;
    // With the list emptied, a new question counts as the first and opens the dialog, and the loop
    // below does not walk a vector that grows under it.
    waiting.swap(pending_);
    for (auto& cb : waiting)
        cb(a);
}

void PermissionPrompt::answerMicrophoneRequests() {
    // The application keeps the lambda, which may outlive this component, so it holds a Ref and
    // checks it on each request instead of capturing `this`.
    Ref<PermissionPrompt> self(*this);
    device().app().setMicrophoneSource([self](Application::PermissionCallback done) {
        if (PermissionPrompt* p = self.get())
            p->ask(std::move(done));
        else
            done(PermissionAnswer::Denied);
    });
}

} // namespace qf
