#pragma once
// What the level's scripted moments ask of a character's head: turn toward something.

namespace qf {

class Object;

/// Turns a character's head toward a target; the head look-at implements it.
class HeadTurn {
public:
    /// Times of 0 keep the head's own.
    virtual void SetNewTarget(Object* target, float timeToApply, float timeToStop) = 0;

protected:
    ~HeadTurn() = default;
};

} // namespace qf
