#pragma once
// A device on a manual clock, stepped by hand.

#include "engine/base/clock.hpp"
#include "engine/scene/device.hpp"

#include <memory>

namespace qf::test {

class TestDevice {
public:
    /// `settings` keeps stored settings across devices (runs of the game); none keeps them in memory.
    explicit TestDevice(uint64_t seed = 1, SceneCatalog* catalog = nullptr, SettingsFile* settings = nullptr)
        : device_(std::make_unique<Device>(DeviceConfig{&clock_, seed, catalog, settings, "test"})) {}

    Device& device() { return *device_; }
    Scene& scene() { return device_->scene(); }
    ManualClock& clock() { return clock_; }
    Device* operator->() { return device_.get(); }

    /// Runs `count` frames of `dt` seconds each, moving the clock with them.
    void frames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) {
            clock_.advance(dt);
            device_->frame();
        }
    }
    /// Runs frames of `dt` until `seconds` of real time passed.
    void run(float seconds, float dt = 1.0f / 60) { frames(static_cast<int>(seconds / dt + 0.5f), dt); }

private:
    ManualClock clock_;
    std::unique_ptr<Device> device_;
};

} // namespace qf::test
