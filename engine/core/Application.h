#pragma once
// Application-wide answers and hooks of the current runtime.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Connection.h"

namespace Engine {

/// Raised by the default test handler of Application::ForceCrash.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Application {
 public:
  /// True while the game loop runs; designer previews and tools run with it off.
  static bool isPlaying();
  static void SetIsPlaying(bool playing);
  /// Frames per second the game asks for (-1: platform default).
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  using QuitListener = std::function<void()>;
  /// Called, in subscription order, when the current runtime quits (services save here), until
  /// the connection ends.
  [[nodiscard]] static Connection AddQuitListener(QuitListener listener);
  /// Raises the quit listeners once and asks the loop to stop.
  static void Quit();
  static bool quitRequested();

  /// Terminates the process as a fatal error, after calling the current runtime's fatal handler
  /// (tests install one that throws instead).
  [[noreturn]] static void ForceCrash(const std::string& message);
  using FatalHandler = std::function<void(const std::string& message)>;
  /// Sets the current runtime's fatal handler.
  static void SetFatalHandler(FatalHandler handler);
};

}  // namespace Engine
