// The work Bullet's discrete step would do for nothing, left out (see SteppedWorld).

#include <algorithm>

#include "engine/physics/PhysicsHandle.h"

namespace Engine {

namespace {

bool AtRest(const btRigidBody& body) {
  return body.getLinearVelocity().length2() == btScalar(0) && body.getAngularVelocity().length2() == btScalar(0);
}

}  // namespace

void SteppedWorld::predictUnconstraintMotion(btScalar timeStep) {
  _lastStep = timeStep;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject()) continue;
    if (!body.isActive() && AtRest(body)) {
      body.setUserIndex2(kPredictionDeferred);
      continue;
    }
    body.applyDamping(timeStep);
    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    body.setUserIndex2(kPredicted);
  }
}

void SteppedWorld::RefreshAabb(btCollisionObject& object) {
  if (object.getUserIndex2() == kPredictionDeferred) {
    if (btRigidBody* body = btRigidBody::upcast(&object); body && _lastStep > 0)
      body->predictIntegratedTransform(_lastStep, body->getInterpolationWorldTransform());
    object.setUserIndex2(kPredicted);
  }
  updateSingleAabb(&object);
}

void SteppedWorld::saveKinematicState(btScalar timeStep) {
  // Every kinematic object enters the world as one (its flags are final when it is added), so
  // all of them are in the non-static list.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject()) body.saveKinematicState(timeStep);
  }
}

void SteppedWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getCcdSquareMotionThreshold() != btScalar(0))
      createPredictiveContactsInternal(&body, 1, timeStep);
    else
      body->setHitFraction(1);
  }
}

void SteppedWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  // Bullet refreshes the active objects in the order of its object list; a static object is never
  // active (it enters asleep and nothing wakes it), so the active ones are all non-static bodies.
  _active.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (m_nonStaticRigidBodies[i]->isActive()) _active.push_back(m_nonStaticRigidBodies[i]);
  // Usually already in that order (only removals that move the last object reorder the lists).
  auto byIndex = [](const btCollisionObject* x, const btCollisionObject* y) {
    return x->getWorldArrayIndex() < y->getWorldArrayIndex();
  };
  btCollisionObject** first = _active.size() > 0 ? &_active[0] : nullptr;
  btCollisionObject** last = first + _active.size();
  if (!std::is_sorted(first, last, byIndex)) std::sort(first, last, byIndex);
  // A body woken since the last step may still owe the prediction it skipped asleep.
  for (int i = 0; i < _active.size(); ++i) RefreshAabb(*_active[i]);
}

}  // namespace Engine
