#pragma once
// How much of the window's resolution the 3D picture can afford, from how long frames take.

#include <array>

namespace qf {

/// Picks the share (0.6..1 of each side) of the window the 3D picture is drawn at. It gives way
/// at once when most recent frames run over their budget and comes back one step at a time when
/// most have room to spare, so a few slow frames (a load, a hitch) pass. A size that ran over is
/// not tried again until a wait, doubled each time it fails again, has passed, so the picture
/// does not swing between two sizes.
class ResolutionController {
public:
    static constexpr float kMinimum = 0.6f;
    static constexpr float kMaximum = 1.0f;
    static constexpr float kStep = 0.05f;
    /// Frames that decide; after a change, as many frames of the new size are awaited.
    static constexpr int kWindow = 15;

    float scale() const { return scale_; }
    /// Sets the scale (clamped) and forgets what was measured.
    void setScale(float scale);
    float budget() const { return budget_; }
    void setBudget(float seconds);
    /// The work time of one frame, without any wait for the frame-rate cap. True when the scale
    /// changed.
    bool report(float seconds);

private:
    float quantile(int rank) const;

    float scale_ = kMaximum;
    float budget_ = 1.0f / 30;
    std::array<float, kWindow> frames_{};
    int written_ = 0; // ring position of the next frame
    int count_ = 0;   // frames measured at the present scale
    // Per size, from the smallest: how long it must wait after running over before it is tried
    // again (0 while it never has), and how long ago it last ran over.
    static constexpr int kSizes = 9;
    std::array<float, kSizes> wait_{};
    std::array<float, kSizes> since_{};
};

} // namespace qf
