/*
 * Holds the threshold, sink and line counts behind the logging templates. The threshold is one
 * atomic shared between threads and the sink is guarded by a mutex, while the counts are
 * thread-local and need no lock.
 */
#include "engine/base/log.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace qf::log {
namespace {

std::atomic<Level> gLevel{Level::Info};
std::mutex gSinkMutex;
Sink gSink;
thread_local std::array<int, 5> tCounts{};

} // namespace

Level level() {
    return gLevel.load(std::memory_order_relaxed);
}
void setLevel(Level l) {
    gLevel.store(l, std::memory_order_relaxed);
}

// The match is exact and case-sensitive, "off" is accepted too, and out is untouched on failure.
bool parseLevel(std::string_view text, Level& out) {
    for (Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error, Level::Off}) {
        if (text == levelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

std::string_view levelName(Level l) {
    switch (l) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    case Level::Off:
        return "off";
    }
    return "?";
}

Sink setSink(Sink sink) {
    std::lock_guard lock(gSinkMutex);
    // After the swap the parameter holds the previous sink, which is what gets returned.
    std::swap(gSink, sink);
    return sink;
}

int count(Level l) {
    return tCounts[static_cast<size_t>(l)];
}
void resetCounts() {
    tCounts = {};
}

// Does not check the level; the templates filter before calling. The sink runs with the mutex
// held, so it must not log or call setSink itself.
void write(Level l, std::string_view message) {
    ++tCounts[static_cast<size_t>(l)];
    std::lock_guard lock(gSinkMutex);
    if (gSink) {
        gSink(l, message);
        return;
    }
    fmt::print(stderr, "[{}] {}\n", levelName(l), message);
}

} // namespace qf::log
