/*
 * Turns a stored menu choice into a region code and checks a player count against that region's
 * inclusive cap.
 */
#include "game/frontend/region_caps.hpp"

namespace qf {

std::string_view regionCode(int choice) {
    if (choice == 2) return "eu";
    if (choice == 3 || choice == 4) return "asia";
    return "us";
}

bool regionAccepts(std::string_view code, int playersOnline) {
    for (const RegionRule& r : kRegions)
        if (r.code == code) return playersOnline <= r.cap;
    return false;
}

} // namespace qf
