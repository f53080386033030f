#pragma once
// A particle effect: Play() emits small billboards for `duration` seconds; each lives `lifetime`
// seconds moving outward. The renderer draws `particles()`.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentSystem.h"

namespace Engine {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0;
  float size = 0.1f;
};

class ParticleEffect;
/// The runtime's particle effects, stepped in the frame's Effects slot.
using ParticleEffectSystem = ComponentSystem<ParticleEffect, FrameSystem::Effects>;

class ParticleEffect : public Component {
 public:
  /// Seconds of emission after Play (default 1).
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  /// Particles emitted at Play, then per second while emitting.
  int burstCount = 12;
  float emissionRate = 0.0f;
  float lifetime = 0.6f;
  float startSpeed = 2.0f;
  float startSize = 0.15f;
  glm::vec4 colour{1.0f};
  float gravity = 0.0f;

  void Play();
  /// Stops emitting; live particles fade out unless `clear`.
  void Stop(bool clear = false);
  void Clear() { _particles.clear(); }
  /// Emitting, or particles still alive.
  bool isPlaying() const { return _emitting || !_particles.empty(); }
  bool isEmitting() const { return _emitting; }
  const std::vector<Particle>& particles() const { return _particles; }
  /// Number of times Play was called (tests and tools read it).
  int playCount() const { return _playCount; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The frame's step, in FrameSystem::Effects (after the animators): Simulate(deltaTime).
  void Animate();
  void Simulate(float seconds);

 private:
  void Emit(int count);
  float NextUnit();
  std::vector<Particle> _particles;
  bool _emitting = false;
  float _elapsed = 0, _emitDebt = 0;
  int _playCount = 0;
  std::uint32_t _seed = 0x9e3779b9u;
};

}  // namespace Engine
