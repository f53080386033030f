#include "engine/breakable/Breakable.h"

#include <algorithm>

#include "engine/breakable/BreakableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

void Breakable::Break() { Break(transform().position(), glm::vec3(0.0f)); }

void Breakable::Break(const glm::vec3& point, const glm::vec3& velocity) { Shatter(point, velocity, nullptr); }

Connection Breakable::AddBrokenListener(std::function<void(Breakable&)> listener) {
  if (!listener) return Connection{};
  return _onBroken.Connect([listener = std::move(listener)](Breakable& wall) {
    wall.gameObject().scene().Invoke(wall, "OnBroken", [&] { listener(wall); });
  });
}

void Breakable::OnCollisionEnter(const Collision& collision) {
  if (_broken || _pending || glm::length(collision.impulse) < breakImpulse) return;
  _pending = true;
  // Break once every hook has heard of this contact: hiding the wall now would silence the other
  // components on it (a wall that counts who hit it, say).
  glm::vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  glm::vec3 velocity = collision.relativeVelocity;  // the wall itself stands still
  Ref<Breakable> self(this);
  Ref<Rigidbody> striker(collision.rigidbody);
  PhysicsWorld::Of(gameObject().scene().runtime()).RunAfterContacts([self, striker, point, velocity] {
    if (Breakable* wall = self.Get()) wall->Shatter(point, velocity, striker.Get());
  });
}

void Breakable::Shatter(const glm::vec3& point, const glm::vec3& velocity, Rigidbody* striker) {
  _pending = false;
  if (_broken) return;
  _broken = true;

  // The striker and the fragments leave together with the momentum it brought.
  glm::vec3 shared(0.0f);
  if (striker && !striker->isKinematic()) {
    shared = velocity * (striker->mass() / (striker->mass() + std::max(mass, 0.0f)));
    striker->SetVelocity(shared);
  }

  const BoxCollider* box = gameObject().GetComponent<BoxCollider>();
  const glm::vec3 size = glm::abs((box ? box->size() : glm::vec3(1.0f)) * transform().lossyScale());
  const glm::vec3 origin = transform().TransformPoint(box ? box->center() : glm::vec3(0.0f));
  const glm::quat rotation = transform().rotation();
  const glm::ivec3 counts = glm::max(fragments, glm::ivec3(1));
  const glm::vec3 cell = size / glm::vec3(counts);
  const int total = counts.x * counts.y * counts.z;
  const float fragmentMass = std::max(mass, 1e-3f) / static_cast<float>(total);

  Scene& scene = gameObject().scene();
  BreakableManager& manager = BreakableManager::Instance(scene);
  const std::string name = gameObject().name() + " Fragment";
  for (int x = 0; x < counts.x; ++x)
    for (int y = 0; y < counts.y; ++y)
      for (int z = 0; z < counts.z; ++z) {
        glm::vec3 local = -size * 0.5f + cell * (glm::vec3(x, y, z) + 0.5f);
        glm::vec3 position = origin + rotation * local;
        GameObject& piece = scene.CreateGameObject(name, &manager.transform());
        piece.SetTag(gameObject().tag());
        piece.SetLayer(gameObject().layer());
        piece.transform().SetPositionAndRotation(position, rotation);
        // A little smaller than its cell, so neighbours do not start out pressed together.
        piece.AddComponent<BoxCollider>().SetSize(cell * 0.96f);
        auto& body = piece.AddComponent<Rigidbody>();
        body.SetMass(fragmentMass);
        glm::vec3 away = position - point;
        float distance = glm::length(away);
        body.SetVelocity(shared + (distance > 1e-4f ? away / distance * scatterSpeed : glm::vec3(0.0f)));
        Destroy(&piece, manager.fragmentLifetime);
      }

  Ref<Breakable> self(this);
  _onBroken.Raise(*this);                   // stops early should a listener destroy the wall
  if (self) gameObject().SetActive(false);  // the intact wall disappears
}

}  // namespace Engine
