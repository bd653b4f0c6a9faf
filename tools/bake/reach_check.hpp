#pragma once
// The bake's proof that a level can be got around on foot (see the ReachCheck component).

#include <string>
#include <vector>

namespace qf {
class ContentLibrary;
class Device;
} // namespace qf

namespace qf::bake {

/// Builds each scene of the build list that holds a ReachCheck, makes its navigation mesh and
/// walks it in every layout variant: one "file:line: ..." line for each object that a player or
/// an enemy cannot reach.
std::vector<std::string> checkReach(ContentLibrary& library, Device& device);

} // namespace qf::bake
