#pragma once
// The runtime's tweens: owns them and advances them once per frame in FrameSystem::Tweens (after
// routines, before LateUpdate). Reached through Runtime::Service<TweenManager>(); the functions of
// engine/tween/Tweens.h are the usual way in.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Runtime;

class TweenManager {
 public:
  explicit TweenManager(Runtime& runtime);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Takes a new tween (made with std::make_shared) and returns it; it starts moving next frame.
  template <typename T>
  T& Add(std::shared_ptr<T> tween) {
    T& ref = *tween;
    Register(std::move(tween));
    return ref;
  }

  /// The ease new tweens start with. Default OutQuad.
  Ease defaultEase() const { return _defaultEase; }
  void SetDefaultEase(Ease ease) { _defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }

  /// Stops every tween tagged with `target`, nested ones included (with `complete`, each first jumps
  /// to its end and calls its completion). Returns how many were running.
  int Kill(const void* target, bool complete = false);
  /// Jumps every tween tagged with `target` to its end, calling completions; returns how many.
  int Complete(const void* target);
  /// Stops every tween (with `complete`, completes them first); returns how many were running.
  int KillAll(bool complete = false);
  /// Running tweens tagged with `target`, nested ones included.
  int CountTweens(const void* target) const;
  /// Running top-level tweens and sequences (nested ones not counted).
  size_t activeCount() const;

  /// One frame's advance (the Animation system calls it).
  void Update();

 private:
  void Register(std::shared_ptr<Tween> tween);
  /// Every running tween tagged with `target` (all when `any`), top-level first, then nested.
  std::vector<std::shared_ptr<Tween>> Collect(const void* target, bool any) const;
  void Sweep();

  Runtime& _runtime;
  std::vector<std::shared_ptr<Tween>> _tweens;
  Ease _defaultEase = Ease::OutQuad;
  ScopedConnection _update;
};

}  // namespace Engine
