#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : _runtime(runtime), _bullet(std::make_unique<Bullet>()), _scratch(std::make_unique<Scratch>()) {
  _bullet->world.setGravity(ToBt(_gravity));
  _bullet->world.setForceUpdateAllAabbs(false);  // static colliders sleep; moved ones are kinematic
  _bullet->world.getSolverInfo().m_numIterations = kDefaultSolverIterations;
  // Bullet's own setting is process-wide; every world sets the same value.
  gDeactivationTime = static_cast<btScalar>(kSleepAfterSeconds);
  _step =
      _runtime.AddSystem(FrameSystem::Physics, [this] { Step(static_cast<float>(_runtime.clock().fixedDeltaTime())); });
}

PhysicsWorld::~PhysicsWorld() {
  _step.Disconnect();
  // Components normally leave first; whatever is left must not point at a dead world.
  for (Collider* c : std::vector<Collider*>(_colliders)) {
    if (!c) continue;
    RemoveStandalone(*c);
    c->_watched->Unwatch();
    c->_watched = nullptr;
    c->_world = nullptr;
    c->_attached = nullptr;
  }
  for (Rigidbody* b : std::vector<Rigidbody*>(_bodies)) {
    RemoveFromWorld(*b);
    b->_watched->Unwatch();
    b->_watched = nullptr;
    b->_world = nullptr;
    b->_colliders.clear();
  }
}

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) { return runtime.Service<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  _gravity = gravity;
  _bullet->world.setGravity(ToBt(gravity));  // bodies without gravity keep their own zero
  for (Rigidbody* b : _bodies) b->_handle->body->activate(true);
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
  if (c._world == this) return;
  c._world = this;
  c._id = _nextId++;
  c._shapeDirty = true;
  c._moved = false;
  c._attached = nullptr;
  c._inCompound = false;
  c._slot = _colliders.size();
  _colliders.push_back(&c);
  c._watched = &c.transform();
  c._watched->Watch();
  _colliderTransforms.push_back(c._watched);
  _colliderPending.push_back(1);
  _bindingDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c._world != this) return;
  EndContactsOf(c);
  Rigidbody* body = c._inCompound ? c._attached : nullptr;
  Detach(c);
  if (body) RebuildBody(*body);  // its compound must let go of the shape now
  // A hole instead of an erase: unloading a track unregisters thousands, in no useful order.
  _colliders[c._slot] = nullptr;
  _colliderTransforms[c._slot] = nullptr;
  _colliderPending[c._slot] = 0;
  ++_colliderHoles;
  _attachedStale = true;
  c._watched->Unwatch();
  c._watched = nullptr;
  c._world = nullptr;
  c._attached = nullptr;
  c._shape.reset();
  c._shapeDirty = true;
  Dispatch();
}

void PhysicsWorld::Register(Rigidbody& b) {
  if (b._world == this) return;
  b._world = this;
  b._shapeDirty = true;
  b._holdsWrittenPose = false;
  b._writtenThisStep = false;
  b._watched = &b.transform();
  b._watched->Watch();  // so that a body nothing moved costs no pose comparison
  _bodies.push_back(&b);
  ApplyBodySettings(b);  // forces given before the first step already see the right mass
  _bindingDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  if (b._world != this) return;
  RemoveFromWorld(b);
  for (Collider* c : _colliders) {
    if (!c || c->_attached != &b) continue;
    c->_attached = nullptr;
    c->_inCompound = false;
    c->_childIndex = -1;
  }
  _attachedStale = true;
  b._colliders.clear();
  b._compound = std::make_unique<btCompoundShape>();
  b._handle->body->setCollisionShape(b._compound.get());
  _bodies.erase(std::find(_bodies.begin(), _bodies.end(), &b));
  b._watched->Unwatch();
  b._watched = nullptr;
  b._world = nullptr;
  _bindingDirty = true;
}

void PhysicsWorld::ShapeChanged(Collider& c) {
  c._shapeDirty = true;
  if (c._world == this) _colliderPending[c._slot] = 1;
}

