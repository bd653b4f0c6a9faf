#pragma once
// A one-line text the player types into. Selecting it takes the keyboard: what is typed goes to
// the field and reaches nothing else, until Return, Escape or a press elsewhere ends the edit.

#include "engine/ui/selectable.hpp"

#include <string>

namespace qf {

class Input;
class Text;

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
public:
    static void describe(Schema<InputField>& schema);

    /// Shows the text, literally (markup typed by the player is not applied).
    Ref<Text> textComponent;
    /// Shown while the text is empty (optional).
    Ref<Object> placeholder;
    /// In characters; 0 is no limit.
    int characterLimit = 0;
    ActionList onValueChanged; // gets the text
    ActionList onEndEdit;      // gets the text
    Event<std::string> valueChanged;
    Event<std::string> endEdit;

    const std::string& text() const { return text_; }
    /// Cut to the limit; runs the change actions when the text changed.
    void setText(std::string text);
    bool focused() const { return focused_; }
    /// The caret, in characters from the start.
    int caret() const { return caret_; }
    /// Whether the last edit ended with Return (a chat sends then).
    bool submitted() const { return submitted_; }
    /// Takes or gives back the keyboard (selecting and deselecting do this).
    void activate();
    void deactivate();

    void onSelect() override { activate(); }
    void onDeselect() override;

    /// Internal: this frame's keys and text, while focused.
    void processKeyboard(Input& input);

protected:
    void onCreate() override;
    void onDisable() override;

private:
    void changed(std::u32string chars);
    void refresh();
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
    bool submitted_ = false;
};

} // namespace qf
