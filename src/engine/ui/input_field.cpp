/*
 * Edits one line of text, keeping it as UTF-8 but working on decoded characters so that the caret
 * and the limit count characters. Activation claims the keyboard and selects the object;
 * processKeyboard then applies each frame's input, and deactivation gives the keyboard back and
 * reports the end. After creation, text changes pass through changed(), which enforces the limit,
 * updates the display and notifies listeners.
 */
#include "engine/ui/input_field.hpp"

#include "engine/base/value.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/utf8.hpp"

namespace qf {

void InputField::describe(Schema<InputField>& schema) {
    describeSelectable(schema);
    schema.field("text", &InputField::text_);
    schema.field("textComponent", &InputField::textComponent);
    schema.field("placeholder", &InputField::placeholder);
    schema.field("characterLimit", &InputField::characterLimit);
    schema.field("onValueChanged", &InputField::onValueChanged);
    schema.field("onEndEdit", &InputField::onEndEdit);
    schema.action("SetText", &InputField::setText);
    schema.action("Activate", &InputField::activate);
    schema.action("Deactivate", &InputField::deactivate);
}

// Trims the loaded text directly instead of calling changed(), so creation raises no change
// actions.
void InputField::onCreate() {
    std::u32string chars = utf8::decode(text_);
    if (characterLimit > 0 && chars.size() > static_cast<size_t>(characterLimit))
        chars.resize(static_cast<size_t>(characterLimit));
    text_ = utf8::encode(chars);
    caret_ = static_cast<int>(chars.size());
    refresh();
}

void InputField::onDisable() {
    deactivate();
}

void InputField::refresh() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->richText = false; // what the player typed is shown as typed
    }
    if (Object* p = placeholder.get()) p->setActive(text_.empty());
}

void InputField::changed(std::u32string chars) {
    if (characterLimit > 0 && chars.size() > static_cast<size_t>(characterLimit))
        chars.resize(static_cast<size_t>(characterLimit));
    std::string next = utf8::encode(chars);
    // Done before the equality check, so the caret stays in range even when the text is the same.
    caret_ = std::clamp(caret_, 0, static_cast<int>(chars.size()));
    // Moving the caret alone notifies nobody, and a handler that sets the same text again stops
    // here.
    if (next == text_) return;
    text_ = std::move(next);
    refresh();
    onValueChanged.invoke(Value(text_));
    valueChanged.raise(text_);
}

void InputField::setText(std::string text) {
    // Placed at the uncut end first; changed() pulls it back. With a limit of 5, "abcdefg" gives
    // 7, then 5.
    caret_ = static_cast<int>(utf8::decode(text).size());
    changed(utf8::decode(text));
    // Measured against text_ again because a change handler may have replaced the text.
    caret_ = std::min(caret_, static_cast<int>(utf8::decode(text_).size()));
}

void InputField::activate() {
    if (focused_ || !isInteractable()) return;
    // Set before selecting, because onSelect() calls activate() again and that call must return at
    // once.
    focused_ = true;
    submitted_ = false;
    caret_ = static_cast<int>(utf8::decode(text_).size());
    Input::of(device()).claimKeyboard(this);
    EventSystem& es = EventSystem::of(device());
    if (es.selected() != &object()) es.setSelected(&object());
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared first for the same reason: onDeselect() leads back here, and the end must be
    // reported once.
    focused_ = false;
    Input::of(device()).releaseKeyboard(this);
    // Clears the selection only if it is still this object, so a newly selected element keeps it.
    if (EventSystem* es = EventSystem::find(device()); es && es->selected() == &object())
        es->setSelected(nullptr);
    // Comes last, so a handler finds the keyboard released and can activate the field again.
    onEndEdit.invoke(Value(text_));
    endEdit.raise(text_);
}

void InputField::onDeselect() {
    deactivate();
}

// Edits a local copy and commits once, so a frame raises at most one change from here. Typing "ab"
// and backspace together in an empty field reports just "a".
void InputField::processKeyboard(Input& input) {
    if (!focused_) return;
    std::u32string chars = utf8::decode(text_);
    caret_ = std::clamp(caret_, 0, static_cast<int>(chars.size()));
    auto at = static_cast<size_t>(caret_);
    // Typed text first, then editing keys: within one frame that is the order people type in.
    for (char32_t c : utf8::decode(input.textThisFrame())) {
        if (c < 0x20 || c == 0x7F) continue; // control characters are keys, not text
        // At the limit the rest of this frame's text is dropped, wherever the caret is.
        if (characterLimit > 0 && chars.size() >= static_cast<size_t>(characterLimit)) break;
        chars.insert(at++, 1, c);
    }
    bool end = false;
    for (const std::string& key : input.keysPressedThisFrame()) {
        if (key == "backspace") {
            if (at > 0) chars.erase(--at, 1);
        } else if (key == "delete") {
            if (at < chars.size()) chars.erase(at, 1);
        } else if (key == "left") {
            if (at > 0) --at;
        } else if (key == "right") {
            if (at < chars.size()) ++at;
        } else if (key == "home") {
            at = 0;
        } else if (key == "end") {
            at = chars.size();
        } else if (key == "return" || key == "keypad enter") {
            submitted_ = true;
            end = true;
            break;
        } else if (key == "escape") {
            // Escape ends the edit but does not restore the earlier text.
            submitted_ = false;
            end = true;
            break;
        }
    }
    // Stored before changed(), whose handlers may read the caret.
    caret_ = static_cast<int>(at);
    changed(std::move(chars));
    // After the commit, so the end actions receive the final text.
    if (end) deactivate();
}

} // namespace qf
