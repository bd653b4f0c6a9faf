/*
 * Swaps the log's sink and level for ones that record into the object, and puts both back in the
 * destructor.
 */
#include "support/log_capture.hpp"

namespace qf::test {

LogCapture::LogCapture(log::Level level)
    : previousLevel_(log::level()) {
    log::setLevel(level);
    previousSink_ = log::setSink([this](log::Level l, std::string_view text) {
        lines_.push_back({l, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // The installed sink holds this, so it must be gone before lines_ is destroyed.
    log::setSink(std::move(previousSink_));
    log::setLevel(previousLevel_);
}

bool LogCapture::contains(std::string_view fragment, log::Level level) const {
    for (const Line& l : lines_)
        if (l.level >= level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::count(log::Level level) const {
    int n = 0;
    // Counts this exact level, while contains takes its level as a minimum.
    for (const Line& l : lines_)
        n += l.level == level;
    return n;
}

} // namespace qf::test
