/*
 * Simulates particles on the CPU. Play emits a burst and starts the emission window; each Simulate
 * step then ages, moves and removes particles before emitting new ones. Enabling joins the
 * runtime's ParticleEffectSystem and disabling leaves it.
 */
#include "engine/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

void ParticleEffect::Awake() {
  if (playOnAwake) Play();
}

// Restarts emission but keeps particles still alive from an earlier Play.
void ParticleEffect::Play() {
  ++_playCount;
  _emitting = true;
  _elapsed = 0;
  _emitDebt = 0;
  Emit(burstCount);
}

void ParticleEffect::Stop(bool clear) {
  _emitting = false;
  if (clear) _particles.clear();
}

void ParticleEffect::OnEnable() { gameObject().scene().runtime().Service<ParticleEffectSystem>().Join(*this); }

void ParticleEffect::OnDisable() {
  if (auto* system = gameObject().scene().runtime().FindService<ParticleEffectSystem>()) system->Leave(*this);
}

void ParticleEffect::Animate() {
  // An effect neither emitting nor holding particles has nothing to simulate (most of them, most
  // frames).
  if (!isPlaying()) return;
  Simulate(Time::deltaTime());
}

void ParticleEffect::Simulate(float dt) {
  if (dt <= 0) return;
  for (auto& p : _particles) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  _particles.erase(
      std::remove_if(_particles.begin(), _particles.end(), [&](const Particle& p) { return p.age >= lifetime; }),
      _particles.end());
  if (!_emitting) return;
  _elapsed += dt;
  // Fractions of a particle carry over: at rate 30 and dt 0.05 the debt is 1.5, so one is emitted
  // and 0.5 stays.
  _emitDebt += emissionRate * dt;
  int due = static_cast<int>(_emitDebt);
  _emitDebt -= static_cast<float>(due);
  Emit(due);
  if (_elapsed >= duration) {
    if (loop) {
      // Keeps the overshoot: 1.05 s into a 1 s duration resumes at 0.05. The floor avoids fmod by
      // zero, which gives NaN. Looping does not repeat the burst.
      _elapsed = std::fmod(_elapsed, std::max(duration, 1e-3f));
    } else {
      _emitting = false;
    }
  }
}

float ParticleEffect::NextUnit() {
  // xorshift32: the effect's own sequence, so effects never disturb the game's seeded random.
  _seed ^= _seed << 13;
  _seed ^= _seed >> 17;
  _seed ^= _seed << 5;
  return static_cast<float>(_seed) / 4294967295.0f;
}

void ParticleEffect::Emit(int count) {
  const glm::vec3 origin = transform().position();
  for (int i = 0; i < count; ++i) {
    glm::vec3 dir(NextUnit() * 2 - 1, NextUnit() * 2 - 1, NextUnit() * 2 - 1);
    // A near-zero vector has no usable direction to normalise, so it becomes straight up.
    if (glm::length(dir) < 1e-3f) dir = glm::vec3(0, 1, 0);
    _particles.push_back({origin, glm::normalize(dir) * startSpeed, 0.0f, startSize});
  }
}

}  // namespace Engine
