#pragma once
// Finds the UI element under the pointer or a finger and routes clicks and typing. One per runtime
// (a service, made by the first Canvas that wakes up); it runs in the input phase, right after the
// input snapshot, so Update code of the same frame sees the effects of a click.
//
// A press and a release over the same button clicks it. What counts as "over" is the top-most
// graphic with raycastTarget under the point whose groups block raycasts; the click goes to the
// nearest Button or InputField on that graphic's object or above it. With touches present, touches
// are routed (each finger on its own); otherwise the pointer (mouse) is.

#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
class Graphic;
class InputField;
class Runtime;

struct UiRaycastHit {
  Graphic* graphic;
  GameObject* gameObject;
};

class EventSystem {
 public:
  explicit EventSystem(Runtime& runtime);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  /// The current runtime's event system, or nullptr when none was made.
  static EventSystem* current();
  /// The runtime's event system, made when missing.
  static EventSystem& Ensure(Runtime& runtime);

  /// Whether the mouse pointer's position is over a UI element that catches the pointer.
  bool IsPointerOverGameObject() const;
  /// Whether the touch with `fingerId` is over such an element; false when no such touch exists.
  bool IsPointerOverGameObject(int fingerId) const;
  /// Everything at `screenPoint` (pixels) that catches the pointer, top-most first.
  std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint) const;
  /// The top-most hit's object, or nullptr.
  GameObject* Raycast(glm::vec2 screenPoint) const;

  /// The field that receives typing, or nullptr.
  InputField* focused() const { return _focus.Get(); }
  /// Moves the keyboard focus; the field losing it ends its edit.
  void SetFocus(InputField* field);

  /// Routes this frame's input (the runtime calls it each frame).
  void Process();

 private:
  Component* HandlerAt(glm::vec2 screenPoint) const;
  void Press(Ref<Component>& slot, glm::vec2 position);
  void Release(Ref<Component>& slot, glm::vec2 position);

  Runtime& _runtime;
  Ref<Component> _pointerPress;
  std::map<int, Ref<Component>> _touchPress;
  Ref<InputField> _focus;
  ScopedConnection _process;
};

}  // namespace Engine
