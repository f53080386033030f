// Contacts: gathered from Bullet's manifolds after each step, compared with the previous step's
// touching pairs, and delivered to components afterwards.

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider* PhysicsWorld::Resolve(const void* object, int childIndex) const {
  auto* o = static_cast<const btCollisionObject*>(object);
  if (o->getUserIndex() == kOwnerCollider) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kOwnerBody) return nullptr;
  auto* body = static_cast<Rigidbody*>(o->getUserPointer());
  const auto& list = body->_colliders;
  if (list.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(list.size())) return list[childIndex];
  return list.front();
}

glm::vec3 PhysicsWorld::VelocityOf(const Collider& c) const {
  if (Rigidbody* b = c._attached) return b->_isKinematic ? b->velocity() : b->_preStepVelocity;
  if (c._standalone) return ToGlm(c._standalone->body->getLinearVelocity());
  return glm::vec3(0.0f);
}

PhysicsWorld::ContactEvent PhysicsWorld::MakeEvent(EventKind kind, const Ref<Collider>& a,
                                                   const Ref<Collider>& b) const {
  ContactEvent e{kind, a, b};
  if (Collider* ca = a.Get()) {
    e.bodyA = ca->attachedRigidbody();
    e.velocityA = VelocityOf(*ca);
  }
  if (Collider* cb = b.Get()) {
    e.bodyB = cb->attachedRigidbody();
    e.velocityB = VelocityOf(*cb);
  }
  return e;
}

void PhysicsWorld::GatherContacts() {
  ReadManifolds();
  MergeByPair();
  CompareWithLastStep();
}

// Scratch `found`: one entry per run of points of a manifold that resolve to the same two
// colliders, in Bullet's manifold order.
void PhysicsWorld::ReadManifolds() {
  std::vector<Gathered>& found = _scratch->found;
  found.clear();
  btCollisionDispatcher& dispatcher = _bullet->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    // Only a body with several colliders (a compound) tells them apart by the point's child index.
    const bool perPoint = ResolvesPerChild(m->getBody0()) || ResolvesPerChild(m->getBody1());
    Collider* c0 = perPoint ? nullptr : Resolve(m->getBody0(), -1);
    Collider* c1 = perPoint ? nullptr : Resolve(m->getBody1(), -1);
    for (int j = 0; j < points; ++j) {
      if (perPoint) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        c0 = Resolve(m->getBody0(), pt.m_index0);
        c1 = Resolve(m->getBody1(), pt.m_index1);
      }
      if (!c0 || !c1 || c0 == c1) continue;
      const bool flip = c0->_id > c1->_id;
      const PairKey key = flip ? PairKey{c1->_id, c0->_id} : PairKey{c0->_id, c1->_id};
      if (found.empty() || found.back().key != key) {
        found.push_back({key, flip ? c1 : c0, flip ? c0 : c1, i, j, i, j});
      } else {
        found.back().lastManifold = i;
        found.back().lastPoint = j;
      }
    }
  }
}

