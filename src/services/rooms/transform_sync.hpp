#pragma once
// Streams an object's place from its owner's device and glides the other devices' copies to it.

#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"
#include "services/rooms/network_view.hpp"

namespace qf {

class TransformSync : public Component, public Observed {
public:
    static void describe(Schema<TransformSync>& schema) {
        schema.field("syncPosition", &TransformSync::syncPosition);
        schema.field("syncRotation", &TransformSync::syncRotation);
        schema.field("smoothing", &TransformSync::smoothing);
        schema.field("snapDistance", &TransformSync::snapDistance);
    }

    bool syncPosition = true;
    bool syncRotation = true;
    /// Rate per second at which a copy closes on the received place.
    float smoothing = 10;
    /// Farther than this and the copy jumps.
    float snapDistance = 3;

    void writeState(net::Args& out) override;
    void readState(const net::Args& in, const CallInfo& info) override;
    bool hasTarget() const { return hasTarget_; }
    Vec3 targetPosition() const { return position_; }

protected:
    void onCreate() override;
    void onFrame() override;

private:
    Ref<NetworkView> view_;
    bool hasTarget_ = false;
    Vec3 position_{0};
    Quat rotation_{1, 0, 0, 0};
};

} // namespace qf
