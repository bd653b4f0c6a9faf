/*
 * Registers the fields of a crawl and of the level's reach limits under their member names, with
 * no logic of its own; the crawls list nests one CrawlWay record per entry.
 */
#include "game/ai/reach_check.hpp"

#include "engine/scene/schema.hpp"

namespace qf {

void CrawlWay::describe(Record<CrawlWay>& r) {
    r.field("points", &CrawlWay::points);
}

void ReachCheck::describe(Schema<ReachCheck>& s) {
    s.field("variants", &ReachCheck::variants);
    s.field("playerReach", &ReachCheck::playerReach);
    s.field("enemyReach", &ReachCheck::enemyReach);
    s.field("crawls", &ReachCheck::crawls);
    s.field("crawlRadius", &ReachCheck::crawlRadius);
    s.field("crawlHeight", &ReachCheck::crawlHeight);
    s.field("crawlStep", &ReachCheck::crawlStep);
}

} // namespace qf
