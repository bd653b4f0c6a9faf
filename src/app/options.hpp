#pragma once
// The game's command line.

#include "engine/base/log.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace qf {

/// What the player asked for on the command line; empty or unset members mean the default.
struct Options {
    std::string settingsPath; // empty: the user's configuration folder
    log::Level logLevel = log::Level::Info;
    std::string scene;
    int width = 0; // 0 with height 0: the default window size
    int height = 0;
    bool fullscreen = false;
    bool touch = false;
    std::string serverHost;
    int serverPort = 0; // 0: the default port
    bool offline = false;
    bool developer = false;
    std::optional<uint64_t> seed;
    std::optional<int> quality; // unset: the application's own level
};

/// The outcome of reading the command line: options to run with, or text to print and a code
/// to exit with (0 after --help, 2 after a mistake, with usage).
struct ParsedOptions {
    Options options;
    bool exit = false;
    int exitCode = 0;
    std::string text;
};

ParsedOptions parseOptions(int argc, const char* const* argv);

} // namespace qf
