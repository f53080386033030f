/*
 * Turns each frame's input snapshot into clicks, focus changes and typing. A press remembers the
 * handler under the point in a slot, one for the mouse and one per finger, and a release clicks
 * only if the same handler is found again. Keys go to the focused field last, after the pointer
 * has been routed, so a field focused by this frame's press can already type in it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiTree.h"

namespace Engine {

EventSystem::EventSystem(Runtime& runtime) : _runtime(runtime) {
  // Reads the input phase's snapshot, in the phase after it.
  _runtime.Service<InputState>();
  _process = _runtime.AddSystem(FrameSystem::UiEvents, [this] { Process(); });
}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindService<EventSystem>() : nullptr;
}

EventSystem& EventSystem::Ensure(Runtime& runtime) { return runtime.Service<EventSystem>(); }

std::vector<UiRaycastHit> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
  std::vector<UiRaycastHit> hits;
  auto entries = CollectUiGraphics(_runtime.scene());
  // Entries are walked backwards because later graphics are drawn over earlier ones, which puts
  // the top-most hit first, as Raycast expects.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget || !it->group.blocksRaycasts) continue;
    if (g->HitTest(screenPoint)) hits.push_back({g, &g->gameObject()});
  }
  return hits;
}

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) const {
  auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject() const {
  return Raycast(_runtime.Service<InputState>().pointerPosition()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  for (const Touch& t : _runtime.Service<InputState>().touches())
    if (t.fingerId == fingerId) return Raycast(t.position) != nullptr;
  return false;
}

Component* EventSystem::HandlerAt(glm::vec2 screenPoint) const {
  // Only the top-most hit is considered, so a graphic with no handler on it or above it blocks a
  // button that it covers.
  GameObject* hit = Raycast(screenPoint);
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    // A disabled handler is passed over and the climb goes on. One that is enabled but not
    // interactable is still returned, so it takes the press from handlers above it. On one object
    // a Button wins over an InputField.
    if (auto* b = go.GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    if (auto* f = go.GetComponent<InputField>(); f && f->isActiveAndEnabled()) return f;
  }
  return nullptr;
}

void EventSystem::SetFocus(InputField* field) {
  InputField* old = _focus.Get();
  if (old == field) return;
  // Focus moves before the old field ends its edit, so end-edit listeners already see the new
  // focus, and deactivating the old field from one of them does nothing.
  _focus.Reset(field);
  if (old) _runtime.scene().Invoke(*old, "onEndEdit", [old] { old->EndEdit(); });
}

void EventSystem::Press(Ref<Component>& slot, glm::vec2 position) {
  Component* handler = HandlerAt(position);
  slot.Reset(handler);
  auto* field = dynamic_cast<InputField*>(handler);
  // Pressing anything but an interactable field clears the focus. Pressing a button while a field
  // is focused therefore ends the edit first and clicks on release.
  SetFocus(field && field->IsInteractable() ? field : nullptr);
}

void EventSystem::Release(Ref<Component>& slot, glm::vec2 position) {
  Component* pressed = slot.Get();
  // The slot is emptied before any listener runs, so one press gives at most one click.
  slot.Reset();
  if (!pressed || HandlerAt(position) != pressed) return;
  if (auto* button = dynamic_cast<Button*>(pressed))
    _runtime.scene().Invoke(*button, "onClick", [button] { button->Click(); });
}

void EventSystem::Process() {
  const InputState& input = _runtime.Service<InputState>();
  if (!input.touches().empty()) {
    for (const Touch& t : input.touches()) {
      Ref<Component>& slot = _touchPress[t.fingerId];
      if (t.phase == TouchPhase::Began)
        Press(slot, t.position);
      else if (t.phase == TouchPhase::Ended)
        Release(slot, t.position);
      else if (t.phase == TouchPhase::Canceled)
        slot.Reset();
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) _touchPress.erase(t.fingerId);
    }
  } else {
    // Down is handled before up, so a press and release within one frame still click.
    if (input.pointerDown()) Press(_pointerPress, input.pointerPosition());
    if (input.pointerUp()) Release(_pointerPress, input.pointerPosition());
  }
  if (InputField* field = _focus.Get()) {
    // A field made inert while focused loses the focus, which ends its edit.
    if (!field->IsInteractable())
      SetFocus(nullptr);
    else
      _runtime.scene().Invoke(*field, "keys", [&] { field->ProcessKeys(input); });
  }
}

}  // namespace Engine
