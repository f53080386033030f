#pragma once
// Small scene builders and a contact recorder shared by the physics tests.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/Simulation.h"

namespace PhysicsTest {

using namespace Engine;

/// Records every contact hook as "<Hook> <other object's name>".
class ContactRecorder : public Component {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  /// Also written here when set, for logs that must outlive the recorder.
  std::vector<std::string>* mirror = nullptr;

  void OnTriggerEnter(Collider& other) override { Record("TriggerEnter " + other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { Record("TriggerExit " + other.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override {
    Record("CollisionEnter " + c.gameObject->name());
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override { Record("CollisionExit " + c.gameObject->name()); }

 private:
  void Record(const std::string& event) {
    events.push_back(event);
    if (mirror) mirror->push_back(event);
  }
};

inline GameObject& MakeBox(Scene& scene, const std::string& name, glm::vec3 position, glm::vec3 size,
                           bool trigger = false) {
  GameObject& go = scene.CreateGameObject(name);
  go.transform().SetPosition(position);
  auto& box = go.AddComponent<BoxCollider>();
  box.SetSize(size);
  box.SetIsTrigger(trigger);
  return go;
}

inline GameObject& MakeBall(Scene& scene, const std::string& name, glm::vec3 position, float radius = 0.5f,
                            float mass = 1.0f) {
  GameObject& go = scene.CreateGameObject(name);
  go.transform().SetPosition(position);
  go.AddComponent<SphereCollider>().SetRadius(radius);
  go.AddComponent<Rigidbody>().SetMass(mass);
  return go;
}

/// Runs whole frames until the world has taken `steps` more fixed steps.
inline void RunSteps(Testing::Simulation& sim, int steps) {
  PhysicsWorld& world = PhysicsWorld::Of(sim.runtime());
  const auto target = world.stepCount() + static_cast<std::uint64_t>(steps);
  while (world.stepCount() < target) sim.Step();
}

inline int Count(const std::vector<std::string>& events, const std::string& event) {
  int n = 0;
  for (const auto& e : events) n += e == event;
  return n;
}

}  // namespace PhysicsTest