PhysicsWorld::PairSummary PhysicsWorld::Summarize(const Gathered& run) const {
  PairSummary g;
  bool first = true;
  btCollisionDispatcher& dispatcher = _bullet->dispatcher;
  for (int i = run.firstManifold; i <= run.lastManifold; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const bool perPoint = ResolvesPerChild(m->getBody0()) || ResolvesPerChild(m->getBody1());
    const int from = i == run.firstManifold ? run.firstPoint : 0;
    const int to = i == run.lastManifold ? run.lastPoint : m->getNumContacts() - 1;
    for (int j = from; j <= to; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = Resolve(m->getBody0(), perPoint ? pt.m_index0 : -1);
      Collider* c1 = Resolve(m->getBody1(), perPoint ? pt.m_index1 : -1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool flip = c0->_id > c1->_id;
      const float distance = pt.getDistance();
      if (first) g.minDistance = distance;
      first = false;
      // Bullet's normal points from body 1 toward body 0.
      const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
      const float impulse = pt.getAppliedImpulse();
      g.minDistance = std::min(g.minDistance, distance);
      g.appliedImpulse += impulse;
      g.impulseOnA += normal * impulse;
      if (g.count < static_cast<int>(g.points.size()))
        g.points[g.count++] = {ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal, distance};
    }
  }
  return g;
}

PhysicsWorld::PairSummary PhysicsWorld::SummaryOf(const FoundPair& pair) const {
  const auto& order = _scratch->order;
  const auto& found = _scratch->found;
  PairSummary p = Summarize(found[order[pair.first].second]);
  // Each further run is summed on its own first, then added (the order of float operations is the
  // results' bits).
  for (std::uint32_t r = 1; r < pair.runs; ++r) {
    const PairSummary g = Summarize(found[order[pair.first + r].second]);
    p.minDistance = std::min(p.minDistance, g.minDistance);
    p.appliedImpulse += g.appliedImpulse;
    p.impulseOnA += g.impulseOnA;
    for (int k = 0; k < g.count && p.count < static_cast<int>(p.points.size()); ++k) p.points[p.count++] = g.points[k];
  }
  return p;
}

bool PhysicsWorld::ResolvesPerChild(const void* object) const {
  auto* o = static_cast<const btCollisionObject*>(object);
  return o->getUserIndex() == kOwnerBody && static_cast<Rigidbody*>(o->getUserPointer())->_colliders.size() > 1;
}

// Scratch `pairs`: one entry per pair, sorted by key (a pair can span manifolds of compound
// children), naming its runs in the order they were read.
void PhysicsWorld::MergeByPair() {
  const std::vector<Gathered>& found = _scratch->found;
  std::vector<FoundPair>& pairs = _scratch->pairs;
  std::vector<std::pair<PairKey, std::uint32_t>>& order = _scratch->order;
  pairs.clear();
  order.resize(found.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = {found[i].key, i};
  // Stable by position within a key.
  std::sort(order.begin(), order.end());
  for (std::uint32_t k = 0; k < order.size(); ++k) {
    const Gathered& g = found[order[k].second];
    if (pairs.empty() || pairs.back().key != g.key)
      pairs.push_back({g.key, g.a, g.b, k, 1});
    else
      ++pairs.back().runs;
  }
}

// Walks this step's pairs against the last step's touching pairs (both sorted by key): ended
// contacts are queued first, then begun ones, and the touching pairs kept for the next step.
void PhysicsWorld::CompareWithLastStep() {
  const std::vector<FoundPair>& pairs = _scratch->pairs;
  std::vector<ContactState>& next = _scratch->next;
  std::vector<ContactEvent>& begins = _scratch->begins;
  next.clear();
  begins.clear();
  auto isTrigger = [](const FoundPair& g) { return g.a->isTrigger() || g.b->isTrigger(); };
  auto end = [&](ContactState& s) {
    _queue.push_back(MakeEvent(s.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, s.a, s.b));
  };
  // Manifolds keep points a little beyond touching; a pair begins when the shapes overlap or the
  // solver pushed them apart, and lasts until Bullet drops its last point.
  auto mayBegin = [&](const FoundPair& g) {
    const PairSummary summary = SummaryOf(g);
    if (!(summary.minDistance < 0.0f || summary.appliedImpulse > 0.0f)) return;
    const bool trigger = isTrigger(g);
    const Ref<Collider> a(g.a), b(g.b);
    ContactEvent& e =
        begins.emplace_back(MakeEvent(trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, a, b));
    if (!trigger) {
      e.points.assign(summary.points.begin(), summary.points.begin() + summary.count);
      e.impulseOnA = summary.impulseOnA;
    }
    next.push_back({g.key, a, b, trigger});
  };
  std::size_t i = 0, j = 0;
  while (i < _contacts.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < _contacts.size() && _contacts[i].key < pairs[j].key)) {
      end(_contacts[i++]);
    } else if (i == _contacts.size() || pairs[j].key < _contacts[i].key) {
      mayBegin(pairs[j]);
      ++j;
    } else {
      if (_contacts[i].trigger == isTrigger(pairs[j])) {
        next.push_back(std::move(_contacts[i]));  // moved: the last step's list is dropped below
      } else {
        end(_contacts[i]);
        mayBegin(pairs[j]);
      }
      ++i;
      ++j;
    }
  }
  _contacts.swap(next);
  for (ContactEvent& e : begins) _queue.push_back(std::move(e));
}

