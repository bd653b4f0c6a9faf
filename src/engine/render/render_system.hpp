#pragma once
// The scene's list of what is drawn, and the visibility that follows from its cameras.

#include "engine/scene/scene.hpp"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qf {

class Camera;
class Renderer;
class Light;
class LensFlare;
class LightmapSettings;
class LightProbeGroup;
class RenderSettings;
class Sky;
class ParticleSystem;
class Decal;
class Model;
class Texture;
struct Bounds;

/// Per scene: the enabled cameras, renderers, lights and effects. At each frame's end it culls
/// the renderers against the cameras of the device's scenes and calls `onBecameVisible` and
/// `onBecameInvisible` on the components of those whose visibility changed.
class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    Scene& scene() const { return *scene_; }
    void frameEnd(float dt) override;
    /// Culls now and sends the visibility callbacks (frameEnd does this).
    void updateVisibility();

    /// Numbers the still mesh renderers of the scene's own file that ask for a light map
    /// (`lightmapped`), after the highest written index, in file order, so that the baker and the
    /// game number the same scene alike. What is built later is lit by the probes.
    void built(const std::vector<Object*>& objects) override;
    /// Whether an object moves on its own (a dynamic body above it): such get no light map.
    static void setMovesTest(bool (*moves)(const Object&)) { movesTest_ = moves; }

    template <typename T>
    void add(T* item) {
        list(item).push_back(item);
    }
    template <typename T>
    void remove(T* item) {
        auto& l = list(item);
        std::erase(l, item);
    }

    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<LensFlare*> flares;
    std::vector<LightmapSettings*> lightmaps;
    std::vector<LightProbeGroup*> probes;
    std::vector<RenderSettings*> settings;
    std::vector<Sky*> skies;
    std::vector<ParticleSystem*> particles;
    std::vector<Decal*> decals;

    /// A model file read once per scene; none with `error` naming the file.
    std::shared_ptr<Model> model(const std::string& path, std::string& error);
    std::shared_ptr<Texture> texture(const std::string& path, std::string& error);

private:
    static inline bool (*movesTest_)(const Object&) = nullptr;
    bool sceneBuilt_ = false;
    std::vector<Camera*>& list(Camera*) { return cameras; }
    std::vector<Renderer*>& list(Renderer*) { return renderers; }
    std::vector<Light*>& list(Light*) { return lights; }
    std::vector<LensFlare*>& list(LensFlare*) { return flares; }
    std::vector<LightmapSettings*>& list(LightmapSettings*) { return lightmaps; }
    std::vector<LightProbeGroup*>& list(LightProbeGroup*) { return probes; }
    std::vector<RenderSettings*>& list(RenderSettings*) { return settings; }
    std::vector<Sky*>& list(Sky*) { return skies; }
    std::vector<ParticleSystem*>& list(ParticleSystem*) { return particles; }
    std::vector<Decal*>& list(Decal*) { return decals; }

    Scene* scene_;
    std::unordered_map<std::string, std::shared_ptr<Model>> models_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    // Pictures named by models, by file and by role (colour or data): a house's rooms name the
    // same few, and each copy would be decoded and held again.
    std::map<std::pair<std::string, bool>, std::shared_ptr<Texture>> modelPictures_;
};

/// The planes of a camera's view, for culling boxes.
struct Frustum {
    Vec4 planes[6];
    static Frustum of(const Mat4& viewProjection);
    bool intersects(const Bounds& box) const;
};

} // namespace qf
