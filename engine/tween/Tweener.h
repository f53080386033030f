#pragma once
// A tween of one value reached through a getter and a setter: the generic building block.
//
// The getter is called once, when the tween starts (after its delay); the setter on every update
// with start + (end - start) × ease(fraction) — so back and elastic eases overshoot the end value.
// Values interpolate with TweenLerp: float, glm::vec2/3/4 component-wise, glm::quat along the
// shortest arc. Any other type works once a TweenLerp(a, b, t) overload is visible.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {

inline float TweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec2 TweenLerp(const glm::vec2& a, const glm::vec2& b, float t) { return a + (b - a) * t; }
inline glm::vec3 TweenLerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
inline glm::vec4 TweenLerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
/// Shortest-arc spherical interpolation; an overshooting ease swings past the end rotation.
inline glm::quat TweenLerp(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat to = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(glm::slerp(a, to, t));
}

template <typename T>
class Tweener final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  /// Prefer Tweens::To, which registers the tween with the runtime; made by hand it never moves.
  Tweener(Getter getter, Setter setter, T endValue, float duration)
      : _getter(std::move(getter)),
        _setter(std::move(setter)),
        _end(std::move(endValue)),
        _duration(Seconds(duration)) {}

  /// The value read when the tween started (meaningful once IsPlaying or complete).
  const T& startValue() const { return _start; }
  const T& endValue() const { return _end; }
  double PassDuration() const override { return _duration; }

 protected:
  void Begin() override {
    if (_getter) _start = _getter();
  }
  void Render(double position) override {
    const float fraction = _duration > 0 ? static_cast<float>(position / _duration) : 1.0f;
    if (_setter) _setter(TweenLerp(_start, _end, EaseValue(_ease, fraction, _overshoot)));
  }

 private:
  Getter _getter;
  Setter _setter;
  T _start{};
  T _end;
  double _duration;
};

}  // namespace Engine
