/*
 * Packs an object's position and rotation into call arguments and unpacks them into a target on
 * the receiving side. readState stores that target, jumping to it when it is first or far; onFrame
 * then closes the gap.
 */
#include "services/rooms/transform_sync.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"

#include <algorithm>

namespace qf {

void TransformSync::onCreate() {
    view_ = Ref<NetworkView>(object().get<NetworkView>());
}

void TransformSync::writeState(net::Args& out) {
    if (syncPosition) out.emplace_back(Value(transform().position()));
    if (syncRotation) out.emplace_back(Value(transform().rotation()));
}

void TransformSync::readState(const net::Args& in, const CallInfo&) {
    size_t want = (syncPosition ? 1 : 0) + (syncRotation ? 1 : 0);
    // Both sides need the same sync flags: with both set, exactly two values must come, position
    // first.
    if (in.size() != want) return;
    size_t i = 0;
    if (syncPosition && !rpc::read(in[i++], position_)) return;
    if (syncRotation && !rpc::read(in[i], rotation_)) return;
    // A part that is not sent takes the local value, so a jump leaves it unchanged.
    if (!syncPosition) position_ = transform().position();
    if (!syncRotation) rotation_ = transform().rotation();
    if (!hasTarget_ || distance(position_, transform().position()) > snapDistance)
        transform().setPositionAndRotation(position_, rotation_);
    hasTarget_ = true;
}

void TransformSync::onFrame() {
    if (!hasTarget_ || !view_ || view_->isMine()) return;
    // At smoothing 10, a 0.02 s frame covers a fifth of the gap; the clamp keeps long frames from
    // overshooting.
    float t = std::clamp(smoothing * device().time().unscaledDeltaTime, 0.0f, 1.0f);
    Vec3 p = transform().position();
    Quat r = transform().rotation();
    transform().setPositionAndRotation(p + (position_ - p) * t, slerp(r, rotation_, t));
}

} // namespace qf
