/*
 * Ties a game object to its scene: a new component is owned here and then registered there, and a
 * change of the object's own switch goes through the scene, which is told whether the parent is
 * active.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(scene), _transform(*this), _name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
  Component& c = *component;
  c._gameObject = this;
  c._hooks = hooks;
  // Most objects carry a few components: one allocation for them rather than one per doubling.
  if (_components.capacity() == 0) _components.reserve(4);
  _components.push_back(std::move(component));
  _scene.Register(c);
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = _transform.parent();
  // A root has no parent and counts as having an active one.
  bool parentActive = !parent || parent->gameObject().activeInHierarchy();
  _scene.PropagateActivation(*this, parentActive);
}

}  // namespace Engine
