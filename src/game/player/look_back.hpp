#pragma once
// The look-back gesture.

#include "engine/scene/component.hpp"

namespace qf {

/// The look-back gesture.
class LookBack : public Component {
public:
    bool isExecute = false; // the look-back move runs
};

} // namespace qf
