/*
 * Lets a click reach the listeners only while the button itself and its enclosing groups allow it.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::StateOf(gameObject()).interactable;
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  _onClick.Raise();
  return true;
}

}  // namespace Engine
