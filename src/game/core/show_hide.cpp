/*
 * Switches a list of objects, or the component's own object when the list is empty, with Show,
 * Hide and Toggle all going through SetShown.
 */
#include "game/core/show_hide.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void ShowHide::describe(Schema<ShowHide>& s) {
    s.field("targets", &ShowHide::targets);
    s.action("Show", &ShowHide::Show);
    s.action("Hide", &ShowHide::Hide);
    s.action("SetShown", &ShowHide::SetShown);
    s.action("Toggle", &ShowHide::Toggle);
}

void ShowHide::SetShown(bool shown) {
    if (targets.empty()) {
        object().setActive(shown);
        return;
    }
    for (const Ref<Object>& t : targets)
        if (Object* o = t.get()) o->setActive(shown);
}

void ShowHide::Toggle() {
    // The first target decides for all: with the first shown and the second hidden, both end
    // hidden. If that first reference is empty, nothing changes.
    Object* first = targets.empty() ? &object() : targets.front().get();
    if (first) SetShown(!first->activeSelf());
}

} // namespace qf
