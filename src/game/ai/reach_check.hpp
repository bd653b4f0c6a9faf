#pragma once
// What a level asks the bake to prove about getting around it.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

/// A way that only a crouching player gets through (a shaft, a crawl under something): its points
/// in order, from one walkable end to the other.
struct CrawlWay {
    static void describe(Record<CrawlWay>& r);
    std::vector<Ref<Object>> points;
};

/// Marks a level whose bake proves, in each layout variant, that a player can walk from every
/// start point to everything tagged for interaction, and that each enemy can walk from where it
/// starts to each of its waypoints and to every search position of a hiding place; and that a
/// crouching player's body gets along each crawl from its first point to its last, that the last
/// is walkable from the start points and that no enemy can walk to the points between. It does
/// nothing in play. The limits are those of the scene's first ReachCheck; every ReachCheck adds
/// its crawls.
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
    std::vector<CrawlWay> crawls;
    /// The crouching player's body, for the crawls.
    float crawlRadius = 0.3f, crawlHeight = 1.1f, crawlStep = 0.35f;
};

} // namespace qf
