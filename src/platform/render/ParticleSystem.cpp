/*
 * Runs a particle effect on the CPU: emits particles by rate and by burst, moves and ages them,
 * and drops them when their life is over. `Play` resets the cycle clock, and `Simulate` then moves
 * the living, removes the dead and emits what the elapsed part of the cycle calls for, all through
 * `EmitOne`. Random draws come from one private state set in `Awake`, so a fixed seed and the same
 * steps repeat the same effect. Colour and size are not stored but worked out from a particle's
 * age when asked.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/loop/Engine.h"
#include "platform/loop/Motion.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

constexpr std::array<std::pair<ParticleShape, const char*>, 3> kShapeNames{{
    {ParticleShape::Sphere, "Sphere"},
    {ParticleShape::Hemisphere, "Hemisphere"},
    {ParticleShape::Cone, "Cone"},
}};

// Bursts of one long frame still fire, but a stall never loops through thousands of cycles.
constexpr int kMaxCyclesPerStep = 4;

// Steps one sequence shared by the systems that have no seed of their own. The low bit is forced
// on because xorshift can never leave a state of zero.
std::uint32_t NextSeed() {
    static std::uint32_t next = 0x9E3779B9u;
    next = next * 1664525u + 1013904223u;
    return next | 1u;
}

}  // namespace

void Codec<ParticleShape>::Read(const Json& j, ParticleShape& v, ReadContext& c) {
    if (!j.is_string()) c.Fail("expected a shape name (string), found " + DescribeJsonType(j));
    const std::string name = j.get<std::string>();
    for (const auto& [shape, text] : kShapeNames) {
        if (name == text) {
            v = shape;
            return;
        }
    }
    c.Fail("unknown particle shape '" + name + "' (expected Sphere, Hemisphere or Cone)");
}

Json Codec<ParticleShape>::Write(const ParticleShape& v) {
    for (const auto& [shape, text] : kShapeNames) {
        if (shape == v) return text;
    }
    return "Cone";
}

void ParticleSystem::Reflect(Fields& fields) {
    fields("playOnAwake", playOnAwake)("loop", loop)("duration", duration)("rateOverTime", rateOverTime)(
        "bursts", bursts)("maxParticles", maxParticles)("lifetime", lifetime)("speed", speed)(
        "startSize", startSize)("sizeOverLifetime", sizeOverLifetime)("startColor", startColor)(
        "endColor", endColor)("gravity", gravity)("drag", drag)("shape", shape)("angle", angle)(
        "radius", radius)("seed", seed);
}

void ParticleSystem::Awake() {
    _state = seed != 0 ? seed : NextSeed();
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    _registeredIn = &Engine::Current().System<RenderSystem>();
    _registeredIn->Add(*this);
}

void ParticleSystem::OnDisable() {
    if (_registeredIn) _registeredIn->Remove(*this);
    _registeredIn = nullptr;
}

void ParticleSystem::Play() {
    _playing = true;
    _cycleTime = 0.0f;
    _rateCarry = 0.0f;
    _burstFired.assign(bursts.size(), false);
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and its own, so effects never disturb the game's random sequence.
    if (_state == 0) _state = NextSeed();
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest result
    // is 16777215 / 16777216, so 1 is never returned.
    return static_cast<float>(_state >> 8) / 16777216.0f;
}

glm::vec3 ParticleSystem::RandomDirection() {
    const float phi = glm::two_pi<float>() * Random01();
    float cosTheta = 1.0f;
    switch (shape) {
        case ParticleShape::Sphere:
            // A cosine drawn evenly from -1 to 1 spreads directions evenly over the sphere; an
            // evenly drawn angle would crowd them at the poles.
            cosTheta = 2.0f * Random01() - 1.0f;
            break;
        case ParticleShape::Hemisphere:
            cosTheta = Random01();
            break;
        case ParticleShape::Cone: {
            const float cosMax = std::cos(glm::radians(std::clamp(angle, 0.0f, 180.0f)));
            // Even over the cap of the cone, for the same reason. At 25 degrees `cosMax` is about
            // 0.906, so the cosine runs from 1 down to 0.906; at 180 degrees it covers the whole
            // sphere.
            cosTheta = 1.0f - Random01() * (1.0f - cosMax);
            break;
        }
    }
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    return {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    const Transform& t = transform();
    const glm::vec3 direction = t.rotation() * RandomDirection();
    Particle p;
    p.position = t.position() + direction * radius;
    p.velocity = direction * Range(speed);
    // The floor keeps the divisions by lifetime in `ColorOf` and `SizeOf` away from zero.
    p.lifetime = std::max(1e-3f, Range(lifetime));
    p.startSize = std::max(0.0f, Range(startSize));
    _particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

glm::vec4 ParticleSystem::ColorOf(const Particle& particle) const {
    const Color c =
        Color::Lerp(startColor, endColor, std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f));
    return {c.r, c.g, c.b, c.a};
}

float ParticleSystem::SizeOf(const Particle& particle) const {
    const float life = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
    return particle.startSize * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * life);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (deltaTime <= 0.0f) return;
    // Move the living first, so particles born in this step start at the emitter.
    glm::vec3 g(0.0f, -9.81f, 0.0f);
    if (const PhysicsWorld* world = Engine::Current().FindSystem<PhysicsWorld>()) g = world->gravity();
    const glm::vec3 pull = g * gravity * deltaTime;
    // Dividing instead of subtracting means a long step cannot reverse the velocity: drag 2 over
    // 0.5 s gives a factor of 1 / 2, and larger values only approach zero.
    const float slow = 1.0f / (1.0f + std::max(0.0f, drag) * deltaTime);
    for (Particle& p : _particles) {
        p.velocity = (p.velocity + pull) * slow;
        p.position += p.velocity * deltaTime;
        p.age += deltaTime;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_particles.empty()) Motion::Report();

    if (!_playing) return;
    // The burst list may have changed length since `Play`; added entries count as not yet fired.
    if (_burstFired.size() != bursts.size()) _burstFired.resize(bursts.size(), false);
    const float cycle = std::max(1e-3f, duration);
    float end = _cycleTime + deltaTime;
    // Each round covers the step up to the end of one cycle. With a duration of 1, a cycle time of
    // 0.9 and a step of 0.3, the first round runs from 0.9 to 1.0 and the second from 0 to 0.2
    // with its bursts ready again. Time left after the last allowed round is dropped.
    for (int round = 0; round < kMaxCyclesPerStep; ++round) {
        const float until = std::min(end, cycle);
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            if (!_burstFired[i] && bursts[i].time <= until) {
                _burstFired[i] = true;
                Emit(bursts[i].count);
            }
        }
        // The fraction of a particle is carried over, or low rates would emit nothing: 10 a second
        // at 60 frames a second adds about 0.17 a step, so one is born roughly every sixth step.
        _rateCarry += std::max(0.0f, rateOverTime) * (until - _cycleTime);
        const int due = static_cast<int>(_rateCarry);
        _rateCarry -= static_cast<float>(due);
        Emit(due);
        _cycleTime = until;
        if (end < cycle) break;
        if (!loop) {
            _playing = false;
            break;
        }
        end -= cycle;
        _cycleTime = 0.0f;
        std::fill(_burstFired.begin(), _burstFired.end(), false);
    }
    _cycleTime = std::min(_cycleTime, cycle);
}

}  // namespace Platform
