#pragma once
// Where real time comes from. A device is handed one: the system's in the game, a manual one in
// tests, so that simulations run faster than real time and replay exactly.

namespace qf {

/// A source of real time in seconds since an arbitrary start; never goes backwards.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

/// The machine's monotonic clock.
class SystemClock final : public Clock {
public:
    double now() const override;
};

/// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0)
        : now_(start) {}
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds > 0 ? seconds : 0; }
    void set(double seconds) {
        if (seconds > now_) now_ = seconds;
    }

private:
    double now_;
};

} // namespace qf
