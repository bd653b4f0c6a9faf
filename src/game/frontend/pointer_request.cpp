/*
 * Holds a request for the pointer exactly while the component is enabled, with each enable matched
 * by a disable.
 */
#include "game/frontend/pointer_request.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void PointerRequest::describe(Schema<PointerRequest>&) {}

void PointerRequest::onEnable() {
    Input::of(device()).requestPointer(this);
}

void PointerRequest::onDisable() {
    Input::of(device()).releasePointer(this);
}

} // namespace qf
