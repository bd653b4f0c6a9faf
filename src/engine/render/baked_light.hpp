#pragma once
// Baked light: sets of light maps (a powered and an unpowered one, say) and the probes that light
// what moves, switched together; and the lights the baker bakes into them.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf {

template <typename T>
class Schema;
class Texture;

/// A folder of baked light below the assets. It is looked up at load but may not exist yet: the
/// baker reads the scene to make it.
struct BakedFolder {
    std::string path;     // as written
    std::string resolved; // where it was found, or empty
    explicit operator bool() const { return !resolved.empty(); }
};
template <>
struct FieldIO<BakedFolder> {
    static void read(const DocNode& n, LoadContext& ctx, BakedFolder& out);
};

/// The light-map sets, in the order LightmapSettings holds them.
enum class LightmapSet { Powered, Unpowered };
template <>
struct EnumNames<LightmapSet> {
    static constexpr std::pair<std::string_view, LightmapSet> values[] = {
        {"powered", LightmapSet::Powered}, {"unpowered", LightmapSet::Unpowered}};
};
constexpr int kLightmapSets = 2;

/// Files of a baked folder: "powered_3.png" is the powered map of light-map index 3.
std::string lightmapFileName(int set, int index);
constexpr const char* kProbeFileName = "probes.txt";

/// Probe positions (world space) and one linear colour per set and position, as text.
std::string formatProbes(const std::vector<Vec3>& positions, const std::vector<std::vector<Vec3>>& colors);
bool parseProbes(const std::string& text, std::vector<Vec3>& positions,
                 std::vector<std::vector<Vec3>>& colors, std::string& error);

/// The scene's light-map sets; one is active. Light maps hold light at half strength (0.5 is
/// plain white), so that a bright lamp can go above it.
class LightmapSettings : public Component {
public:
    static void describe(Schema<LightmapSettings>& schema);

    /// Set 0 (day, powered) and set 1 (night, unpowered), each a list of light maps.
    std::vector<std::vector<std::shared_ptr<Texture>>> sets;
    /// Where the baker puts this scene's light; its maps are loaded when no list is given.
    BakedFolder baked;
    /// Light-map resolution the baker gives each renderer, by its surface.
    float texelsPerMetre = 24;
    /// How much of the active set shows, the rest coming from the other set: a failing lamp
    /// dips it, power coming back raises it. 1 shows the active set alone.
    float blend = 1;

    int activeSet() const { return active_; }
    /// Switches every light map and probe to `set`; values outside the sets are ignored.
    void useSet(int set);
    void useDay() { useSet(0); }
    void useNight() { useSet(1); }
    /// The active set's light map `index`, or none.
    const Texture* lightmap(int index) const;
    /// The set that shows through where `blend` is below 1, or -1 when there is none.
    int otherSet() const;
    /// Light map `index` of the other set, when it shows at all.
    const Texture* blendedLightmap(int index) const;
    /// `blend` kept to [0, 1].
    float blendWeight() const;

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
    /// A baked folder whose probes are loaded when no positions are given.
    BakedFolder baked;
    /// Metres between the points the baker places over the baked renderers.
    float spacing = 0.8f;

    /// Ambient light at a world point for a set; false when the group has nothing for it.
    bool sample(Vec3 world, int set, Vec3& out) const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};

enum class BakedLightType { Point, Spot, Directional, Sky };
template <>
struct EnumNames<BakedLightType> {
    static constexpr std::pair<std::string_view, BakedLightType> values[] = {
        {"Point", BakedLightType::Point},
        {"Spot", BakedLightType::Spot},
        {"Directional", BakedLightType::Directional},
        {"Sky", BakedLightType::Sky}};
};

/// A light that exists only in the baked sets: it does nothing at run time. Spots and directional
/// light shine along the object's forward; sky light is what a ray that leaves the scene sees.
class BakedLight : public Component {
public:
    static void describe(Schema<BakedLight>& schema);

    BakedLightType lightType = BakedLightType::Point;
    Vec3 color{1, 1, 1};
    float intensity = 1;
    /// Metres beyond which a point or spot gives nothing; it fades as the dynamic lights do.
    float range = 10;
    float spotAngle = 45;
    /// Of the glowing body, metres: the larger, the softer its shadows.
    float radius = 0.05f;
    /// Of the disc of sky directional light comes from, degrees.
    float spread = 1;
    std::vector<LightmapSet> sets{LightmapSet::Powered, LightmapSet::Unpowered};

    bool inSet(int set) const;
};

} // namespace qf
