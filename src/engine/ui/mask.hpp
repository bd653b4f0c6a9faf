#pragma once
// Clips its descendants, for drawing and for pointer hits, to its own rectangle.

#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

class Mask : public Component {
public:
    static void describe(Schema<Mask>& schema) { schema.field("showMaskGraphic", &Mask::showMaskGraphic); }
    /// Whether the mask's own graphic is drawn (it clips either way).
    bool showMaskGraphic = true;
};

} // namespace qf
