#pragma once
// Captures log lines for the life of the object, so a test can assert what was (or wasn't) said.

#include "engine/base/log.hpp"

#include <string>
#include <vector>

namespace qf::test {

class LogCapture {
public:
    explicit LogCapture(log::Level level = log::Level::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        log::Level level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    /// True when some line at `level` or above contains `fragment`.
    bool contains(std::string_view fragment, log::Level level = log::Level::Debug) const;
    int count(log::Level level) const;

private:
    std::vector<Line> lines_;
    log::Sink previousSink_;
    log::Level previousLevel_;
};

} // namespace qf::test