void PhysicsWorld::EndContactsOf(const Collider& c) {
  auto involved = [&](const ContactState& s) { return s.key.a == c._id || s.key.b == c._id; };
  for (const ContactState& s : _contacts) {
    if (!involved(s)) continue;
    _queue.push_back(MakeEvent(s.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, s.a, s.b));
  }
  _contacts.erase(std::remove_if(_contacts.begin(), _contacts.end(), involved), _contacts.end());
}

void PhysicsWorld::Dispatch() {
  if (_dispatching) return;  // the running delivery picks up what was queued
  _dispatching = true;
  while (_queueHead < _queue.size()) {
    ContactEvent event = std::move(_queue[_queueHead++]);
    Deliver(event);
  }
  _queue.clear();
  _queueHead = 0;
  _dispatching = false;
}

void PhysicsWorld::Deliver(const ContactEvent& event) {
  Collider* a = event.a.Get();
  Collider* b = event.b.Get();
  if (!a || !b) return;
  DeliverSide(event, *a, *b, true);
  a = event.a.Get();
  b = event.b.Get();
  if (a && b) DeliverSide(event, *b, *a, false);
}

void PhysicsWorld::DeliverSide(const ContactEvent& event, Collider& receiver, Collider& other, bool receiverIsA) {
  // The receiver's object, then its rigid body's object when that is another one.
  std::array<Ref<GameObject>, 2> objects{Ref<GameObject>(&receiver.gameObject())};
  Rigidbody* receiverBody = (receiverIsA ? event.bodyA : event.bodyB).Get();
  if (receiverBody && &receiverBody->gameObject() != &receiver.gameObject()) objects[1] = &receiverBody->gameObject();

  const Ref<Collider>& otherRef = receiverIsA ? event.b : event.a;
  const bool collision = event.kind == EventKind::CollisionEnter || event.kind == EventKind::CollisionExit;
  Collision info;
  if (collision) {
    info.collider = &other;
    info.rigidbody = (receiverIsA ? event.bodyB : event.bodyA).Get();
    info.gameObject = info.rigidbody ? &info.rigidbody->gameObject() : &other.gameObject();
    info.transform = &info.gameObject->transform();
    const float sign = receiverIsA ? 1.0f : -1.0f;
    info.contacts = event.points;
    for (ContactPoint& p : info.contacts) p.normal *= sign;
    info.impulse = event.impulseOnA * sign;
    info.relativeVelocity = (event.velocityB - event.velocityA) * sign;
  }

  // Deliveries never nest (Dispatch runs one at a time), so one list serves them all.
  std::vector<Ref<Component>>& components = _scratch->receivers;
  for (const Ref<GameObject>& ref : objects) {
    GameObject* go = ref.Get();
    if (!go || go->IsDestroying() || !go->activeInHierarchy()) continue;
    components.clear();
    for (const auto& c : go->components()) components.emplace_back(c.get());
    for (const Ref<Component>& cref : components) {
      Component* c = cref.Get();
      Collider* otherNow = otherRef.Get();
      if (!otherNow) return;
      if (!c || !c->isActiveAndEnabled() || c->gameObject().IsDestroying()) continue;
      Scene& scene = c->gameObject().scene();
      switch (event.kind) {
        case EventKind::TriggerEnter:
          scene.Invoke(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*otherNow); });
          break;
        case EventKind::TriggerExit:
          scene.Invoke(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*otherNow); });
          break;
        case EventKind::CollisionEnter:
          scene.Invoke(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(info); });
          break;
        case EventKind::CollisionExit:
          scene.Invoke(*c, "OnCollisionExit", [&] { c->OnCollisionExit(info); });
          break;
      }
    }
  }
}

}  // namespace Engine
