#pragma once
// The debug log. Cheap to include: it pulls in fmt/core.h only.
//
//   qf::log::debug("no existe item {}", id);
//   qf::log::error("{}:{}: {}", file, line, message);
//
// Lines below the current level are dropped before they are formatted. A sink can be installed
// to capture lines (tests, the play-test tool); by default they go to standard error.

#include <fmt/core.h>

#include <functional>
#include <string_view>

namespace qf::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

using Sink = std::function<void(Level, std::string_view)>;

Level level();
void setLevel(Level level);
/// Parses "debug", "info", "warning" or "error"; false for anything else.
bool parseLevel(std::string_view text, Level& out);
std::string_view levelName(Level level);

/// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
Sink setSink(Sink sink);

/// Counts of lines written at each level since the start (or the last reset), kept per thread.
int count(Level level);
void resetCounts();

void write(Level level, std::string_view message);

inline bool enabled(Level l) {
    return l >= level();
}

template <typename... Args>
void debug(fmt::format_string<Args...> f, Args&&... args) {
    if (enabled(Level::Debug)) write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
    if (enabled(Level::Info)) write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void warning(fmt::format_string<Args...> f, Args&&... args) {
    if (enabled(Level::Warning)) write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> f, Args&&... args) {
    if (enabled(Level::Error)) write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

} // namespace qf::log
