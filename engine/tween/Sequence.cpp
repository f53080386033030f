/*
 * Places tweens, waits and callbacks on one timeline and plays them by position. The adding
 * methods work out a start time and store an entry, while Editable refuses changes once playing
 * begins. Begin then sorts indices by start time, and Render hands the position to the entries
 * through Visit, which moves a nested tween or fires a callback. Tween::GotoElapsed drives both,
 * calling Begin once before the first Render.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <numeric>

#include "engine/log/Log.h"

namespace Engine {
namespace {

constexpr double kTimeEpsilon = 1e-7;

}  // namespace

bool Sequence::Editable() const {
  if (_started || _parent || !IsActive()) {
    Log::Warning("Sequence: members can only be added before the sequence starts; ignored");
    return false;
  }
  return true;
}

bool Sequence::Adopt(Tween& tween) {
  if (!Editable()) return false;
  // The last test is there because shared_from_this in InsertAt throws for a tween that no
  // shared_ptr owns.
  if (&tween == this || tween._parent || tween._started || !tween.IsActive() || tween.weak_from_this().expired()) {
    Log::Warning("Sequence: a member must be a fresh tween made by Tweens and not in another sequence; ignored");
    return false;
  }
  // An endless member would make PassDuration infinite and push whatever is appended next out of
  // reach.
  if (tween._loops < 0) {
    Log::Warning("Sequence: a nested tween cannot loop forever; it runs one pass");
    tween._loops = 1;
  }
  tween._parent = this;
  return true;
}

Sequence& Sequence::Append(Tween& tween) { return InsertAt(PassDuration(), tween); }

Sequence& Sequence::Join(Tween& tween) { return InsertAt(_lastStart, tween); }

Sequence& Sequence::Insert(float atSeconds, Tween& tween) { return InsertAt(Seconds(atSeconds), tween); }

Sequence& Sequence::InsertAt(double at, Tween& tween) {
  if (!Adopt(tween)) return *this;
  Entry entry;
  entry.at = at;
  entry.tween = tween.shared_from_this();
  _lastStart = entry.at;
  _entries.push_back(std::move(entry));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!Editable()) return *this;
  const double start = PassDuration();
  // Join after a wait starts with the wait: a 0.1 s interval at 0.5 leaves `_lastStart` at 0.5 and
  // `_end` at 0.6.
  _lastStart = start;
  _end = start + Seconds(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) { return InsertCallbackAt(PassDuration(), std::move(callback)); }

Sequence& Sequence::InsertCallback(float atSeconds, Callback callback) {
  return InsertCallbackAt(Seconds(atSeconds), std::move(callback));
}

Sequence& Sequence::InsertCallbackAt(double at, Callback callback) {
  if (!Editable()) return *this;
  Entry entry;
  entry.at = at;
  entry.callback = std::move(callback);
  _lastStart = entry.at;
  _end = std::max(_end, entry.at);
  _entries.push_back(std::move(entry));
  return *this;
}

double Sequence::PassDuration() const {
  double end = _end;
  for (const Entry& e : _entries)
    if (e.tween) end = std::max(end, e.at + e.tween->FullDuration());
  return end;
}

std::vector<Tween*> Sequence::Members() const {
  std::vector<Tween*> out;
  for (const Entry& e : _entries)
    if (e.tween) out.push_back(e.tween.get());
  return out;
}

void Sequence::Begin() {
  _order.resize(_entries.size());
  std::iota(_order.begin(), _order.end(), size_t{0});
  // Stable, so entries with the same start time keep the order they were added in.
  std::stable_sort(_order.begin(), _order.end(), [&](size_t a, size_t b) { return _entries[a].at < _entries[b].at; });
}

void Sequence::Visit(Entry& entry, double position, bool backward) {
  if (entry.tween) {
    // May be negative: a member not yet started ignores it, a started one goes back to its start.
    entry.tween->GotoElapsed(position - entry.at);
    return;
  }
  if (backward) {
    // Rewinding arms the callback again, so the next forward pass fires it once more.
    if (position <= entry.at) entry.fired = false;
  } else if (!entry.fired && position + kTimeEpsilon >= entry.at) {
    entry.fired = true;
    Fire(entry.callback);
  }
}

void Sequence::Render(double position) {
  // `_lastPosition` begins at -1, so a first render at 0 counts as forward and fires callbacks
  // placed at 0.
  const bool backward = position < _lastPosition;
  _lastPosition = position;
  // Backward, later members go first so that the earliest one's start values are shown last.
  if (backward) {
    for (auto it = _order.rbegin(); it != _order.rend() && !IsKilled(); ++it) Visit(_entries[*it], position, true);
  } else {
    for (auto it = _order.begin(); it != _order.end() && !IsKilled(); ++it) Visit(_entries[*it], position, false);
  }
}

}  // namespace Engine
