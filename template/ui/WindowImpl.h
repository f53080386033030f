#pragma once
// The state machine shared by the template's windows: Closed → Opening → Opened → Closing → Closed,
// each step notified synchronously. Subclasses animate in OpenInternal / CloseInternal and report
// the end of an animation with WindowOpened / WindowClosed.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "template/ui/IWindow.h"

namespace ORV::PrototypeTemplate {

class WindowImpl : public Engine::Component, public IWindow {
 public:
  /// The window's drawing surface; enabled while the window is not closed.
  Engine::Ref<Engine::Canvas> _canvas;
  /// The content's input group. Its buttons take clicks only while the window is Opened: Close
  /// and WindowClosed make it inert and let the pointer through, Open makes it catch the pointer
  /// again, WindowOpened makes it interactable.
  Engine::Ref<Engine::CanvasGroup> _canvasGroup;

  Engine::Connection OnVisibilityStatusChanged(VisibilityListener listener) override;
  /// Opening (0) until the window's Init.
  WindowVisibilityStatus VisibilityStatus() const override { return _visibilityStatus; }
  void Open() override;
  void Close() override;

 protected:
  /// Finishes opening at once; animated windows override it.
  virtual void OpenInternal() { WindowOpened(); }
  /// Finishes closing at once; animated windows override it.
  virtual void CloseInternal() { WindowClosed(); }
  /// Opening is over: the group takes input again, status Opened.
  void WindowOpened();
  /// Closing is over: canvas disabled, group inert (and left enabled, so that it counts), status Closed.
  void WindowClosed();

 private:
  void SetStatus(WindowVisibilityStatus status);

  WindowVisibilityStatus _visibilityStatus = WindowVisibilityStatus::Opening;
  Engine::Signal<IWindow&> _onVisibilityStatusChanged;
};

}  // namespace ORV::PrototypeTemplate
