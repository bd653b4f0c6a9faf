/*
 * Decides whether a control may be operated and runs a button's actions. Left clicks and calls
 * from code both go through press(), so a disabled control ignores either.
 */
#include "engine/ui/selectable.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/canvas.hpp"

namespace qf {

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (Object* o = &object(); o; o = o->parent()) {
        auto* g = o->get<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        // This group's own flag was checked first; groups further up no longer count, even
        // non-interactable ones.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Button::describe(Schema<Button>& schema) {
    describeSelectable(schema);
    schema.field("onClick", &Button::onClick);
    schema.action("Press", &Button::press);
}

void Button::press() {
    if (!isInteractable()) return;
    onClick.invoke();
    clicked.raise();
}

void Button::onPointerClick(PointerEventData& data) {
    if (data.button != 0) return;
    press();
}

} // namespace qf
