#pragma once
// A named node of the scene: a transform, a tag, an active flag and the components it owns.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

namespace Detail {

/// dynamic_cast<T*> of a component, with the answer for each dynamic type kept per thread: most of
/// what a lookup by type asks is whether a component is a T it is not, and a failed dynamic_cast
/// walks the class hierarchy comparing type names. The kept answer is only whether the cast
/// succeeds; a success still casts.
template <typename T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    struct Known {
      const std::type_info* type = nullptr;
      bool is = false;
    };
    static thread_local std::array<Known, 64> known{};
    const std::type_info* type = &typeid(*c);
    Known& slot = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    if (slot.type == type) return slot.is ? dynamic_cast<T*>(c) : nullptr;
    T* cast = dynamic_cast<T*>(c);
    slot = {type, cast != nullptr};
    return cast;
  }
}

}  // namespace Detail

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  /// Physics layer, 0..31 (default 0).
  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return _scene; }

  /// The object's own switch.
  bool activeSelf() const { return _activeSelf; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const { return _activeInHierarchy; }
  /// Turns the object on or off; components below are enabled parent first, disabled child first.
  void SetActive(bool active);
  /// True once Destroy has been asked for this object (it disappears at the end of the frame).
  bool IsDestroying() const { return _destroying; }

  /// Adds a component. Awake and OnEnable run at once when the object is active, except while a
  /// prefab or scene is being built, when they run after the build.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), Component::HooksOf<T>());
    return ref;
  }

  /// First component of type T on this object, or nullptr.
  template <typename T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = Detail::ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = Detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or below (depth first, children in order).
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  /// Every T on this object and below, in scene order (this object first, then each child's
  /// subtree in sibling order). Inactive objects are skipped unless `includeInactive`.
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(*this, includeInactive, out);
    return out;
  }
  /// First T on this object or an ancestor.
  template <typename T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent())
      if (auto* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  template <typename T>
  static void CollectInChildren(const GameObject& go, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (auto& c : go._components)
      if (auto* t = Detail::ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* child : go._transform.children()) CollectInChildren<T>(child->gameObject(), includeInactive, out);
  }

  void Attach(std::unique_ptr<Component> component, std::uint8_t hooks);
  void RefreshActiveInHierarchy();

  // What the frame and the destroy pass read first, together: the flags, the components and the
  // transform's links share the object's first cache lines.
  Scene& _scene;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroying = false;
  bool _keepOnLoad = false;
  bool _doomed = false;    // collected by the destroy pass under way
  bool _delisted = false;  // its components taken off the scene's lists by that pass
  std::vector<std::unique_ptr<Component>> _components;
  Transform _transform;
  std::string _name;
  std::string _tag = "Untagged";
};

}  // namespace Engine
