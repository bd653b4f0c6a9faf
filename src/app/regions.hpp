#pragma once
// The regions players choose between: their codes, the game's own cap on each, and where each
// region's room server is, read from the content.

#include "game/frontend/region_caps.hpp"
#include "services/rooms/room_client.hpp"

#include <map>
#include <string>
#include <string_view>

namespace qf {

using RegionTable = std::map<std::string, RegionAddress, std::less<>>;

/// Reads a region file: a map from each of "us", "eu" and "asia" to "HOST:PORT" (the port
/// defaults to kDefaultServerPort). Mistakes come back as "file:line: message" under `displayName`.
bool loadRegionTable(const std::string& path, const std::string& displayName, RegionTable& out,
                     std::string& error);
bool parseRegionTable(std::string_view text, const std::string& displayName, RegionTable& out,
                      std::string& error);

} // namespace qf
