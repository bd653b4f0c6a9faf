#pragma once
// A choice among text options; a click opens the list under it, a click on an option picks it.
// Its change actions run whenever the choice changes, from code too, and never when it does not.

#include "engine/ui/selectable.hpp"

#include <string>
#include <vector>

namespace qf {

class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    static void describe(Schema<Dropdown>& schema);

    std::vector<std::string> options;
    /// Shows the chosen option (optional).
    Ref<Text> captionText;
    float itemHeight = 30;
    float itemFontSize = 14;
    /// The open list's look.
    Vec4 listColor{0.12f, 0.12f, 0.12f, 0.95f};
    Vec4 itemColor{0.18f, 0.18f, 0.18f, 1};
    Vec4 selectedItemColor{0.3f, 0.3f, 0.3f, 1};
    Vec4 itemTextColor{1};
    /// Gets the new index.
    ActionList onValueChanged;
    Event<int> valueChanged;

    int value() const { return value_; }
    /// Clamped to the options; with no options the value is 0.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    void setOptions(std::vector<std::string> list);
    void refreshShownValue();

    bool expanded() const { return static_cast<bool>(list_); }
    void show();
    void hide();
    /// The list's option objects while it is open, for tests and keys.
    Object* listObject() const { return list_.get(); }

    void onPointerClick(PointerEventData& data) override;

protected:
    void onCreate() override;
    void onDisable() override;

private:
    int clampIndex(int index) const;
    int value_ = 0;
    Ref<Object> list_;
};

} // namespace qf
