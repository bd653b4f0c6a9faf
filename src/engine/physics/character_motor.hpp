#pragma once
// Vertical motion for a character body.

#include "engine/base/math.hpp"
#include "engine/physics/character_body.hpp"

namespace qf {

/// Gravity and jumps for a CharacterBody: a vertical velocity integrated once per step.
///
///   Vec3 d = motor.displacement(walk * dt, dt);
///   body.move(d);
///   motor.afterMove(body.collisionFlags(), body.isGrounded());
class CharacterMotor {
public:
    /// Downward acceleration in m/s².
    float gravity = 9.81f;
    /// Off: no fall and no vertical velocity at all.
    bool useGravity = true;

    /// Starts going up at `speed` m/s (the height reached is speed² / 2 gravity).
    void jump(float speed) { verticalVelocity_ = speed; }
    float verticalVelocity() const { return verticalVelocity_; }
    void setVerticalVelocity(float v) { verticalVelocity_ = v; }

    /// The caller's own move for this step plus this step's vertical motion.
    Vec3 displacement(Vec3 move, float dt) {
        if (!useGravity) {
            verticalVelocity_ = 0;
            return move;
        }
        verticalVelocity_ -= gravity * dt;
        return move + axis::up * (verticalVelocity_ * dt);
    }

    /// Landing stops the fall; a ceiling stops the rise.
    void afterMove(std::uint8_t collisionFlags, bool grounded) {
        if (grounded && verticalVelocity_ < 0) verticalVelocity_ = 0;
        if ((collisionFlags & CharacterBody::CollidedAbove) && verticalVelocity_ > 0) verticalVelocity_ = 0;
    }

private:
    float verticalVelocity_ = 0;
};

} // namespace qf
