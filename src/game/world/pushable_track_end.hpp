#pragma once
// The end of a pushable object's track: where a push stops for good.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

namespace qf {

class push;

/// A box (in its own frame) that ends its push for good when the object being pushed on this
/// device gets into it.
class PushTrackEnd : public Component {
public:
    static void describe(Schema<PushTrackEnd>& s);

    Ref<push> target;
    Vec3 center{0};
    Vec3 size{0.4f, 1, 1};

    bool contains(Vec3 point) const;

protected:
    void onFrame() override;
};

} // namespace qf
