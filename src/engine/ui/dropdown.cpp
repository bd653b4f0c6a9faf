/*
 * Keeps an index into a list of option strings and builds the popup for it out of ordinary scene
 * objects. A click on the dropdown runs show, which creates a list object with one item per
 * option; a clicked item hands its index to setValue and then calls hide. The methods that change
 * the index clamp it before they refresh the caption. list_ refers to the open list, and expanded
 * is read from it.
 */
#include "engine/ui/dropdown.hpp"

#include "engine/base/value.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace qf {

namespace {

/// One option of an open list.
class DropdownItem : public Component, public IPointerClickHandler {
public:
    // Held as a Ref, so a click after the dropdown is gone finds null and does nothing.
    Ref<Dropdown> owner;
    int index = 0;
    void onPointerClick(PointerEventData& data) override {
        if (data.button != 0) return;
        if (Dropdown* d = owner.get()) {
            d->setValue(index);
            d->hide();
        }
    }
};

} // namespace

void Dropdown::describe(Schema<Dropdown>& schema) {
    describeSelectable(schema);
    schema.field("options", &Dropdown::options);
    // Bound to value_ itself and not to setValue, so a number given here may lie out of range
    // until onCreate clamps it.
    schema.field("value", &Dropdown::value_);
    schema.field("captionText", &Dropdown::captionText);
    schema.field("itemHeight", &Dropdown::itemHeight);
    schema.field("itemFontSize", &Dropdown::itemFontSize);
    schema.field("listColor", &Dropdown::listColor);
    schema.field("itemColor", &Dropdown::itemColor);
    schema.field("selectedItemColor", &Dropdown::selectedItemColor);
    schema.field("itemTextColor", &Dropdown::itemTextColor);
    schema.field("onValueChanged", &Dropdown::onValueChanged);
    schema.action("SetValue", &Dropdown::setValue);
    schema.action("Show", &Dropdown::show);
    schema.action("Hide", &Dropdown::hide);
}

void Dropdown::onCreate() {
    // Clamping comes first, since refreshShownValue uses value_ as an index without a range check.
    value_ = clampIndex(value_);
    refreshShownValue();
}

void Dropdown::onDisable() {
    hide();
}

int Dropdown::clampIndex(int index) const {
    if (options.empty()) return 0;
    // With 3 options, 7 becomes 2 and -1 becomes 0. The empty case returns earlier because the
    // upper bound would be -1.
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::refreshShownValue() {
    if (Text* t = captionText.get())
        t->text = options.empty() ? std::string() : options[static_cast<size_t>(value_)];
}

void Dropdown::setValueWithoutNotify(int index) {
    value_ = clampIndex(index);
    refreshShownValue();
}

void Dropdown::setValue(int index) {
    int next = clampIndex(index);
    // Compared after clamping: with 3 options and value 2, setting 9 gives 2 again and no handler
    // runs.
    if (next == value_) return;
    value_ = next;
    refreshShownValue();
    onValueChanged.invoke(Value(value_));
    valueChanged.raise(value_);
}

void Dropdown::setOptions(std::vector<std::string> list) {
    options = std::move(list);
    // The index is kept where it still fits; value 4 becomes 1 when the list shrinks to 2.
    value_ = clampIndex(value_);
    refreshShownValue();
}

void Dropdown::onPointerClick(PointerEventData& data) {
    if (data.button != 0 || !isInteractable()) return;
    if (expanded())
        hide();
    else
        show();
}

void Dropdown::show() {
    if (expanded() || !isInteractable()) return;
    Scene& sc = scene();
    Object& list = sc.create("Dropdown List", &transform());
    auto& lr = list.add<RectTransform>();
    // Under the dropdown, as wide as it.
    lr.anchorMin = Vec2(0, 0);
    lr.anchorMax = Vec2(1, 0);
    lr.pivot = Vec2(0.5f, 1);
    lr.anchoredPosition = Vec2(0);
    lr.sizeDelta = Vec2(0, itemHeight * static_cast<float>(options.size()));
    list.add<Image>().color = listColor;
    for (size_t i = 0; i < options.size(); ++i) {
        Object& item = sc.create("Item " + std::to_string(i) + ": " + options[i], &list.transform());
        auto& ir = item.add<RectTransform>();
        ir.anchorMin = Vec2(0, 1);
        ir.anchorMax = Vec2(1, 1);
        ir.pivot = Vec2(0.5f, 1);
        // Rows go down from the list's top edge: with a height of 30, item 2 sits at y -60.
        ir.anchoredPosition = Vec2(0, -itemHeight * static_cast<float>(i));
        ir.sizeDelta = Vec2(0, itemHeight);
        auto& bg = item.add<Image>();
        bg.color = static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
        // A click on the label climbs to this component. Without it the click would climb on to
        // the Dropdown, an ancestor, and merely close the list.
        auto& it = item.add<DropdownItem>();
        it.owner = Ref<Dropdown>(this);
        it.index = static_cast<int>(i);
        Object& label = sc.create("Text", &item.transform());
        auto& lt = label.add<RectTransform>();
        lt.anchorMin = Vec2(0);
        lt.anchorMax = Vec2(1);
        lt.sizeDelta = Vec2(-16, 0);
        auto& text = label.add<Text>();
        text.text = options[i];
        text.richText = false;
        text.fontSize = itemFontSize;
        text.alignment = TextAnchor::MiddleLeft;
        text.color = itemTextColor;
    }
    list_ = Ref<Object>(list);
}

void Dropdown::hide() {
    if (Object* list = list_.get()) {
        list->setActive(false); // gone for pointers at once; freed at the frame's end
        scene().destroy(*list);
    }
    // Clearing the Ref makes expanded false at once, so show can build a new list in the same
    // frame.
    list_.reset();
}

} // namespace qf
