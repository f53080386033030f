/*
 * Connects a collider to the physics world of its scene's runtime. Enabling registers it there;
 * from then on the setters report changes through _world, and while that is null they just store
 * them.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  if (_world) _world->BindingChanged();
}

void Collider::SetMeetsStatic(bool meets) {
  if (_meetsStatic == meets) return;
  _meetsStatic = meets;
  if (_world) _world->BindingChanged();  // its object re-enters Bullet with the other kind
}

void Collider::SetCenter(const glm::vec3& center) {
  _center = center;
  MarkShapeDirty();
}

void Collider::MarkShapeDirty() {
  // Set even without a world, so a size changed before registration is not lost.
  _shapeDirty = true;
  if (_world) _world->ShapeChanged(*this);
}

glm::vec3 Collider::WorldCenter() const { return transform().TransformPoint(_center); }

void Collider::OnEnable() { PhysicsWorld::Of(gameObject().scene().runtime()).Register(*this); }

void Collider::OnDisable() {
  if (_world) _world->Unregister(*this);
}

}  // namespace Engine
