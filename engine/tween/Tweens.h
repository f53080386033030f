#pragma once
// Making and controlling tweens of the current runtime.
//
// Generic tweens animate any value through a getter and a setter — the way to add tweens for other
// modules' types (an image's fill amount, a rect's anchored position):
//
//   // in engine/ui: fill amount of an image, killed/completed with Tweens::Kill(&image)
//   Tween& FillAmount(Image& image, float to, float seconds) {
//     return Tweens::To(image, [&image] { return image.fillAmount(); },
//                       [&image](const float& v) { image.SetFillAmount(v); }, to, seconds);
//   }
//
// The owner overload tags the tween with the owner's address (for Kill/Complete by target) and
// links it to the owner's life, so it stops silently once the owner is destroyed and the getter and
// setter never touch freed memory. Capture only what the owner keeps alive.
//
// Settings chain on the returned tween: .SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(...).
// The transform tweens live in engine/tween/TransformTweens.h.

#include <type_traits>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

namespace Engine::Tweens {

/// The current runtime's tween manager (made on first use).
TweenManager& Manager();

/// Tweens a value from what `getter` answers when the tween starts to `endValue` in `duration`
/// seconds of game time, with the default ease. No target, no link.
template <typename T>
Tweener<T>& To(std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration) {
  return Manager().Add(
      std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), std::move(endValue), duration));
}

/// As above, tagged with `owner` (target key &owner) and stopped silently once `owner` is destroyed.
template <typename T>
Tweener<T>& To(const Object& owner, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration) {
  Tweener<T>& tween = To<T>(std::move(getter), std::move(setter), std::move(endValue), duration);
  tween.SetTarget(&owner).SetLink(owner);
  return tween;
}

/// An empty sequence, registered with the runtime.
Sequence& NewSequence();

/// Stops every tween tagged with `target`, nested ones included, without completion callbacks;
/// with `complete`, they first jump to their ends and call them. Returns how many were running.
int Kill(const void* target, bool complete = false);
/// Jumps every tween tagged with `target` to its end value and calls its completion; returns how many.
int Complete(const void* target);
/// Stops every tween of the runtime (completing them first with `complete`); returns how many.
int KillAll(bool complete = false);
/// Running tweens tagged with `target`.
int CountTweens(const void* target);
/// True while some tween tagged with `target` runs.
inline bool IsTweening(const void* target) { return CountTweens(target) > 0; }

/// The ease given to new tweens; default OutQuad.
Ease DefaultEase();
void SetDefaultEase(Ease ease);

}  // namespace Engine::Tweens
