// The same scene stepped the same way ends in the same state, bit for bit.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/random/Random.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

std::uint64_t Mix(std::uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;  // FNV-1a
  return hash;
}

/// A pile of boxes and balls dropped on a floor, a burst at step 60, hashed after 300 steps.
std::uint64_t RunPile(std::uint64_t seed, int steps = 300) {
  Testing::Simulation sim(Testing::SimulationOptions{.tempDataFolder = false, .seed = seed});
  Scene& scene = sim.scene();
  MakeBox(scene, "Floor", {0, -0.5f, 0}, {30, 1, 30});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 40; ++i) {
    glm::vec3 p(Random::Range(-3.0f, 3.0f), 1.0f + i * 0.6f, Random::Range(-3.0f, 3.0f));
    GameObject& go = i % 2 ? MakeBall(scene, "Ball", p, Random::Range(0.2f, 0.5f), Random::Range(0.5f, 3.0f))
                           : MakeBox(scene, "Box", p, glm::vec3(Random::Range(0.3f, 1.0f)));
    if (!go.GetComponent<Rigidbody>()) go.AddComponent<Rigidbody>().SetMass(2.0f);
    go.transform().SetRotation(Random::rotation());
    bodies.push_back(go.GetComponent<Rigidbody>());
  }
  RunSteps(sim, 60);
  for (Rigidbody* b : bodies) b->AddExplosionForce(8.0f, {0, 0, 0}, 12.0f, 1.0f, ForceMode::VelocityChange);
  RunSteps(sim, steps - 60);
  std::uint64_t hash = 1469598103934665603ull;
  for (Rigidbody* b : bodies) {
    glm::vec3 p = b->transform().position(), v = b->velocity(), w = b->angularVelocity();
    glm::quat r = b->transform().rotation();
    hash = Mix(hash, &p, sizeof p);
    hash = Mix(hash, &r, sizeof r);
    hash = Mix(hash, &v, sizeof v);
    hash = Mix(hash, &w, sizeof w);
  }
  return hash;
}

TEST(DeterminismTest, SameSceneSameStepsSameState) {
  const std::uint64_t first = RunPile(7);
  EXPECT_EQ(RunPile(7), first);
  EXPECT_NE(RunPile(8), first);  // the hash does see the state
}

}  // namespace
