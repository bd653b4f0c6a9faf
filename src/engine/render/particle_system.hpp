#pragma once
// Simple particles: points emitted in a cone that fly, fall, grow and fade.

#include "engine/base/math.hpp"
#include "engine/base/random.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <memory>
#include <vector>

namespace qf {

template <typename T>
class Schema;
class Texture;

/// Emits camera-facing quads along its forward, simulated in game time.
class ParticleSystem : public Component {
public:
    static void describe(Schema<ParticleSystem>& schema);

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
    };

    int maxParticles = 200;
    float emissionRate = 10; // a second, while playing
    float lifetime = 2;
    float startSpeed = 1;
    float startSize = 0.1f;
    float endSize = 0.1f;
    Vec4 startColor{1};
    Vec4 endColor{1, 1, 1, 0};
    /// Share of gravity applied (1: falls like a stone, negative rises).
    float gravity = 0;
    /// Half-angle of the emission cone, degrees.
    float coneAngle = 25;
    bool looping = true;
    bool playOnAwake = true;
    bool additive = false;
    /// Positions stay in the world when the emitter moves.
    bool worldSpace = true;
    std::shared_ptr<Texture> texture; // none: a soft round spot

    void play();
    void stop();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Advances the simulation by `dt` seconds (called every frame).
    void simulate(float dt);
    Bounds bounds() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    std::vector<Particle> particles_;
    Random random_{7};
    float pending_ = 0;
    bool playing_ = false;
    AssetPath textureFile_;
};

} // namespace qf
