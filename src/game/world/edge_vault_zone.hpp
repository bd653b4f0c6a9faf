#pragma once
// Where a climb over an edge is looked for: a box round the edge that the local player walks into.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

namespace qf {

class Edges;

/// Switches its edge's check on while the local player stands in a box round it (in the edge's
/// own frame), and off when they leave, so that a climb starts only near the edge.
class EdgeZone : public Component {
public:
    static void describe(Schema<EdgeZone>& s);

    Ref<Edges> edge;
    Vec3 center{0, 1, 0};
    Vec3 size{2.6f, 2, 3};
    bool playerInside = false;

    /// Whether a point of the world lies in the box.
    bool contains(Vec3 point) const;

protected:
    void onFrame() override;
};

} // namespace qf
