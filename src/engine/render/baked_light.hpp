#pragma once
// Baked light: sets of light maps (a powered and an unpowered one, say) and the probes that light
// what moves, switched together.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <memory>
#include <vector>

namespace qf {

template <typename T>
class Schema;
class Texture;

/// The scene's light-map sets; one is active. Light maps hold light at half strength (0.5 is
/// plain white), so that a bright lamp can go above it.
class LightmapSettings : public Component {
public:
    static void describe(Schema<LightmapSettings>& schema);

    /// Set 0 (day, powered) and set 1 (night, unpowered), each a list of light maps.
    std::vector<std::vector<std::shared_ptr<Texture>>> sets;

    int activeSet() const { return active_; }
    /// Switches every light map and probe to `set`; values outside the sets are ignored.
    void useSet(int set);
    void useDay() { useSet(0); }
    void useNight() { useSet(1); }
    /// The active set's light map `index`, or none.
    const Texture* lightmap(int index) const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    std::vector<AssetPath> dayFiles_, nightFiles_;
    int active_ = 0;
};

/// Points of baked light in space; what moves takes its ambient light from the nearest ones.
class LightProbeGroup : public Component {
public:
    static void describe(Schema<LightProbeGroup>& schema);

    std::vector<Vec3> positions; // local to the object
    /// Linear colours per light-map set, one per position.
    std::vector<std::vector<Vec3>> colors;

    /// Ambient light at a world point for a set; false when the group has nothing for it.
    bool sample(Vec3 world, int set, Vec3& out) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
