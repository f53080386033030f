/*
 * Keeps each pose as values relative to the parent and works out world values when asked by going
 * up the parent chain. The Compute methods store their result and flag it through Keep. The
 * setters convert world input into the parent's space, write the local fields, then pass Touch the
 * world values that went stale. Two marks run up the hierarchy beside the links: _cachedBelow lets
 * a cache drop skip subtrees holding nothing, and _watchedBelow lets change marking skip unwatched
 * ones. Both depend on the links, so DetachFromParent and SetParent correct them on every move.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(_localRotation)); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  _localRotation = glm::quat(glm::radians(degrees));
  // World position is not named here, because turning a transform does not move its own origin.
  Touch(kWorldRotation | kWorldMatrix);
}

glm::mat4 Transform::ComputeMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  // Builds on the parent's whole matrix, unlike position, rotation and scale, which fold the
  // ancestors' local values.
  _worldMatrix = _parent ? _parent->localToWorldMatrix() * local : local;
  Keep(kWorldMatrix);
  return _worldMatrix;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

namespace {

// Each level's matrix is translate · rotate · scale, so applying it to a point is this (without
// building a matrix per level, as most poses are read far more often than they change).
glm::vec3 ToParentSpace(const Transform& t, const glm::vec3& local) {
  return t.localPosition() + t.localRotation() * (t.localScale() * local);
}

}  // namespace

// The world values are folded up the parent chain level by level rather than from the parent's
// kept value: a parent's world pose applied to a child would round differently.
glm::vec3 Transform::ComputePosition() const {
  // With local x 1, a parent at 10 scaled by 2 and a grandparent at 100, none rotated: 1 becomes
  // 10 + 2 * 1 = 12, then 112.
  glm::vec3 p = _localPosition;
  for (const Transform* t = _parent; t; t = t->_parent) p = ToParentSpace(*t, p);
  _worldPosition = p;
  Keep(kWorldPosition);
  return p;
}

void Transform::SetPosition(const glm::vec3& world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  Touch(kWorldPosition | kWorldMatrix);
}

glm::quat Transform::ComputeRotation() const {
  glm::quat r = _localRotation;
  for (const Transform* t = _parent; t; t = t->_parent) r = t->_localRotation * r;
  _worldRotation = r;
  Keep(kWorldRotation);
  return r;
}

void Transform::SetRotation(const glm::quat& world) {
  glm::quat w = glm::normalize(world);
  // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing again
  // keeps rounding from building up, and InverseTransformPoint needs a unit quaternion.
  _localRotation = _parent ? glm::normalize(glm::inverse(_parent->rotation()) * w) : w;
  Touch(kWorldRotation | kWorldMatrix);
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

// A plain product per axis that ignores rotation between levels, so it is not the exact extent
// when a rotated child sits under an unevenly scaled parent.
glm::vec3 Transform::ComputeScale() const {
  glm::vec3 s = _localScale;
  for (const Transform* t = _parent; t; t = t->_parent) s = t->_localScale * s;
  _worldScale = s;
  Keep(kWorldScale);
  return s;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  // Neither local depends on the other's new value (both are worked out from the parent's), so
  // one change stands for the two.
  const glm::quat w = glm::normalize(r);
  if (_parent) {
    _localPosition = _parent->InverseTransformPoint(p);
    _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * w);
  } else {
    _localPosition = p;
    _localRotation = w;
  }
  Touch(kWorldPosition | kWorldRotation | kWorldMatrix);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  glm::vec3 p = local;
  for (const Transform* t = this; t; t = t->_parent) p = ToParentSpace(*t, p);
  return p;
}

// Recurses to the root first, then undoes each level on the way down in reverse order:
// translation, rotation, scale. For a parent at 10 scaled by 2, world 16 gives (16 - 10) / 2 = 3.
// The conjugate equals the inverse only for unit rotations, and every scale axis must be nonzero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  const glm::vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
  return (glm::conjugate(_localRotation) * (inParent - _localPosition)) / _localScale;
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
  // Multiplying on the right turns about the transform's own axes, not the parent's.
  _localRotation = glm::normalize(_localRotation * glm::quat(glm::radians(eulerDegrees)));
  Touch(kWorldRotation | kWorldMatrix);
}

// Swings the position around the point and turns the orientation by the same amount. The axis need
// not be unit length, but it must not be zero.
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + turn * (position() - point));
  SetRotation(turn * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // A target at the transform's own position gives no direction to normalize, so the rotation
  // stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

// Watches are counted, so each call needs its own Unwatch. The transform itself and all its
// ancestors gain one, and it starts out flagged as changed.
void Transform::Watch() {
  ++_watches;
  AddWatchedBelow(1);
  _changed = true;
}

void Transform::Unwatch() {
  // An extra Unwatch does nothing, which keeps the ancestors' counts from falling below the real
  // number of watches.
  if (_watches == 0) return;
  --_watches;
  AddWatchedBelow(-1);
}

void Transform::AddWatchedBelow(std::int64_t delta) {
  for (Transform* t = this; t; t = t->_parent) t->_watchedBelow += delta;
}

void Transform::Keep(std::uint8_t what) const {
  _cached |= what;
  // Stops at the first flagged ancestor, since a flagged transform has only flagged ones above it.
  // DropCaches and DropSubtreeCaches must preserve that rule, or later drops would miss kept
  // values.
  for (const Transform* t = this; t && !t->_cachedBelow; t = t->_parent) t->_cachedBelow = true;
}

// Clears only the named values here but everything below, because a change of any local value can
// alter every world value of a descendant.
void Transform::DropCaches(std::uint8_t own) {
  _cached &= static_cast<std::uint8_t>(~own);
  for (Transform* child : _children)
    if (child->_cachedBelow) child->DropSubtreeCaches();
  // Nothing below holds a value now, so only this transform's own remaining bits count. Ancestors
  // may stay flagged, which costs a needless visit at worst.
  _cachedBelow = _cached != 0;
}

void Transform::DropSubtreeCaches() {
  _cached = 0;
  _cachedBelow = false;
  for (Transform* child : _children)
    if (child->_cachedBelow) child->DropSubtreeCaches();
}

void Transform::MarkChildrenChanged() {
  for (Transform* child : _children)
    if (child->_watchedBelow > 0) child->MarkChanged();
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  // The whole subtree's watches leave each old ancestor, which must happen while _parent still
  // leads to them.
  if (_watchedBelow != 0)
    for (Transform* p = _parent; p; p = p->_parent) p->_watchedBelow -= _watchedBelow;
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _parent = nullptr;
  if (_cachedBelow) DropSubtreeCaches();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  for (Transform* p = parent; p; p = p->_parent) {
    if (p == this) return;  // would make a cycle
  }
  // Read before detaching, while the chain still leads through the old parent.
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();
  DetachFromParent();
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
    // An OnDestroy moving part of the batch under a survivor: the pass must sweep that parent too.
    if (_owner._doomed && !parent->_owner._doomed)
      if (auto* noted = _owner.scene()._movedDoomedUnder) noted->push_back(parent);
    // And a survivor moved under a doomed parent: the pass sends it after that parent.
    if (!_owner._doomed && parent->_owner._doomed)
      if (auto* noted = _owner.scene()._placedUnderDoomed) noted->push_back(this);
  }
  // Whatever this subtree kept was relative to the old parent (and the new parent's flags may not
  // cover it).
  if (_cachedBelow) DropSubtreeCaches();
  // Mirrors the subtraction in DetachFromParent, now along the new chain.
  if (_watchedBelow != 0)
    for (Transform* p = _parent; p; p = p->_parent) p->_watchedBelow += _watchedBelow;
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
    // World scale 6 under a parent of scale 2 gives local 3; each axis of the parent's scale must
    // be nonzero.
    _localScale = worldScale / parentScale;
  }
  // Still needed after the setters above: the scale was written directly, and without
  // worldPositionStays no setter ran.
  Touch();
  _owner.RefreshActiveInHierarchy();
}

// Looks at direct children only, inactive ones included; the first in sibling order wins.
Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : _children)
    if (child->gameObject().name() == name) return child;
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

size_t Transform::GetSiblingIndex() const {
  // A root also reports 0, the same as a first child.
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Only the order changes, so no cache or watch count needs correcting. Scene::PropagateActivation
// visits children in this order.
void Transform::SetAsLastSibling() {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.push_back(this);
}

void Transform::SetAsFirstSibling() {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.insert(s.begin(), this);
}

}  // namespace Engine
