#pragma once
// Position, rotation and scale of a game object, local to its parent, and the hierarchy itself.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return _owner; }

  // Local space (relative to the parent; world space for a root).
  const glm::vec3& localPosition() const { return _localPosition; }
  void SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    Touch(kWorldPosition | kWorldMatrix);
  }
  const glm::quat& localRotation() const { return _localRotation; }
  void SetLocalRotation(const glm::quat& r) {
    _localRotation = glm::normalize(r);
    Touch(kWorldRotation | kWorldMatrix);
  }
  const glm::vec3& localScale() const { return _localScale; }
  void SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    Touch(kWorldScale | kWorldMatrix);
  }
  /// Local rotation as Euler angles in degrees (x, y, z).
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World space. Reads are kept until this transform or an ancestor changes, so a pose read many
  // times a frame is computed once (with the same float operations, hence the same bits).
  glm::vec3 position() const { return (_cached & kWorldPosition) ? _worldPosition : ComputePosition(); }
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const { return (_cached & kWorldRotation) ? _worldRotation : ComputeRotation(); }
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
  glm::vec3 lossyScale() const { return (_cached & kWorldScale) ? _worldScale : ComputeScale(); }
  /// Sets the world position and rotation at once (the same locals as SetPosition then SetRotation).
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 localToWorldMatrix() const { return (_cached & kWorldMatrix) ? _worldMatrix : ComputeMatrix(); }
  glm::mat4 worldToLocalMatrix() const;
  /// Local point → world point.
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  /// World point → local point.
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  /// Local direction → world direction (rotation only).
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  /// Moves by `delta` in world space.
  void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
  /// Rotates by Euler degrees in local space.
  void Rotate(const glm::vec3& eulerDegrees);
  /// Rotates about the world `axis` through the world `point` by `degrees`; position and rotation change.
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  /// Turns so that forward points at `target` (world), with `worldUp` as up.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return _parent; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return _children.size(); }
  Transform* GetChild(size_t index) const { return _children.at(index); }
  const std::vector<Transform*>& children() const { return _children; }
  /// Direct child by name, or nullptr.
  Transform* Find(std::string_view name) const;
  Transform* root();
  bool IsChildOf(const Transform& ancestor) const;
  size_t GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Change watching, for systems that mirror poses (physics): a watched transform is flagged
  // whenever its world position, rotation or scale may have changed (it or an ancestor was set or
  // re-parented) until the flag is cleared. Unwatched subtrees cost nothing.
  /// Starts one watch of this transform (watches count; the flag is set at once).
  void Watch();
  /// Ends one watch.
  void Unwatch();
  /// Set since the last ClearChanged (or the first watch) if the world pose may have changed.
  bool changed() const { return _changed; }
  void ClearChanged() { _changed = false; }

 private:
  friend class GameObject;
  friend class Scene;
  void DetachFromParent();
  // Which world values are kept (bits of _cached).
  static constexpr std::uint8_t kWorldPosition = 1, kWorldRotation = 2, kWorldScale = 4, kWorldMatrix = 8,
                                kWorldAll = 15;
  // A local value changed: `own` names this transform's world values it affects; every world value
  // below depends on it.
  void Touch(std::uint8_t own = kWorldAll) {
    if (_watchedBelow > 0) MarkChanged();
    if (_cachedBelow) DropCaches(own);
  }
  // Flags this transform when watched, and the watched ones below it.
  void MarkChanged() {
    if (_watches > 0) _changed = true;
    if (_watchedBelow > _watches) MarkChildrenChanged();
  }
  void MarkChildrenChanged();
  void AddWatchedBelow(std::int64_t delta);
  void DropCaches(std::uint8_t own);
  void DropSubtreeCaches();
  void Keep(std::uint8_t what) const;
  glm::vec3 ComputePosition() const;
  glm::quat ComputeRotation() const;
  glm::vec3 ComputeScale() const;
  glm::mat4 ComputeMatrix() const;

  // The links first: walks of the hierarchy read them and little else.
  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  std::int64_t _watchedBelow = 0;  // watches of this transform and of every one below it
  std::uint32_t _watches = 0;      // watches of this transform
  bool _changed = true;
  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _localScale{1.0f};
  // Kept world values. Invariant: a transform with _cachedBelow set has it set on its parent too,
  // so a change walks down only where something was read since the last change.
  mutable std::uint8_t _cached = 0;   // which of the world values below are current
  mutable bool _cachedBelow = false;  // this transform or one below it keeps some world value
  mutable glm::vec3 _worldPosition{0.0f};
  mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 _worldScale{1.0f};
  mutable glm::mat4 _worldMatrix{1.0f};
};

}  // namespace Engine
