#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/data/Fields.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class RenderSystem;

/// Where new particles start and which way they fly, in the emitter's own axes.
enum class ParticleShape : std::uint8_t {
    Sphere,      // every direction
    Hemisphere,  // every direction with a positive local y
    Cone,        // within `angle` degrees of the local up (+y)
};

template <>
struct Codec<ParticleShape> {
    static void Read(const Json& j, ParticleShape& v, ReadContext& c);
    static Json Write(const ParticleShape& v);
};

/// `count` particles at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    void Reflect(Fields& fields) { fields("time", time)("count", count); }
};

/// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 0.1f;
};

/// Puffs, splashes, sparks and fireworks: particles emitted at a rate and in bursts, flying out from the
/// emitter, pulled by gravity, slowed by drag, fading from `startColor` to `endColor` and growing or
/// shrinking over their life. Simulated every frame on scaled time, with or without a renderer (so headless
/// runs simulate the same), and drawn as camera-facing soft discs. Particles live in world space: moving
/// the emitter leaves the old ones behind.
///
/// A cycle lasts `duration` seconds; bursts fire once per cycle; a looping system starts the next cycle,
/// a non-looping one stops emitting after one and ends once its last particle dies.
class ParticleSystem final : public Component {
public:
    PLATFORM_TYPE(ParticleSystem)

    bool playOnAwake = true;
    bool loop = true;
    float duration = 1.0f;
    /// Particles a second while playing.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    /// Ranges [min, max] each new particle draws from.
    glm::vec2 lifetime{1.0f, 1.0f};
    glm::vec2 speed{1.0f, 2.0f};
    glm::vec2 startSize{0.2f, 0.3f};
    /// Size factor at birth and at death, blended over the life.
    glm::vec2 sizeOverLifetime{1.0f, 1.0f};
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Multiplies the world's gravity (9.81 down).
    float gravity = 0.0f;
    /// Each second the velocity is divided by 1 + drag.
    float drag = 0.0f;
    ParticleShape shape = ParticleShape::Cone;
    /// Cone half-angle in degrees.
    float angle = 25.0f;
    /// Particles start this far from the centre, in the shape's directions.
    float radius = 0.0f;
    /// 0: a seed of its own, different for each system.
    std::uint32_t seed = 0;

    void Reflect(Fields& fields) override;

    /// Starts a new cycle (bursts fire again); keeps the live particles.
    void Play();
    /// Stops emitting; the live particles fly on unless `clear`.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear() { _particles.clear(); }
    /// Emits `count` particles now (within `maxParticles`).
    void Emit(int count);

    bool isPlaying() const { return _playing; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    /// Colour and size of a particle at this moment of its life.
    glm::vec4 ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;

    /// Advances by `deltaTime` seconds (the render system calls it each frame).
    void Simulate(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();
    float Range(const glm::vec2& range) { return range.x + (range.y - range.x) * Random01(); }
    glm::vec3 RandomDirection();
    void EmitOne();

    std::vector<Particle> _particles;
    std::vector<bool> _burstFired;
    bool _playing = false;
    float _cycleTime = 0.0f;
    float _rateCarry = 0.0f;
    std::uint32_t _state = 0;
    RenderSystem* _registeredIn = nullptr;
};

}  // namespace Platform
