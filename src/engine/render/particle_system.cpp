/*
 * Spawns, moves and retires particles, and reports the box around them. Each frame onFrame hands
 * the device's delta time to simulate, which moves the live particles, drops the expired ones and
 * then has emit add those that have come due. play and stop switch only this steady emission: live
 * particles fly on after a stop, and emit also works when called directly. worldSpace decides at
 * birth which space position and velocity are stored in, and bounds reads them back by the same
 * flag.
 */
#include "engine/render/particle_system.hpp"

#include "engine/base/log.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

namespace qf {

void ParticleSystem::describe(Schema<ParticleSystem>& schema) {
    schema.field("maxParticles", &ParticleSystem::maxParticles);
    schema.field("emissionRate", &ParticleSystem::emissionRate);
    schema.field("lifetime", &ParticleSystem::lifetime);
    schema.field("startSpeed", &ParticleSystem::startSpeed);
    schema.field("startSize", &ParticleSystem::startSize);
    schema.field("endSize", &ParticleSystem::endSize);
    schema.field("startColor", &ParticleSystem::startColor);
    schema.field("endColor", &ParticleSystem::endColor);
    schema.field("gravity", &ParticleSystem::gravity);
    schema.field("coneAngle", &ParticleSystem::coneAngle);
    schema.field("looping", &ParticleSystem::looping);
    schema.field("playOnAwake", &ParticleSystem::playOnAwake);
    schema.field("additive", &ParticleSystem::additive);
    schema.field("worldSpace", &ParticleSystem::worldSpace);
    schema.field("texture", &ParticleSystem::textureFile_);
    schema.action("Play", &ParticleSystem::play);
    schema.action("Stop", &ParticleSystem::stop);
    schema.action("Emit", &ParticleSystem::emit);
}

void ParticleSystem::onCreate() {
    if (textureFile_) {
        std::string error;
        texture = scene().system<RenderSystem>().texture(textureFile_.resolved, error);
        if (!texture) log::error("{}", error);
    }
    if (playOnAwake) playing_ = true;
}

void ParticleSystem::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void ParticleSystem::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

void ParticleSystem::play() {
    playing_ = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    // Drops the fraction of a particle still owed, so that a later play starts counting from zero.
    pending_ = 0;
}

// Stops early once maxParticles are alive. simulate has already taken the count off pending_, so
// particles refused here are not made up later.
void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    float cone = std::clamp(coneAngle, 0.0f, 180.0f);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction inside the cone around forward, spread evenly over its cap.
        float cosMax = std::cos(cone * kDegToRad);
        // z is the cosine of the angle from forward. Drawing it evenly gives equal areas of the
        // sphere equal chances, where an even angle would crowd the axis. A coneAngle of 25 lets z
        // run from 1 down to about 0.906.
        float z = lerpUnclamped(1.0f, cosMax, random_.value());
        float phi = random_.range(0.0f, 2 * kPi);
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 local{r * std::cos(phi), r * std::sin(phi), z};
        Particle p;
        p.position = worldSpace ? t.position() : Vec3(0);
        p.velocity = (worldSpace ? t.rotation() * local : local) * startSpeed;
        p.age = 0;
        p.lifetime = std::max(lifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    Vec3 g{0, -9.81f * gravity, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity comes first, so the position already uses this step's fall.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_) {
        // Carries the fraction between frames: at a rate of 10 and steps of 0.016 s each frame
        // adds 0.16, the seventh reaches 1.12, emits one and keeps 0.12.
        pending_ += emissionRate * dt;
        int n = static_cast<int>(pending_);
        pending_ -= static_cast<float>(n);
        emit(n);
        if (!looping && n > 0 && static_cast<int>(particles_.size()) >= maxParticles) playing_ = false;
    }
}

void ParticleSystem::onFrame() {
    simulate(device().time().deltaTime);
}

Bounds ParticleSystem::bounds() const {
    Vec3 origin = worldSpace ? Vec3(0) : transform().position();
    Vec3 at = transform().position();
    // Starts as a point at the emitter, which is also the result when no particle is alive.
    Bounds b{at, at};
    float s = std::max(startSize, endSize);
    for (const Particle& p : particles_) {
        Vec3 w = worldSpace ? p.position : origin + transform().rotation() * p.position;
        b.encapsulate(w - Vec3(s));
        b.encapsulate(w + Vec3(s));
    }
    return b;
}

} // namespace qf
