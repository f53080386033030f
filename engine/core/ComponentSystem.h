#pragma once
// A frame system made of the components of one type (the animators, the particle effects): in its
// slot of the frame it calls Animate on each of them that is enabled on an active object, has
// started and is not queued for destruction, in creation order. The type joins the system in
// OnEnable and leaves it in OnDisable; the system is a runtime service (Runtime::Service).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/GameObject.h"
#include "engine/core/RunList.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

template <typename T, FrameSystem kSlot>
class ComponentSystem {
 public:
  explicit ComponentSystem(Runtime& runtime)
      : _scene(runtime.scene()), _hook(runtime.AddSystem(kSlot, [this] { Run(); })) {}
  ComponentSystem(const ComponentSystem&) = delete;
  ComponentSystem& operator=(const ComponentSystem&) = delete;

  void Join(T& component) { _members.Add(component, component.sequence()); }
  void Leave(T& component) { _members.Remove(component.sequence()); }
  /// Components joined.
  std::size_t size() const { return _members.size(); }

 private:
  void Run() {
    // Those made during the walk wait for the next frame, as they would for Update.
    _members.ForEach(_scene.nextSequence(), [this](Component& component) {
      if (!component.started() || component.gameObject().IsDestroying()) return;
      T& member = static_cast<T&>(component);
      _scene.Invoke(member, "Animate", [&] { member.Animate(); });
    });
  }

  Scene& _scene;
  RunList _members;
  ScopedConnection _hook;
};

}  // namespace Engine
