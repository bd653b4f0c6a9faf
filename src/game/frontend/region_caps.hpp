#pragma once
// The regions players choose between, and the game's own cap on each: kept below every
// server's own, so that a region near its limit turns new players away early.

#include <array>
#include <string_view>

namespace qf {

struct RegionRule {
    std::string_view code;
    int cap; // players connected at most for the region to take more
};

inline constexpr std::array<RegionRule, 3> kRegions = {{{"us", 3299}, {"eu", 399}, {"asia", 4299}}};

/// The region code of the stored region choice (the menu's dropdown value): 2 is "eu", 3 and 4
/// are "asia", anything else "us".
std::string_view regionCode(int choice);

/// Whether a region still takes players with `playersOnline` connected; false for a code the
/// game has no cap for.
bool regionAccepts(std::string_view code, int playersOnline);

} // namespace qf
