#include "engine/render/resolution_controller.hpp"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {

// Below this share of the budget a frame has room for a larger picture.
constexpr float kRoom = 0.8f;
// Share of the budget a smaller picture aims at, leaving room for the frames' jitter.
constexpr float kAim = 0.92f;
constexpr float kFirstWait = 4; // seconds before a size that ran over is tried again
constexpr float kLongestWait = 128;

float snap(float scale) {
    float steps = std::round((scale - ResolutionController::kMinimum) / ResolutionController::kStep);
    return std::clamp(ResolutionController::kMinimum + steps * ResolutionController::kStep,
                      ResolutionController::kMinimum, ResolutionController::kMaximum);
}

} // namespace

void ResolutionController::setScale(float scale) {
    scale_ = std::clamp(scale, kMinimum, kMaximum);
    count_ = 0;
    failedScale_ = kMaximum + 1;
    failedWait_ = 0;
    sinceFailure_ = 0;
}

void ResolutionController::setBudget(float seconds) {
    budget_ = std::max(seconds, 1e-3f);
}

float ResolutionController::quantile(int rank) const {
    std::array<float, kWindow> sorted = frames_;
    std::nth_element(sorted.begin(), sorted.begin() + rank, sorted.end());
    return sorted[static_cast<size_t>(rank)];
}

bool ResolutionController::report(float seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return false;
    sinceFailure_ += seconds;
    frames_[static_cast<size_t>(written_)] = seconds;
    written_ = (written_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    if (count_ < kWindow) return false;
    // Late when three frames in four run over; room to grow when three in four are quick. Both
    // ignore a few odd frames, and frames jittering about the budget change nothing.
    float quickest = quantile(kWindow / 4), typical = quantile(kWindow / 2),
          slowest = quantile(kWindow - 1 - kWindow / 4);
    float next = scale_;
    if (quickest > budget_ && scale_ > kMinimum) {
        bool again = std::abs(scale_ - failedScale_) < 1e-3f;
        // Pixels cost most: go to the size the budget affords were time proportional to the
        // area, by one step at least. A size that was tried again only steps back.
        float fit = scale_ * std::sqrt(budget_ * kAim / typical);
        float steps = std::floor((fit - kMinimum) / kStep + 1e-3f);
        next = again ? scale_ - kStep : std::clamp(kMinimum + steps * kStep, kMinimum, scale_ - kStep);
        // Failing again where it failed before doubles the wait before the next try.
        if (again) {
            failedWait_ = std::min(failedWait_ * 2, kLongestWait);
        } else {
            failedScale_ = scale_;
            failedWait_ = kFirstWait;
        }
        sinceFailure_ = 0;
    } else if (slowest < budget_ * kRoom && scale_ < kMaximum) {
        float up = snap(scale_ + kStep);
        float predicted = slowest * (up * up) / (scale_ * scale_);
        bool retrying = up >= failedScale_ - 1e-3f;
        if (predicted < budget_ && (!retrying || sinceFailure_ >= failedWait_)) next = up;
    }
    if (std::abs(next - scale_) < 1e-3f) return false;
    scale_ = snap(next);
    count_ = 0;
    return true;
}

} // namespace qf
