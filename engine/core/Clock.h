#pragma once
// The game and unscaled clocks of one runtime. Times are kept in double precision.

#include <cstdint>

namespace Engine {

/// The clocks of one runtime, advanced once per frame.
class Clock {
 public:
  /// Starts a frame that lasted `realDelta` seconds of wall (or scripted) time.
  void BeginFrame(double realDelta);
  void BeginFixedStep();
  void EndFixedSteps() { _inFixedStep = false; }

  double time() const { return _inFixedStep ? _fixedTime : _time; }
  double deltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  double unscaledTime() const { return _unscaledTime; }
  double unscaledDeltaTime() const { return _unscaledDeltaTime; }
  double timeScale() const { return _timeScale; }
  void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
  double fixedDeltaTime() const { return _fixedDeltaTime; }
  void SetFixedDeltaTime(double step) { _fixedDeltaTime = step; }
  double fixedTime() const { return _fixedTime; }
  /// The longest game-time frame; a stall never turns into a burst of catch-up steps. Default 1/3 s.
  double maximumDeltaTime() const { return _maximumDeltaTime; }
  void SetMaximumDeltaTime(double seconds) { _maximumDeltaTime = seconds; }
  std::uint64_t frameCount() const { return _frameCount; }
  /// Frames per second the application asks for; -1 means the platform default.
  int targetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  /// Fixed steps owed to the physics this frame (consumed by the runtime).
  double& fixedAccumulator() { return _fixedAccumulator; }

 private:
  double _time = 0, _deltaTime = 0, _unscaledTime = 0, _unscaledDeltaTime = 0;
  double _timeScale = 1, _fixedDeltaTime = 0.02, _fixedTime = 0, _fixedAccumulator = 0;
  double _maximumDeltaTime = 1.0 / 3.0;
  std::uint64_t _frameCount = 0;
  int _targetFrameRate = -1;
  bool _inFixedStep = false;
};

}  // namespace Engine
