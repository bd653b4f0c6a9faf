#pragma once
// A simulated network path for voice datagrams: each one is lost with a set chance or delivered
// after a random delay, so they arrive out of order. Seeded, on a given clock, so runs replay.

#include "engine/base/random.hpp"
#include "services/voice/voice_link.hpp"

#include <map>

namespace qf {
class Clock;
}

namespace qf::voice {

struct PathConditions {
    float loss = 0;         // chance in [0, 1] that a datagram never arrives
    double minDelay = 0.02; // seconds
    double maxDelay = 0.02;
};

/// One direction of a simulated path.
class LossyPipe {
public:
    LossyPipe(const Clock& clock, uint64_t seed, PathConditions conditions = {});
    void put(std::span<const uint8_t> datagram);
    /// The next datagram whose delivery time has come, in order of delivery time.
    std::optional<std::vector<uint8_t>> take();
    size_t sent() const { return sent_; }
    size_t lost() const { return lost_; }

private:
    const Clock& clock_;
    Random random_;
    PathConditions conditions_;
    std::multimap<double, std::vector<uint8_t>> inFlight_;
    size_t sent_ = 0;
    size_t lost_ = 0;
};

/// A device's end of a simulated path: sends into one pipe, receives from another.
class PipeVoiceLink final : public VoiceLink {
public:
    PipeVoiceLink(LossyPipe& up, LossyPipe& down)
        : up_(up)
        , down_(down) {}
    void send(std::span<const uint8_t> datagram) override { up_.put(datagram); }
    std::optional<std::vector<uint8_t>> receive() override { return down_.take(); }

private:
    LossyPipe& up_;
    LossyPipe& down_;
};

} // namespace qf::voice
