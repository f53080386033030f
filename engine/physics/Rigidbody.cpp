/*
 * Turns the component's settings, forces and moves into calls on a Bullet body that is built
 * together with the component. Enabling registers it with the runtime's physics world, and
 * disabling unregisters it. Mass, gravity and drag are stored first and then handed over through
 * BodyChanged, when a world holds the body. Velocities, constraints and forces go straight to the
 * Bullet body and wake it. A kinematic switch or a MovePosition target is only noted here, for the
 * world to act on.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::Rigidbody() : _handle(std::make_unique<PhysicsHandle>()), _compound(std::make_unique<btCompoundShape>()) {
  // Bullet keeps raw pointers to the motion state and the shape and owns neither, so both must
  // live as long as the body.
  btRigidBody::btRigidBodyConstructionInfo info(_mass, &_handle->motion, _compound.get(), btVector3(1, 1, 1));
  _handle->body = std::make_unique<btRigidBody>(info);
  _handle->body->setUserPointer(this);
  _handle->body->setUserIndex(kOwnerBody);
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { PhysicsWorld::Of(gameObject().scene().runtime()).Register(*this); }

void Rigidbody::OnDisable() {
  if (_world) _world->Unregister(*this);
}

bool Rigidbody::Dynamic() const { return !_isKinematic; }

void Rigidbody::SetMass(float mass) {
  // Bullet treats a mass of 0 as a static body, hence the floor.
  _mass = std::max(mass, 1e-7f);
  if (_world) {
    _world->BodyChanged(*this);
  } else if (!_isKinematic) {
    // A solid ball has inertia 2/5 · m · r², which at r = 0.5 is 0.1 · m: a mass of 10 gives 1 on
    // each axis.
    float i = 0.1f * _mass;  // until its shape is known: a solid ball of radius 0.5
    _handle->body->setMassProps(_mass, btVector3(i, i, i));
    // setMassProps changes only the local inertia; the world-space tensor that torques use has to
    // be refreshed from it.
    _handle->body->updateInertiaTensor();
  }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  if (_world) _world->BindingChanged();
  _shapeDirty = true;
}

void Rigidbody::SetUseGravity(bool use) {
  _useGravity = use;
  if (_world) _world->BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
  _drag = std::max(drag, 0.0f);
  if (_world) _world->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = std::max(drag, 0.0f);
  if (_world) _world->BodyChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  _constraints = constraints;
  btRigidBody& b = *_handle->body;
  auto free = [&](RigidbodyConstraints f) { return HasConstraint(constraints, f) ? 0.0f : 1.0f; };
  btVector3 linear(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                   free(RigidbodyConstraints::FreezePositionZ));
  btVector3 angular(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                    free(RigidbodyConstraints::FreezeRotationZ));
  b.setLinearFactor(linear);
  b.setAngularFactor(angular);
  // The factors scale only forces and impulses applied later, so speed already present is masked
  // by hand: (3, 2, 1) with X frozen becomes (0, 2, 1).
  b.setLinearVelocity(b.getLinearVelocity() * linear);
  b.setAngularVelocity(b.getAngularVelocity() * angular);
  b.activate(true);
}

glm::vec3 Rigidbody::velocity() const { return ToGlm(_handle->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const glm::vec3& v) {
  btRigidBody& b = *_handle->body;
  if (_isKinematic) return;
  b.activate(true);
  // Setting a velocity bypasses Bullet's factors, so the frozen axes are masked here.
  b.setLinearVelocity(ToBt(v) * b.getLinearFactor());
}

glm::vec3 Rigidbody::angularVelocity() const { return ToGlm(_handle->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
  btRigidBody& b = *_handle->body;
  if (_isKinematic) return;
  b.activate(true);
  b.setAngularVelocity(ToBt(v) * b.getAngularFactor());
}

glm::vec3 Rigidbody::position() const {
  return _inWorld ? ToGlm(_handle->body->getWorldTransform().getOrigin()) : transform().position();
}

glm::quat Rigidbody::rotation() const {
  return _inWorld ? ToGlm(_handle->body->getWorldTransform().getRotation()) : transform().rotation();
}

// A later call before the target is applied replaces the earlier one.
void Rigidbody::MovePosition(const glm::vec3& p) { _movePosition = p; }
void Rigidbody::MoveRotation(const glm::quat& r) { _moveRotation = glm::normalize(r); }

void Rigidbody::ApplyLinear(const glm::vec3& amount, const glm::vec3* atWorld, ForceMode mode) {
  if (_isKinematic) return;
  btRigidBody& b = *_handle->body;
  b.activate(true);  // a sleeping body ignores what it is given
  btVector3 v = ToBt(amount);
  bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  // Bullet divides by the mass, so multiplying first cancels it: a VelocityChange of 3 on a mass
  // of 2 becomes an impulse of 6 and adds 3 m/s.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) v *= _mass;
  if (atWorld) {
    // Bullet expects the point relative to the centre of mass, in world axes.
    btVector3 offset = ToBt(*atWorld) - b.getCenterOfMassPosition();
    if (impulse)
      b.applyImpulse(v, offset);
    else
      b.applyForce(v, offset);
  } else {
    if (impulse)
      b.applyCentralImpulse(v);
    else
      b.applyCentralForce(v);
  }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) { ApplyLinear(force, nullptr, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
  ApplyLinear(force, &position, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (_isKinematic) return;
  btRigidBody& b = *_handle->body;
  b.activate(true);
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(t);
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      // Applied at once as one step's worth of speed, without regard to inertia: 5 rad/s² at a
      // 0.02 s step adds 0.1 rad/s.
      b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor() * Time::fixedDeltaTime());
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
      break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& center, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  const glm::vec3 at = position();
  const float distance = glm::length(at - center);
  float strength = explosionForce;
  if (explosionRadius > 0.0f) {
    if (distance >= explosionRadius) return;
    // Force 100 with radius 10 at distance 2.5 leaves 75. The distance is measured to the true
    // centre; only the direction uses the lowered one.
    strength *= 1.0f - distance / explosionRadius;
  }
  glm::vec3 direction = at - (center - glm::vec3(0.0f, upwardsModifier, 0.0f));
  float length = glm::length(direction);
  // A body exactly at the lowered centre has no direction, so it is pushed straight up instead of
  // dividing by zero.
  direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
  ApplyLinear(direction * strength, nullptr, mode);
}

bool Rigidbody::IsSleeping() const { return _handle->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
  if (_isKinematic) return;
  btRigidBody& b = *_handle->body;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  // Unlike setActivationState, the forced call also overrides a state that disables deactivation.
  b.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (!_isKinematic) _handle->body->activate(true);
}

}  // namespace Engine
