#pragma once
// A clickable element: a press and a release over it (or over a graphic below it) call its
// listeners. It needs a Graphic (usually an Image) on its object or below to be hit.

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"

namespace Engine {

class Button : public Component {
 public:
  /// False: clicks are ignored (the button still catches the pointer).
  bool interactable = true;

  /// Adds a click listener; returns its id for RemoveListener.
  int AddListener(std::function<void()> listener) { return _onClick.Add(std::move(listener)); }
  void RemoveListener(int id) { _onClick.Remove(id); }
  void RemoveAllListeners() { _onClick.Clear(); }
  size_t listenerCount() const { return _onClick.size(); }

  /// Interactable, active and enabled, and no enclosing group makes it inert.
  bool IsInteractable() const;
  /// A click: runs the listeners in order when the button is interactable; answers whether it did.
  bool Click();

 private:
  Listeners<> _onClick;
};

}  // namespace Engine
