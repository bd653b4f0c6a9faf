#pragma once
// Controls the player operates: the shared base, and the button.

#include "engine/scene/component.hpp"
#include "engine/scene/event.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/pointer_events.hpp"

namespace qf {

/// A control that canvas groups above it can make non-interactable.
class Selectable : public Component {
public:
    bool interactable = true;
    /// Its own flag and every canvas group above it (up to one that ignores its parents).
    bool isInteractable() const;

protected:
    template <typename T>
    static void describeSelectable(Schema<T>& schema) {
        schema.field("interactable", &Selectable::interactable);
    }
};

/// Runs its actions when clicked: pressed and released over it without a drag taking over.
class Button : public Selectable, public IPointerClickHandler {
public:
    static void describe(Schema<Button>& schema);
    ActionList onClick;
    Event<> clicked;
    /// Clicks it from code (as a key that stands for it would).
    void press();
    void onPointerClick(PointerEventData& data) override;
};

} // namespace qf
