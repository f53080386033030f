#pragma once
// A clickable element: a press and a release over it (or over a graphic below it) call its
// listeners. It needs a Graphic (usually an Image) on its object or below to be hit.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"

namespace Engine {

class Button : public Component {
 public:
  /// False: clicks are ignored (the button still catches the pointer).
  bool interactable = true;

  /// Adds a click listener, called on every click until the returned connection ends. An empty
  /// listener is ignored (the connection reads as disconnected).
  Connection AddListener(std::function<void()> listener) { return _onClick.Connect(std::move(listener)); }
  /// Ends every click listener.
  void RemoveAllListeners() { _onClick.Clear(); }
  size_t listenerCount() const { return _onClick.size(); }

  /// Interactable, active and enabled, and no enclosing group makes it inert.
  bool IsInteractable() const;
  /// A click: runs the listeners in order when the button is interactable; answers whether it did.
  bool Click();

 private:
  Signal<> _onClick;
};

}  // namespace Engine
