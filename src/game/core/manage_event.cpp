#include "game/core/manage_event.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void ManageEvent::describe(Schema<ManageEvent>& s) {
    s.createOrder(-2); // before every other component of its scene but the kept managers
}

ManageEvent* ManageEvent::eventos() {
    Device* d = Device::current();
    return d ? d->instance<ManageEvent>().get() : nullptr;
}

void ManageEvent::onCreate() {
    // A hub of an unloaded scene is destroyed with it, and a destroyed hub reads as none.
    Ref<ManageEvent>& registered = device().instance<ManageEvent>();
    if (registered && registered.get() != this) {
        scene().destroyNow(*this); // the component only; its object stays
        return;
    }
    registered = Ref<ManageEvent>(this);
}

} // namespace qf
