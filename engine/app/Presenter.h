#pragma once
// Where a frame driver's frames come from and go to: window events in, drawing and screenshots out.
// The base class is the headless presenter: no events, draws nothing.

#include <string>

namespace Engine {

class Runtime;

class Presenter {
 public:
  virtual ~Presenter() = default;
  /// Feeds what happened since the previous frame (window events, a script) into the input; false
  /// when the window was closed.
  virtual bool PumpEvents() { return true; }
  /// Draws the frame; called in the frame's render phase.
  virtual void Render(Runtime&) {}
  /// Shows what Render drew, after the frame.
  virtual void Present() {}
  /// Writes what the window shows to a PNG file; false when it cannot.
  virtual bool Screenshot(const std::string& /*path*/) { return false; }
  /// True when frames follow the wall clock (a window); false for fixed-step headless runs.
  virtual bool realTime() const { return false; }
};

}  // namespace Engine
