#pragma once
// What a level asks the bake to prove about getting around it.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

/// Marks a level whose bake proves, in each layout variant, that a player can walk from every
/// start point to everything tagged for interaction, and that each enemy can walk from where it
/// starts to each of its waypoints and to every search position of a hiding place. It does
/// nothing in play.
class ReachCheck : public Component {
public:
    static void describe(Schema<ReachCheck>& s);
    /// The layout variants a match can draw.
    int variants = 3;
    /// How far an interactable may lie from the nearest walkable point and still be reached
    /// (arm's length and a bit: things stand on tables and hang on walls).
    float playerReach = 2.0f;
    /// How far a point an enemy walks to may lie off the walkable surface.
    float enemyReach = 0.6f;
};

} // namespace qf
