/*
 * Simulates one direction of a network path: put() loses a datagram or files it under its delivery
 * time, and take() hands out the earliest one that is due.
 */
#include "services/voice/lossy_voice_link.hpp"

#include "engine/base/clock.hpp"

namespace qf::voice {

LossyPipe::LossyPipe(const Clock& clock, uint64_t seed, PathConditions conditions)
    : clock_(clock)
    , random_(seed)
    , conditions_(conditions) {}

void LossyPipe::put(std::span<const uint8_t> datagram) {
    ++sent_;
    // A loss of 0 skips this draw, so turning loss on can also change the delays a seed gives.
    if (conditions_.loss > 0 && random_.value() < conditions_.loss) {
        ++lost_;
        return;
    }
    double delay = random_.range(float(conditions_.minDelay), float(conditions_.maxDelay));
    inFlight_.emplace(clock_.now() + delay, std::vector<uint8_t>(datagram.begin(), datagram.end()));
}

std::optional<std::vector<uint8_t>> LossyPipe::take() {
    if (inFlight_.empty() || inFlight_.begin()->first > clock_.now()) return std::nullopt;
    std::vector<uint8_t> datagram = std::move(inFlight_.begin()->second);
    inFlight_.erase(inFlight_.begin());
    return datagram;
}

} // namespace qf::voice
