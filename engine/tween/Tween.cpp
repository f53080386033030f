#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Object.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

// Elapsed times are sums of frame durations: allow for their rounding, so that a 0.35 s tween ends
// in the frame where 0.35 s of game time have passed.
constexpr double kTimeEpsilon = 1e-7;

}  // namespace

Tween& Tween::SetEase(Ease ease, float overshoot) {
  _ease = ease;
  _overshoot = overshoot;
  return *this;
}

double Tween::Seconds(float seconds) {
  if (!(seconds > 0)) return 0;
  return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

Tween& Tween::SetDelay(float seconds) {
  _delay = Seconds(seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  _loops = loops < 0 ? -1 : std::max(1, loops);
  _loopType = type;
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  _target = target;
  return *this;
}

Tween& Tween::SetLink(const Object& owner) {
  _link = &owner;
  _linked = true;
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  _ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::OnStart(Callback callback) {
  _onStart = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
  _onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnStepComplete(Callback callback) {
  _onStepComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(Callback callback) {
  _onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(Callback callback) {
  _onKill = std::move(callback);
  return *this;
}

double Tween::FullDuration() const {
  if (_loops < 0) return std::numeric_limits<double>::infinity();
  return _delay + std::max(0.0, PassDuration()) * _loops;
}

TweenHandle Tween::Handle() { return TweenHandle(weak_from_this()); }

void Tween::Kill(bool complete) {
  if (complete) Complete();
  MarkKilled(false);
}

void Tween::Complete() {
  if (!IsActive()) return;
  // Looping forever: the current pass is the last one.
  if (_loops < 0) _loops = _completedLoops + 1;
  GotoElapsed(std::max(_elapsed, FullDuration()));
  if (IsActive() && !_killed) {
    _complete = true;
    Fire(_onComplete);
  }
  // A nested tween completed on its own must not be moved again by its sequence.
  if (_parent) MarkKilled(false);
}

void Tween::MarkKilled(bool silent) {
  if (_killed) return;
  _killed = true;
  if (!silent) Fire(_onKill);
}

bool Tween::LinkLost() const { return _linked && !_link; }

void Tween::Fire(const Callback& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in a tween callback: ") + e.what());
  } catch (...) {
    Log::Error("Exception in a tween callback");
  }
}

void Tween::GotoElapsed(double elapsed) {
  if (_killed) return;
  if (LinkLost()) {
    MarkKilled(true);
    return;
  }
  const double previous = _elapsed;
  _elapsed = elapsed;
  double local = elapsed - _delay;
  if (local < 0) {
    if (!_started) return;
    local = 0;
  }
  if (!_started) {
    _started = true;
    Begin();
    Fire(_onStart);
    if (_killed || LinkLost()) return;
  }

  const double pass = std::max(0.0, PassDuration());
  int passIndex = 0;
  double position = 0;
  bool finished = false;
  int passesDone = 0;
  if (pass <= 0) {
    // Nothing to animate: one pass, at its end at once.
    finished = true;
    passesDone = 1;
  } else if (_loops >= 0 && local + kTimeEpsilon >= pass * _loops) {
    passIndex = _loops - 1;
    position = HasBackwardPass(passIndex) ? 0 : pass;
    finished = true;
    passesDone = _loops;
  } else {
    passIndex = static_cast<int>(std::floor((local + kTimeEpsilon) / pass));
    const double inPass = std::clamp(local - passIndex * pass, 0.0, pass);
    position = HasBackwardPass(passIndex) ? pass - inPass : inPass;
    passesDone = passIndex;
  }

  const bool backward = elapsed < previous;
  if (_complete && finished && !backward) return;
  if (backward) {
    _complete = false;
    _completedLoops = std::min(_completedLoops, passesDone);
    _renderedPass = std::min(_renderedPass, passIndex);
  }
  // Entering a later pass: show the end of the pass left (so a sequence calls what it holds), and
  // for a restart go back to the start first.
  if (_renderedPass >= 0 && passIndex > _renderedPass && pass > 0) {
    Render(HasBackwardPass(_renderedPass) ? 0 : pass);
    if (_loopType == LoopType::Restart) Render(0);
  }
  _renderedPass = passIndex;
  Render(position);

  while (_completedLoops < passesDone) {
    ++_completedLoops;
    Fire(_onStepComplete);
    if (_killed) return;
  }
  Fire(_onUpdate);
  if (_killed) return;
  if (finished && !_complete) {
    _complete = true;
    Fire(_onComplete);
  }
}

}  // namespace Engine
