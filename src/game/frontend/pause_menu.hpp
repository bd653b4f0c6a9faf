#pragma once
// The pause menu of a game scene.

#include "engine/scene/component.hpp"

namespace qf {

/// The pause menu of a game scene; `GamePaused` is what the controls read.
class pausa : public Component {
public:
    bool GamePaused = false;
};

} // namespace qf