void PhysicsWorld::BodyChanged(Rigidbody& b) { ApplyBodySettings(b); }

// ---- binding colliders to bodies ------------------------------------------------------------

Rigidbody* PhysicsWorld::FindAttachedBody(const Collider& c) const {
  // Walks the components in place: a rebind looks at every collider, and most levels hold no body.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& component : t->gameObject().components())
      if (auto* b = Detail::ComponentCast<Rigidbody>(component.get()); b && b->_world == this) return b;
  return nullptr;
}

void PhysicsWorld::Detach(Collider& c) {
  if (c._inCompound && c._attached) {
    auto& list = c._attached->_colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    c._attached->_shapeDirty = true;
  }
  RemoveStandalone(c);
  c._inCompound = false;
  c._childIndex = -1;
}

void PhysicsWorld::CompactColliders() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _colliders.size(); ++i) {
    Collider* c = _colliders[i];
    if (!c) continue;
    c->_slot = kept;
    _colliderTransforms[kept] = _colliderTransforms[i];
    _colliderPending[kept] = _colliderPending[i];
    _colliders[kept++] = c;
  }
  _colliders.resize(kept);
  _colliderTransforms.resize(kept);
  _colliderPending.resize(kept);
  _colliderHoles = 0;
}

void PhysicsWorld::Rebind() {
  _bindingDirty = false;
  _attachedStale = true;
  for (Collider* c : _colliders) {
    Rigidbody* body = FindAttachedBody(*c);
    bool member = body && !c->_isTrigger;
    bool standaloneOk = !member && c->_standalone && IsTriggerObject(c->_standalone->body.get()) == c->_isTrigger &&
                        PairFilter::SkipsStatic(*c->_standalone->body) == (c->_isTrigger && !c->_meetsStatic);
    if (c->_attached == body && ((member && c->_inCompound) || standaloneOk)) continue;
    Detach(*c);
    c->_attached = body;
    if (member) {
      body->_colliders.push_back(c);
      c->_inCompound = true;
      body->_shapeDirty = true;
    } else {
      MakeStandalone(*c);
    }
  }
  // A body's kinematic switch or new members rebuild it in SyncTransforms; keep member order stable.
  for (Rigidbody* b : _bodies) {
    if (!b->_shapeDirty) continue;
    std::stable_sort(b->_colliders.begin(), b->_colliders.end(),
                     [](const Collider* x, const Collider* y) { return x->_id < y->_id; });
  }
}

void PhysicsWorld::MakeStandalone(Collider& c) {
  if (!c._shape) RefreshShape(c, c.transform().lossyScale());
  auto handle = std::make_unique<PhysicsHandle>();
  glm::vec3 position = c.WorldCenter();
  glm::quat rotation = c.transform().rotation();
  handle->motion.target = ToBt(position, rotation);
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, &handle->motion, c._shape.get(), btVector3(0, 0, 0));
  handle->body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *handle->body;
  body.setUserPointer(&c);
  body.setUserIndex(kOwnerCollider);
  body.setUserIndex3(c._meetsStatic ? -1 : PairFilter::kWithoutStatic);
  body.setWorldTransform(handle->motion.target);
  body.setInterpolationWorldTransform(handle->motion.target);
  c._standalone = std::move(handle);
  c._syncedPosition = position;
  c._syncedRotation = rotation;
  // A trigger riding on a body moves with it from the start.
  SetStandaloneMotion(c, c._moved || c._attached != nullptr);
  _bullet->Add(body);
}

void PhysicsWorld::SetStandaloneMotion(Collider& c, bool moving) {
  btRigidBody& body = *c._standalone->body;
  int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  // Kinematic objects stay awake (Bullet reads their pose each step); static ones sleep, so they
  // neither cost an AABB update nor keep resting bodies awake.
  body.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c._moved = moving;
}

void PhysicsWorld::WakeTouching(const Collider& c) {
  for (const ContactState& s : _contacts) {
    if (s.key.a != c._id && s.key.b != c._id) continue;
    for (const Ref<Collider>& side : {s.a, s.b})
      if (Collider* other = side.Get(); other && other->_attached) other->_attached->WakeUp();
  }
}

