#include "services/voice/jitter_buffer.hpp"

#include <algorithm>
#include <cmath>

namespace qf::voice {

JitterBuffer::JitterBuffer(JitterSettings settings)
    : settings_(settings)
    , target_(std::clamp(settings.startDelayFrames, settings.minDelayFrames, settings.maxDelayFrames)) {}

int64_t JitterBuffer::unwrap(uint16_t sequence) const {
    if (newest_ < 0) return sequence;
    int16_t delta = int16_t(uint16_t(sequence - uint16_t(newest_)));
    return newest_ + delta;
}

void JitterBuffer::start(int64_t sequence) {
    queued_.clear();
    decoder_.reset();
    state_ = State::Filling;
    next_ = sequence;
    newest_ = sequence;
    missing_ = 0;
    fillingPops_ = 0;
    overTarget_ = 0;
}

void JitterBuffer::reset() {
    queued_.clear();
    decoder_.reset();
    state_ = State::Quiet;
    transits_.clear();
}

int JitterBuffer::bufferedFrames() const {
    return state_ == State::Quiet || newest_ < next_ ? 0 : int(newest_ - next_ + 1);
}

void JitterBuffer::noteArrival(int64_t sequence, double arrivalTime) {
    // How late each packet is relative to its own schedule; the spread is the delay needed.
    transits_.push_back(arrivalTime - double(sequence) * kFrameSeconds);
    while (transits_.size() > settings_.jitterWindow)
        transits_.pop_front();
    auto [lo, hi] = std::minmax_element(transits_.begin(), transits_.end());
    int needed = int(std::ceil((*hi - *lo) / kFrameSeconds - 1e-9)) + 1;
    target_ = std::clamp(needed, settings_.minDelayFrames, settings_.maxDelayFrames);
}

void JitterBuffer::push(uint16_t sequence, std::span<const uint8_t> payload, double arrivalTime) {
    if (payload.empty()) return;
    int64_t s = unwrap(sequence);
    // Behind what was played is late, unless the speaker has been silent so long that this must be
    // a new stream whose numbering started again.
    bool filling = state_ == State::Filling && s < next_ && next_ - s < int64_t(settings_.capacityFrames);
    bool stale =
        !filling && newest_ >= 0 && s < next_ && arrivalTime - lastArrival_ < settings_.newStreamAfter;
    if (stale) {
        ++stats_.late;
        if (state_ != State::Quiet) noteArrival(s, arrivalTime);
        return;
    }
    lastArrival_ = arrivalTime;
    if (filling) {
        next_ = s; // nothing played yet: an earlier packet that overtook nobody still counts
    } else if (state_ == State::Quiet) {
        start(s);
        transits_.clear();
    } else if (s >= next_ + int64_t(settings_.capacityFrames)) {
        ++stats_.restarts;
        start(s);
        transits_.clear();
    }
    if (queued_.count(s)) {
        ++stats_.duplicates;
        return;
    }
    queued_.emplace(s, std::vector<uint8_t>(payload.begin(), payload.end()));
    newest_ = std::max(newest_, s);
    noteArrival(s, arrivalTime);
}

bool JitterBuffer::pop(std::span<int16_t, kFrameSamples> out) {
    std::fill(out.begin(), out.end(), int16_t(0));
    if (state_ == State::Quiet) return false;
    if (state_ == State::Filling) {
        // Start once the target is covered, or once waiting longer cannot help.
        if (bufferedFrames() < target_ && ++fillingPops_ < settings_.maxDelayFrames) return false;
        state_ = State::Playing;
    }

    if (queued_.empty() && missing_ >= settings_.quietAfterFrames) {
        state_ = State::Quiet;
        return false;
    }

    // Shrink a delay that has been larger than needed for a while by playing past one frame.
    if (bufferedFrames() > target_ + 2) {
        if (++overTarget_ >= 25) {
            overTarget_ = 0;
            auto it = queued_.find(next_);
            if (it != queued_.end()) {
                decoder_.decode(it->second, out);
                queued_.erase(it);
            } else {
                decoder_.conceal(out);
            }
            ++next_;
            ++stats_.skipped;
        }
    } else {
        overTarget_ = 0;
    }

    auto it = queued_.find(next_);
    bool fromPacket = false;
    if (it != queued_.end()) {
        if (decoder_.decode(it->second, out))
            ++stats_.decoded;
        else
            ++stats_.bad;
        queued_.erase(it);
        missing_ = 0;
        fromPacket = true;
    } else if (bufferedFrames() < target_) {
        // Running dry: conceal without moving on, which lengthens the delay by a frame, so a
        // packet that is only late still gets played.
        decoder_.conceal(out);
        ++stats_.concealed;
        ++stats_.stretched;
        ++missing_;
        return missing_ < settings_.quietAfterFrames;
    } else {
        auto after = queued_.find(next_ + 1);
        if (after != queued_.end() && decoder_.recover(after->second, out)) {
            ++stats_.recovered;
            missing_ = 0;
            fromPacket = true;
        } else {
            if (after == queued_.end()) decoder_.conceal(out);
            ++stats_.concealed;
            ++missing_;
        }
    }
    ++next_;
    newest_ = std::max(newest_, next_ - 1);
    return fromPacket || missing_ < settings_.quietAfterFrames;
}

} // namespace qf::voice
