#include "engine/render/baked_light.hpp"

#include "engine/base/log.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

namespace qf {

void LightmapSettings::describe(Schema<LightmapSettings>& schema) {
    schema.field("day", &LightmapSettings::dayFiles_);
    schema.field("night", &LightmapSettings::nightFiles_);
    schema.field("activeSet", &LightmapSettings::active_);
    schema.action("UseSet", &LightmapSettings::useSet);
    schema.action("UseDay", &LightmapSettings::useDay);
    schema.action("UseNight", &LightmapSettings::useNight);
}

void LightmapSettings::onCreate() {
    auto& rs = scene().system<RenderSystem>();
    for (auto* files : {&dayFiles_, &nightFiles_}) {
        if (files->empty()) continue;
        std::vector<std::shared_ptr<Texture>> set;
        for (const AssetPath& f : *files) {
            std::string error;
            auto t = rs.texture(f.resolved, error);
            if (!t) log::error("{}", error);
            set.push_back(std::move(t));
        }
        sets.push_back(std::move(set));
    }
}

void LightmapSettings::useSet(int set) {
    if (set < 0 || (!sets.empty() && set >= static_cast<int>(sets.size()))) {
        log::warning("{}: no light-map set {}", object().name(), set);
        return;
    }
    active_ = set;
}

const Texture* LightmapSettings::lightmap(int index) const {
    if (active_ < 0 || active_ >= static_cast<int>(sets.size())) return nullptr;
    const auto& set = sets[static_cast<size_t>(active_)];
    if (index < 0 || index >= static_cast<int>(set.size())) return nullptr;
    return set[static_cast<size_t>(index)].get();
}

void LightmapSettings::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void LightmapSettings::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

void LightProbeGroup::describe(Schema<LightProbeGroup>& schema) {
    schema.field("positions", &LightProbeGroup::positions);
    schema.field("colors", &LightProbeGroup::colors);
}

bool LightProbeGroup::sample(Vec3 world, int set, Vec3& out) const {
    if (set < 0 || set >= static_cast<int>(colors.size())) return false;
    const auto& c = colors[static_cast<size_t>(set)];
    size_t n = std::min(c.size(), positions.size());
    if (n == 0) return false;
    // Inverse-square weights of the four nearest probes: smooth, and cheap for small groups.
    struct Near {
        float d2;
        size_t i;
    };
    Near best[4];
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = transform().transformPoint(positions[i]);
        float d2 = glm::dot(p - world, p - world);
        Near here{d2, i};
        if (count < 4) {
            best[count++] = here;
        } else {
            int worst = 0;
            for (int k = 1; k < 4; ++k)
                if (best[k].d2 > best[worst].d2) worst = k;
            if (d2 < best[worst].d2) best[worst] = here;
        }
    }
    Vec3 sum(0);
    float weights = 0;
    for (int k = 0; k < count; ++k) {
        if (best[k].d2 < 1e-8f) {
            out = c[best[k].i];
            return true;
        }
        float w = 1.0f / best[k].d2;
        sum += c[best[k].i] * w;
        weights += w;
    }
    out = sum / weights;
    return true;
}

void LightProbeGroup::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void LightProbeGroup::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

} // namespace qf