void PhysicsWorld::RemoveStandalone(Collider& c) {
  if (!c._standalone) return;
  WakeTouching(c);  // what rested on it must notice that it has gone
  _bullet->world.removeRigidBody(c._standalone->body.get());
  c._standalone.reset();
}

void PhysicsWorld::RefreshShape(Collider& c, const glm::vec3& scale) {
  c._shape = c.MakeShape(scale);
  c._shapeScale = scale;
  c._shapeDirty = false;
}

void PhysicsWorld::RemoveFromWorld(Rigidbody& b) {
  if (!b._inWorld) return;
  for (Collider* c : b._colliders) WakeTouching(*c);
  _bullet->world.removeRigidBody(b._handle->body.get());
  b._inWorld = false;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  RemoveFromWorld(b);
  btRigidBody& body = *b._handle->body;
  Transform& t = b.transform();
  const glm::vec3 bodyPosition = t.position();
  const glm::quat bodyRotation = t.rotation();
  const glm::quat toLocal = glm::inverse(bodyRotation);

  auto compound = std::make_unique<btCompoundShape>();
  btCollisionShape* shape = compound.get();
  for (size_t i = 0; i < b._colliders.size(); ++i) {
    Collider& c = *b._colliders[i];
    if (!c._shape || c._shapeDirty) RefreshShape(c, c.transform().lossyScale());
    c._childIndex = static_cast<int>(i);
    glm::vec3 local = toLocal * (c.WorldCenter() - bodyPosition);
    glm::quat localRotation = toLocal * c.transform().rotation();
    compound->addChildShape(ToBt(local, localRotation), c._shape.get());
  }
  // The common single shape on the body's own object goes to Bullet directly.
  if (b._colliders.size() == 1 && &b._colliders[0]->gameObject() == &b.gameObject() &&
      b._colliders[0]->center() == glm::vec3(0.0f))
    shape = b._colliders[0]->_shape.get();
  body.setCollisionShape(shape);
  b._compound = std::move(compound);

  btTransform pose = ToBt(bodyPosition, bodyRotation);
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  SteppedWorld::PoseSet(body);
  b._handle->motion.target = pose;
  b._holdsWrittenPose = false;
  b._syncedPosition = bodyPosition;
  b._syncedRotation = bodyRotation;
  ApplyBodySettings(b);
  // A body frozen on every axis has nothing to simulate until something touches or frees it: it
  // enters asleep instead of spending its first seconds awake against its neighbours.
  if (!b._isKinematic && b._constraints == RigidbodyConstraints::FreezeAll) body.forceActivationState(ISLAND_SLEEPING);
  _bullet->Add(body);
  b._inWorld = true;
  b._shapeDirty = false;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& b) {
  btRigidBody& body = *b._handle->body;
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b._isKinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMotionState(&b._handle->motion);  // Bullet reads the kinematic pose from it
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    if (b._colliders.empty()) {
      float i = 0.1f * b._mass;  // a solid ball of radius 0.5
      inertia.setValue(i, i, i);
    } else {
      body.getCollisionShape()->calculateLocalInertia(b._mass, inertia);
    }
    body.setMassProps(b._mass, inertia);
    body.setCollisionFlags(flags);
    body.setMotionState(nullptr);  // dynamic poses are read from the body itself
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.updateInertiaTensor();
  }
  // Our drag d takes v to v / (1 + dt·d) per step; Bullet's damping c takes it to v·(1 - c)^dt.
  const double dt = std::max(_runtime.clock().fixedDeltaTime(), 1e-4);
  auto damping = [&](float drag) {
    double perStep = 1.0 / (1.0 + dt * drag);
    return static_cast<float>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
  };
  body.setDamping(damping(b._drag), damping(b._angularDrag));
  if (b._useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(_gravity));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  b.SetConstraints(b._constraints);
  if (b._inWorld) Bullet::RefreshFilter(body);
}

