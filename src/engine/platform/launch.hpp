#pragma once
// Starting another program without a shell, so no argument is ever read as a command.

#include <string>
#include <vector>

namespace qf {

/// Runs argv[0] (looked up in PATH) with exactly these arguments, detached: it outlives the
/// game and leaves no zombie. True once the program has started; otherwise false with `error`.
bool launchDetached(const std::vector<std::string>& argv, std::string& error);

} // namespace qf
