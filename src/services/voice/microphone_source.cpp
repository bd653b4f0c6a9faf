/*
 * Queues the samples handed to push() while capturing and gives them out oldest first through
 * read(); stop() empties the queue, so a later start() begins with fresh samples.
 */
#include "services/voice/microphone_source.hpp"

#include <algorithm>

namespace qf::voice {

bool PushMicrophone::start() {
    if (!available_) return false;
    // Starting again while already capturing succeeds but is not counted.
    if (!capturing_) ++starts_;
    capturing_ = true;
    return true;
}

void PushMicrophone::stop() {
    capturing_ = false;
    samples_.clear();
}

size_t PushMicrophone::read(std::span<int16_t> out) {
    size_t n = std::min(out.size(), samples_.size());
    std::copy_n(samples_.begin(), n, out.begin());
    samples_.erase(samples_.begin(), samples_.begin() + long(n));
    return n;
}

void PushMicrophone::push(std::span<const int16_t> samples) {
    if (!capturing_) return;
    accepted_ += samples.size();
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    while (samples_.size() > capacity_)
        samples_.pop_front();
}

} // namespace qf::voice
