/*
 * Merges the mouse and the first touch into one pointer by asking the engine's input on each call.
 * The only state kept here is a flag per runtime telling that an event system has been seen.
 */
#include "template/input/InputWrapper.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace ORV::PrototypeTemplate {
namespace {

/// Per runtime rather than process-wide, so two simulations never share it.
struct InputWrapperMemory {
  bool _eventSystemActivated = false;
};

// Leaves out as it was when there is no touch, so callers test the result before reading it.
bool FirstTouch(Engine::Touch& out) {
  if (Engine::Input::touchCount() <= 0) return false;
  out = Engine::Input::GetTouch(0);
  return true;
}

}  // namespace

glm::vec2 InputWrapper::Position() {
  Engine::Touch touch;
  if (FirstTouch(touch)) return touch.position;
  return glm::vec2(Engine::Input::mousePosition());
}

bool InputWrapper::TouchStart() {
  Engine::Touch touch;
  return Engine::Input::GetMouseButtonDown(0) || (FirstTouch(touch) && touch.phase == Engine::TouchPhase::Began);
}

// Tests for "not Ended" instead of listing phases, so a touch already counts in the frame it
// begins and no longer counts in the frame it ends.
bool InputWrapper::Touching() {
  Engine::Touch touch;
  return Engine::Input::GetMouseButton(0) || (FirstTouch(touch) && touch.phase != Engine::TouchPhase::Ended);
}

bool InputWrapper::TouchEnd() {
  Engine::Touch touch;
  return Engine::Input::GetMouseButtonUp(0) || (FirstTouch(touch) && touch.phase == Engine::TouchPhase::Ended);
}

bool InputWrapper::OverUiElements() {
  Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
  if (!runtime) return false;
  Engine::EventSystem* events = Engine::EventSystem::current();
  InputWrapperMemory& memory = runtime->Service<InputWrapperMemory>();
  if (!memory._eventSystemActivated) {
    if (!events) return false;
    memory._eventSystemActivated = true;
  }
  // An event system seen once and gone since answers as if nothing were under the pointer.
  if (!events) return false;
  Engine::Touch touch;
  // A touch is looked up by its finger id; the overload without arguments serves the mouse.
  if (FirstTouch(touch)) return events->IsPointerOverGameObject(touch.fingerId);
  return events->IsPointerOverGameObject();
}

}  // namespace ORV::PrototypeTemplate
