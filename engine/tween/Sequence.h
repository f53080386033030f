#pragma once
// A tween made of tweens, intervals and callbacks placed on one timeline.
//
//   Sequence& s = Tweens::NewSequence();
//   s.Append(Tweens::Move(a, p, 0.5f));      // 0 .. 0.5
//   s.Join(Tweens::Scale(a, 2.0f, 0.25f));   // 0 .. 0.25, with the move
//   s.AppendInterval(0.1f);                  // 0.5 .. 0.6
//   s.AppendCallback([] { ... });            // at 0.6
//   s.Insert(0.0f, Tweens::Move(b, q, 1));   // 0 .. 1
//
// A tween placed in a sequence is driven by it (its own time scale and pause no longer apply; a
// forever-looping one is given one pass). Nested tweens read their start values when the sequence
// reaches them, so one placed after another on the same value starts where that one ended. Kill and
// Complete by target reach nested tweens too. Members can only be added before the sequence starts
// moving. The sequence's own ease is ignored: its timeline runs linearly.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace Engine {

class Sequence final : public Tween {
 public:
  /// Prefer Tweens::NewSequence, which registers the sequence with the runtime.
  Sequence() = default;

  /// Places `tween` at the current end of the sequence.
  Sequence& Append(Tween& tween);
  /// Places `tween` at the start time of the member appended, inserted or joined last (0 if none).
  Sequence& Join(Tween& tween);
  /// Places `tween` at `atSeconds` from the sequence's start (0: with the first member).
  Sequence& Insert(float atSeconds, Tween& tween);
  /// Adds `seconds` of waiting at the end.
  Sequence& AppendInterval(float seconds);
  /// Calls `callback` when the timeline reaches the current end.
  Sequence& AppendCallback(Callback callback);
  /// Calls `callback` when the timeline reaches `atSeconds`.
  Sequence& InsertCallback(float atSeconds, Callback callback);

  /// Seconds from the start to the end of the last member.
  double PassDuration() const override;
  /// Members (tweens and callbacks).
  size_t size() const { return _entries.size(); }
  /// The nested tweens, in the order they were added.
  std::vector<Tween*> Members() const;

 protected:
  void Begin() override;
  void Render(double position) override;

 private:
  friend class TweenManager;
  struct Entry {
    double at = 0;
    std::shared_ptr<Tween> tween;
    Callback callback;
    bool fired = false;
  };
  Sequence& InsertAt(double at, Tween& tween);
  Sequence& InsertCallbackAt(double at, Callback callback);
  bool Adopt(Tween& tween);
  bool Editable() const;
  void Visit(Entry& entry, double position, bool backward);

  std::vector<Entry> _entries;
  std::vector<size_t> _order;
  double _end = 0;        // end of intervals and callbacks
  double _lastStart = 0;  // where Join places a member
  double _lastPosition = -1;
};

}  // namespace Engine
