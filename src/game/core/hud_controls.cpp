/*
 * Hides a set of controls and later restores them, pairing each control with its saved state by
 * index.
 */
#include "game/core/hud_controls.hpp"

#include "engine/scene/object.hpp"

namespace qf {

void hideControls(const std::vector<Ref<Object>>& controls, std::vector<bool>& wasActive) {
    wasActive.assign(controls.size(), false);
    for (size_t i = 0; i < controls.size(); ++i)
        if (Object* o = controls[i].get()) {
            wasActive[i] = o->activeSelf();
            o->setActive(false);
        }
}

void showControls(const std::vector<Ref<Object>>& controls, const std::vector<bool>& wasActive) {
    // Stopping at the shorter list leaves controls without a saved state untouched.
    for (size_t i = 0; i < controls.size() && i < wasActive.size(); ++i)
        if (Object* o = controls[i].get()) o->setActive(wasActive[i]);
}

} // namespace qf
