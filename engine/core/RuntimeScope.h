#pragma once
// The current runtime: the one that static helpers such as Time::time(), Input or Instantiate read.
// It is set only by a RuntimeScope, held by whoever runs the runtime's frames (the frame driver, and
// Runtime::Frame itself for the length of one frame). Scopes nest and end innermost first. Scopes
// belong to the thread that opens them: another thread (a helper, a test's server) sees no current
// runtime, and its log lines go to its own log, never into a runtime's sinks.

namespace Engine {

class Clock;
class Runtime;

class RuntimeScope {
 public:
  /// Makes `runtime` current on this thread until the scope ends, and its log (RuntimeLog) the
  /// thread's current log.
  explicit RuntimeScope(Runtime& runtime);
  /// Makes the runtime that was current before this scope current again. Ending a scope that is
  /// not the innermost one is a fatal error: the process stops with a message instead of leaving
  /// the current runtime pointing at one that may be gone.
  ~RuntimeScope();
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;

  Runtime& runtime() const { return _runtime; }

  /// The innermost scope's runtime, or nullptr when no scope is open. Inline: game code asks for
  /// it (through Time, Input and the like) about a hundred times a frame.
  static Runtime* Current() { return _innermost ? &_innermost->_runtime : nullptr; }
  /// The clock of the innermost scope's runtime, or nullptr when no scope is open. Inline, for
  /// Time: the game reads the frame's clock close to a hundred times a frame.
  static Clock* CurrentClock() { return _innermost ? _innermost->_clock : nullptr; }
  /// True while any open scope holds `runtime`.
  static bool Holds(const Runtime& runtime);

 private:
  Runtime& _runtime;
  Clock* _clock;  // _runtime's
  RuntimeScope* _outer;
  // The innermost open scope of this thread: the scopes of every runtime a thread runs nest in one
  // order.
  static inline thread_local RuntimeScope* _innermost = nullptr;
};

}  // namespace Engine
