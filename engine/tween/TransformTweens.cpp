/*
 * Builds ready-made tweens for a transform by handing a getter and a setter to the generic To.
 * Both lambdas hold the transform by reference and run later: the getter once when the delay has
 * passed, the setter on each rendered step. Each builder passes its tween through one helper that
 * tags and links it, and the link is what keeps those references from being used after the game
 * object is destroyed.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Engine::Tweens {
namespace {

template <typename T>
Tween& Linked(Transform& transform, Tweener<T>& tween) {
  // GotoElapsed tests the link before it calls Begin or Render, so neither lambda runs once the
  // owner is gone. Calling SetLink again with another object would replace this protection.
  return tween.SetTarget(&transform).SetLink(transform.gameObject());
}

}  // namespace

Tween& Move(Transform& transform, const glm::vec3& to, float seconds) {
  return Linked(transform, To<glm::vec3>([&transform] { return transform.position(); },
                                         [&transform](const glm::vec3& p) { transform.SetPosition(p); }, to, seconds));
}

Tween& LocalMove(Transform& transform, const glm::vec3& to, float seconds) {
  return Linked(transform,
                To<glm::vec3>([&transform] { return transform.localPosition(); },
                              [&transform](const glm::vec3& p) { transform.SetLocalPosition(p); }, to, seconds));
}

Tween& Scale(Transform& transform, float to, float seconds) { return Scale(transform, glm::vec3(to), seconds); }

Tween& Scale(Transform& transform, const glm::vec3& to, float seconds) {
  return Linked(transform,
                To<glm::vec3>([&transform] { return transform.localScale(); },
                              [&transform](const glm::vec3& s) { transform.SetLocalScale(s); }, to, seconds));
}

Tween& Rotate(Transform& transform, const glm::quat& to, float seconds) {
  return Linked(transform, To<glm::quat>([&transform] { return transform.rotation(); },
                                         [&transform](const glm::quat& r) { transform.SetRotation(r); }, to, seconds));
}

Tween& LocalRotate(Transform& transform, const glm::quat& to, float seconds) {
  return Linked(transform,
                To<glm::quat>([&transform] { return transform.localRotation(); },
                              [&transform](const glm::quat& r) { transform.SetLocalRotation(r); }, to, seconds));
}

Tween& Jump(Transform& transform, const glm::vec3& to, float power, int jumps, float seconds) {
  // Zero or a negative count becomes one hop.
  jumps = std::max(1, jumps);
  // The tween runs a progress from 0 to 1; the start point is read when it starts.
  auto start = std::make_shared<glm::vec3>(0.0f);
  // Getter and setter share the start point through the shared_ptr, so the position read at the
  // start is the one each step works from.
  return Linked(transform, To<float>(
                               [&transform, start] {
                                 *start = transform.position();
                                 return 0.0f;
                               },
                               [&transform, start, to, power, jumps](const float& progress) {
                                 glm::vec3 p = *start + (to - *start) * progress;
                                 // Only the hop phase is clamped; the straight path may still
                                 // overshoot with back or elastic eases. With 2 jumps, progress
                                 // 0.25 gives hop 0.5 and f 0.5, so the height is power * 4 * 0.5
                                 // * 0.5 = power, the peak of the first hop.
                                 const float hop = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(jumps);
                                 const float f = hop - std::floor(hop);
                                 const bool landed = progress >= 1.0f;
                                 p.y += landed ? 0.0f : power * 4.0f * f * (1.0f - f);
                                 transform.SetPosition(p);
                               },
                               1.0f, seconds));
}

}  // namespace Engine::Tweens
