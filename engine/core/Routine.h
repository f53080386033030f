#pragma once
// Routines: C++20 coroutines that wait frames or seconds, hosted by a component.
//
//   Engine::Routine Blink(Light& light) {
//     co_await Engine::WaitForSeconds{1.5};
//     light.SetOn(false);
//     co_await Engine::NextFrame{};
//   }
//   StartRoutine(Blink(light));
//
// A routine awaiting another routine runs it to its end; an error inside the inner one passes up to
// the routine that awaits it. A stop takes effect at the routine's next suspension point.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Component;
struct RoutineState;

/// The return type of a routine.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineState* state = nullptr;         // the top-level routine this frame belongs to
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Awaiting a routine runs it inside the awaiting one.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }
  Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }

  Handle handle() const { return _handle; }
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

/// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the first frame whose game time (scaled) reaches now + seconds.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Like WaitForSeconds on the unscaled clock: time scale does not matter.
struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes in the first frame where the condition holds (checked once per frame, from the next one).
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resumes when `count` frames have passed.
struct WaitFrames {
  int count;
  bool await_ready() const noexcept { return count <= 0; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Names a running routine so it can be stopped. Empty once the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
  /// True while the routine has neither finished nor been stopped.
  bool IsRunning() const;
  void Stop() const;

 private:
  friend class RoutineScheduler;
  std::weak_ptr<RoutineState> _state;
};

/// A RoutineHandle that stops its routine when destroyed or reassigned: what an owner that is not
/// the routine's host holds, so that the routine never runs on after the owner is gone. Move-only.
class ScopedRoutine {
 public:
  ScopedRoutine() = default;
  ScopedRoutine(RoutineHandle handle) : _handle(std::move(handle)) {}  // NOLINT: implicit by design
  ScopedRoutine(const ScopedRoutine&) = delete;
  ScopedRoutine& operator=(const ScopedRoutine&) = delete;
  ScopedRoutine(ScopedRoutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  ScopedRoutine& operator=(ScopedRoutine&& other) noexcept {
    if (this != &other) {
      _handle.Stop();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  ~ScopedRoutine() { _handle.Stop(); }

  bool IsRunning() const { return _handle.IsRunning(); }
  void Stop() const { _handle.Stop(); }
  /// Hands the routine back without stopping it (a routine may forget its own handle this way).
  RoutineHandle Release() { return std::exchange(_handle, {}); }

 private:
  RoutineHandle _handle;
};

/// Runs the routines of one runtime. Owned by the runtime; components reach it through StartRoutine.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `routine` (host may be null) and runs it up to its first wait.
  RoutineHandle Start(Component* host, Routine routine);
  /// Ends every routine of `host` at its next suspension point.
  void StopAll(const Component* host);
  /// Resumes the routines whose waits are over. Called once per frame.
  void Tick();
  size_t RunningCount() const;
  /// Destroys every routine at once (the runtime is going away).
  void Clear();

 private:
  void Resume(const std::shared_ptr<RoutineState>& state);
  void Prune();
  std::vector<std::shared_ptr<RoutineState>> _routines;
  std::vector<std::shared_ptr<RoutineState>> _ready;  // Tick's list of who runs, kept empty between ticks
};

/// What a suspended routine waits for, and the frames of a top-level routine.
struct RoutineState {
  enum class Wait { None, NextFrame, GameTime, RealTime, Until };
  Component* host = nullptr;
  std::weak_ptr<void> hostLife;  // expires with the host
  Routine::Handle root;          // owns the outermost frame
  std::coroutine_handle<> leaf;  // the innermost frame to resume
  Wait wait = Wait::None;
  double until = 0.0;
  std::uint64_t earliestFrame = 0;
  std::function<bool()> condition;
  bool running = false;  // inside a resume
  bool stopped = false;
  bool done = false;
};

}  // namespace Engine
