#pragma once
// One running animation: a value tween (Tweener<T>) or a sequence of tweens (Sequence).
//
// Tweens are made by the functions in engine/tween/Tweens.h and owned by the runtime's
// TweenManager, which advances them once per frame after routines (FrameSystem::Tweens), before
// LateUpdate. A tween made during a frame starts moving on the next frame, so its elapsed time is
// always the game time that passed since it was made. A finished or killed tween is freed at the end
// of that frame's tween update: keep the returned Tween& only to configure it right away, and keep a
// TweenHandle to reach it later.
//
// Timeline of one tween: delay (once), then `loops` passes of the duration. A pass captures nothing
// new: the start value is read once, when the delay has passed (so a tween made while another one
// moves the same value takes over from wherever that one left it).

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Sequence;
class TweenManager;

/// What a tween does after each pass when it loops.
enum class LoopType {
  Restart,  // every pass runs start → end
  Yoyo,     // passes alternate start → end, end → start
};

class TweenHandle;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings; they apply when given before the tween starts moving.
  /// Shape of every pass; `overshoot` only matters for back eases (1.70158 gives 10 %).
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  /// Seconds to wait before the first pass (default 0).
  Tween& SetDelay(float seconds);
  /// Number of passes (default 1; -1 loops forever; 0 counts as 1) and how they chain.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The key Kill/Complete by target match; transform tweens start with their Transform's address.
  Tween& SetTarget(const void* target);
  /// Stops the tween silently (no callbacks) once `owner` is destroyed; transform tweens start linked
  /// to their game object.
  Tween& SetLink(const Object& owner);
  /// Moves with the unscaled clock instead of game time (ignored inside a sequence).
  Tween& SetIgnoreTimeScale(bool ignore = true);

  // Callbacks; each setter replaces the previous one.
  /// When the delay has passed and the start value was read.
  Tween& OnStart(Callback callback);
  /// After every update that moved the value.
  Tween& OnUpdate(Callback callback);
  /// After every finished pass, the last one included.
  Tween& OnStepComplete(Callback callback);
  /// Once, when the last pass ends (or Complete is asked).
  Tween& OnComplete(Callback callback);
  /// Once, when the tween is killed or removed after completing (never after its link was destroyed).
  Tween& OnKill(Callback callback);

  // Control.
  /// Stops the tween where it is; with `complete`, first jumps to the end (see Complete).
  void Kill(bool complete = false);
  /// Jumps to the end value of the last pass (of the current pass when looping forever), calls
  /// OnStepComplete and OnComplete, and ends the tween. Nothing happens once it has ended.
  void Complete();
  void Pause() { _paused = true; }
  void Play() { _paused = false; }

  /// Not killed and not complete.
  bool IsActive() const { return !_killed && !_complete; }
  bool IsPlaying() const { return IsActive() && !_paused && _started; }
  bool IsComplete() const { return _complete; }
  bool IsKilled() const { return _killed; }
  /// Inside a sequence (which then drives it).
  bool IsNested() const { return _parent != nullptr; }
  /// Seconds of one pass.
  virtual double PassDuration() const = 0;
  /// Delay plus every pass; infinity when looping forever.
  double FullDuration() const;
  /// Seconds moved since the tween started waiting (its delay included).
  double Elapsed() const { return _elapsed; }
  int CompletedLoops() const { return _completedLoops; }
  int Loops() const { return _loops; }
  const void* target() const { return _target; }
  /// A weak handle that outlives the tween.
  TweenHandle Handle();

 protected:
  Tween() = default;
  /// Reads the start values (once, when the delay has passed).
  virtual void Begin() = 0;
  /// Shows the pass at `position` seconds, 0 ≤ position ≤ PassDuration() (already reversed on
  /// backward yoyo passes).
  virtual void Render(double position) = 0;
  /// Seconds given in single precision as the double they were written as (0.35f → 0.35), to the
  /// microsecond, so that a tween ends in the frame where its written time has passed.
  static double Seconds(float seconds);
  /// Runs a callback, logging (not passing on) what it throws, as the engine does for hooks.
  static void Fire(const Callback& callback);

  Ease _ease = Ease::OutQuad;
  float _overshoot = kDefaultOvershoot;

 private:
  friend class Sequence;
  friend class TweenManager;

  /// Moves the timeline to `elapsed` seconds (forward or backward) and calls what was crossed.
  void GotoElapsed(double elapsed);
  void MarkKilled(bool silent);
  bool LinkLost() const;
  bool HasBackwardPass(int pass) const { return _loopType == LoopType::Yoyo && pass % 2 == 1; }

  double _delay = 0;
  int _loops = 1;
  LoopType _loopType = LoopType::Restart;
  const void* _target = nullptr;
  Ref<const Object> _link;  // the owner the tween dies with, when _linked
  bool _linked = false;
  bool _ignoreTimeScale = false;
  Callback _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;

  double _elapsed = 0;
  int _completedLoops = 0;
  int _renderedPass = -1;
  bool _started = false;
  bool _complete = false;
  bool _killed = false;
  bool _paused = false;
  std::uint64_t _createdFrame = 0;
  Sequence* _parent = nullptr;
};

/// A weak link to a tween: empty once the tween has been freed.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> tween) : _tween(std::move(tween)) {}
  /// The tween, or nullptr once it has been freed.
  Tween* Get() const { return _tween.lock().get(); }
  /// The tween still runs (exists, not killed, not complete).
  bool IsActive() const {
    auto t = _tween.lock();
    return t && t->IsActive();
  }
  void Kill(bool complete = false) const {
    if (auto t = _tween.lock()) t->Kill(complete);
  }
  void Complete() const {
    if (auto t = _tween.lock()) t->Complete();
  }

 private:
  std::weak_ptr<Tween> _tween;
};

}  // namespace Engine