// ---- placement and stepping -----------------------------------------------------------------

void PhysicsWorld::RefreshAttachedList() {
  _attachedColliders.clear();
  for (Collider* c : _colliders)
    if (c->_attached) _attachedColliders.push_back(c);
  _attachedStale = false;
}

void PhysicsWorld::SyncTransforms() {
  if (_colliderHoles > 0) CompactColliders();
  if (_bindingDirty) Rebind();
  if (_attachedStale) RefreshAttachedList();
  // The triggers riding on a body the last write-back moved follow it, flagged or not.
  for (Collider* c : _attachedColliders)
    if (c->_attached->_writtenThisStep) _colliderPending[c->_slot] = 1;
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // still referenced until bodies rebuild
  // Only what moved (or was set or re-parented) since the last sync is looked at.
  _flagged.clear();
  {
    // Local copies: nothing here registers or unregisters a collider, and the byte stores must not
    // make the compiler reload the lists at every collider.
    Transform* const* const transforms = _colliderTransforms.data();
    std::uint8_t* const pending = _colliderPending.data();
    const std::size_t count = _colliderTransforms.size();
    for (std::size_t i = 0; i < count; ++i) {
      if ((pending[i] | static_cast<std::uint8_t>(transforms[i]->changed())) == 0) continue;
      pending[i] = 0;
      _flagged.push_back(_colliders[i]);
    }
  }
  for (Collider* c : _flagged) {
    Transform& t = *c->_watched;
    if (!c->_shapeDirty && !t.changed()) continue;  // a rider of a write-back only
    glm::vec3 scale = t.lossyScale();
    if (!c->_shapeDirty && scale == c->_shapeScale) continue;
    c->_resync = true;  // a new centre moves the pose too
    retired.push_back(std::move(c->_shape));
    RefreshShape(*c, scale);
    if (c->_inCompound && c->_attached) {
      c->_attached->_shapeDirty = true;
    } else if (c->_standalone) {
      btRigidBody* body = c->_standalone->body.get();
      _bullet->world.removeRigidBody(body);
      body->setCollisionShape(c->_shape.get());
      _bullet->Add(*body);
    }
  }
  for (Rigidbody* b : _bodies)
    if (b->_shapeDirty || !b->_inWorld) RebuildBody(*b);
  retired.clear();
  bool bodyMoved = false;
  for (Rigidbody* b : _bodies) bodyMoved |= SyncBody(*b);
  // After the bodies: a kinematic body's move carries the triggers riding on it this same step, as
  // does a dynamic body's last write-back (which left its own transform unflagged). Nothing but a
  // body's MovePosition/MoveRotation flags a transform after the poll above; when one did, every
  // collider is looked at again.
  auto place = [this](Collider& c) {
    Transform& t = *c._watched;
    if (c._standalone && (c._resync || t.changed() || (c._attached && c._attached->_writtenThisStep)))
      SyncStandalone(c);
    t.ClearChanged();
    c._resync = false;
  };
  if (bodyMoved) {
    for (Collider* c : _colliders) place(*c);
  } else {
    for (Collider* c : _flagged) place(*c);
  }
  for (Rigidbody* b : _bodies) {
    b->_watched->ClearChanged();
    b->_writtenThisStep = false;
  }
}

