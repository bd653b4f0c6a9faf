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

int sizeOf(float scale) {
    return static_cast<int>(
        std::lround((scale - ResolutionController::kMinimum) / ResolutionController::kStep));
}

float snap(float scale) {
    float steps = std::round((scale - ResolutionController::kMinimum) / ResolutionController::kStep);
    return std::clamp(ResolutionController::kMinimum + steps * ResolutionController::kStep,
                      ResolutionController::kMinimum, ResolutionController::kMaximum);
}

} // namespace

void ResolutionController::setScale(float scale) {
    scale_ = std::clamp(scale, kMinimum, kMaximum);
    count_ = 0;
    wait_ = {};
    since_ = {};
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
    for (float& t : since_)
        t += seconds;
    frames_[static_cast<size_t>(written_)] = seconds;
    written_ = (written_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    if (count_ < kWindow) return false;
    // Late when three frames in four run over; room to grow when three in four are quick. Both
    // ignore a few odd frames, and frames jittering about the budget change nothing.
    float quickest = quantile(kWindow / 4), typical = quantile(kWindow / 2),
          slowest = quantile(kWindow - 1 - kWindow / 4);
    float next = scale_;
    auto size = static_cast<size_t>(std::clamp(sizeOf(scale_), 0, kSizes - 1));
    if (quickest > budget_ && scale_ > kMinimum) {
        bool again = wait_[size] > 0;
        // Pixels cost most: go to the size the budget affords were time proportional to the
        // area, by one step at least. A size that ran over before only steps back.
        float fit = scale_ * std::sqrt(budget_ * kAim / typical);
        float steps = std::floor((fit - kMinimum) / kStep + 1e-3f);
        next = again ? scale_ - kStep : std::clamp(kMinimum + steps * kStep, kMinimum, scale_ - kStep);
        // Each time a size runs over, its wait doubles; larger sizes wait at least as long.
        float wait = again ? std::min(wait_[size] * 2, kLongestWait) : kFirstWait;
        for (size_t i = size; i < wait_.size(); ++i) {
            wait_[i] = std::max(wait_[i], wait);
            since_[i] = 0;
        }
    } else if (slowest < budget_ * kRoom && scale_ < kMaximum) {
        float up = snap(scale_ + kStep);
        float predicted = slowest * (up * up) / (scale_ * scale_);
        auto upSize = static_cast<size_t>(std::clamp(sizeOf(up), 0, kSizes - 1));
        if (predicted < budget_ && since_[upSize] >= wait_[upSize]) next = up;
    }
    if (std::abs(next - scale_) < 1e-3f) return false;
    scale_ = snap(next);
    count_ = 0;
    return true;
}

} // namespace qf
