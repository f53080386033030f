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

  /// False until the window's Init. The status then still reads Opening (0), as it always has
  /// before Init; StatusName does not repeat it.
  bool IsInitialised() const { return _initialised; }
  /// The status's name ("Opened", ...) once initialised, "NotInitialised" before Init.
  const char* StatusName() const;

 protected:
  /// Every link the window needs, checked by each window's Init before it changes anything: an
  /// empty one raises std::logic_error naming the window and the link. The base checks `_canvas`
  /// and `_canvasGroup`; windows add their own.
  virtual void CheckLinks() const;
  /// Raises, when `set` is false: CurrencyWindow "Coins": the link _currencyUI is empty; set it
  /// where the scene is built (the WindowFactory sets them all).
  void RequireLink(bool set, const char* link) const;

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
  bool _initialised = false;
  Engine::Signal<IWindow&> _onVisibilityStatusChanged;
};

}  // namespace ORV::PrototypeTemplate