bool PhysicsWorld::SyncBody(Rigidbody& b) {
  btRigidBody& body = *b._handle->body;
  Transform& t = *b._watched;
  b._preStepVelocity = ToGlm(body.getLinearVelocity());
  const bool asked = b._movePosition || b._moveRotation;
  // An unflagged body not asked to move is where it was placed: no pose to compare.
  if (t.changed() || asked) {
    b._holdsWrittenPose = false;
    if (asked) t.SetPositionAndRotation(b._movePosition.value_or(t.position()), b._moveRotation.value_or(t.rotation()));
    b._movePosition.reset();
    b._moveRotation.reset();
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    if (p != b._syncedPosition || r != b._syncedRotation) {
      if (b._isKinematic) {
        b._handle->motion.target = ToBt(p, r);
        body.setWorldTransform(b._handle->motion.target);
      } else {
        // Moved by game code: the body jumps there, keeping its velocity.
        btTransform pose = ToBt(p, r);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        SteppedWorld::PoseSet(body);
        body.activate(true);
      }
      b._syncedPosition = p;
      b._syncedRotation = r;
    }
  }
  // Colliders on child objects may have moved relative to the body (only flagged ones can have).
  if (body.getCollisionShape() == b._compound.get()) {
    const glm::quat toLocal = glm::inverse(b._syncedRotation);
    bool reshaped = false;
    for (Collider* c : b._colliders) {
      if (c->_watched == &t || !c->_watched->changed()) continue;
      btTransform local = ToBt(toLocal * (c->WorldCenter() - b._syncedPosition), toLocal * c->_watched->rotation());
      const btTransform& old = b._compound->getChildTransform(c->_childIndex);
      if (!(old.getOrigin() == local.getOrigin()) || !(old.getRotation() == local.getRotation())) {
        b._compound->updateChildTransform(c->_childIndex, local, true);
        reshaped = true;
      }
    }
    // Bullet refreshes the bounds of awake objects only: a sleeping body's new shape must be found
    // where it now is by rays and by what comes near it.
    if (reshaped && !body.isActive() && b._inWorld) _bullet->world.RefreshAabb(body);
  }
  return asked;
}

void PhysicsWorld::SyncStandalone(Collider& c) {
  glm::vec3 p = c.center() == glm::vec3(0.0f) ? c.transform().position() : c.WorldCenter();
  glm::quat r = c.transform().rotation();
  if (p == c._syncedPosition && r == c._syncedRotation) return;
  btRigidBody& body = *c._standalone->body;
  if (body.isStaticObject()) {
    // First move: from now on a kinematic object (re-added so the world lists it as moving).
    _bullet->world.removeRigidBody(&body);
    SetStandaloneMotion(c, true);
    _bullet->Add(body);
  }
  c._standalone->motion.target = ToBt(p, r);
  body.setWorldTransform(c._standalone->motion.target);
  c._syncedPosition = p;
  c._syncedRotation = r;
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : _bodies) {
    if (b->_isKinematic || !b->_inWorld) continue;
    btRigidBody& body = *b->_handle->body;
    if (!body.isActive()) continue;
    const btTransform& pose = body.getWorldTransform();
    if (pose.getOrigin().y() < _fallLimit) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(ISLAND_SLEEPING);
    }
    if (b->_holdsWrittenPose && SameBits(pose, b->_handle->written)) continue;  // e.g. a body held by frozen axes
    Transform& t = *b->_watched;
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    b->_syncedPosition = t.position();
    b->_syncedRotation = t.rotation();
    b->_handle->written = pose;
    b->_holdsWrittenPose = true;
    // The physics moved it: nothing to place back at the next sync (the colliders below it stay
    // flagged, the triggers on its own object follow through `_writtenThisStep`).
    t.ClearChanged();
    b->_writtenThisStep = true;
  }
}

void PhysicsWorld::Step(float dt) {
  if (dt <= 0.0f) return;
  SyncTransforms();
  _bullet->world.stepSimulation(dt, 0);  // exactly one step of dt: the same inputs give the same run
  ++_stepCount;
  WriteBack();
  GatherContacts();
  Dispatch();
  while (!_afterContacts.empty()) {
    auto actions = std::move(_afterContacts);
    _afterContacts.clear();
    for (auto& action : actions) action();
  }
}

int PhysicsWorld::solverIterations() const { return _bullet->world.getSolverInfo().m_numIterations; }

void PhysicsWorld::SetSolverIterations(int iterations) {
  _bullet->world.getSolverInfo().m_numIterations = std::clamp(iterations, 1, 255);
}

void PhysicsWorld::RunAfterContacts(std::function<void()> action) { _afterContacts.push_back(std::move(action)); }

}  // namespace Engine
