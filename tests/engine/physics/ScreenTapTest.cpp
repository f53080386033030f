// A tap on the screen finds the collider under the finger: a ray from the camera through the
// screen point hits the nearest collider.

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/testing/Simulation.h"

namespace Engine::Tests {
namespace {

TEST(ScreenTapTest, RayThroughAScreenPointHitsTheNearestCollider) {
  Testing::Simulation sim;
  GameObject& cameraObject = sim.scene().CreateGameObject("Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  Camera& camera = cameraObject.AddComponent<Camera>();
  auto box = [&](const char* name, glm::vec3 at) -> GameObject& {
    GameObject& go = sim.scene().CreateGameObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>();
    return go;
  };
  GameObject& nearBox = box("near", {0, 0, 0});
  box("far", {0, 0, 5});
  GameObject& side = box("side", {3, 0, 0});
  sim.Step();

  const glm::vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
  auto tap = [&](glm::vec2 screen) -> GameObject* {
    Ray ray = camera.ScreenPointToRay(screen);
    RaycastHit hit;
    return Physics::Raycast(ray.origin, ray.direction, 100.0f, &hit) ? &hit.collider->gameObject() : nullptr;
  };
  EXPECT_EQ(tap(centre), &nearBox);
  const glm::vec3 sideOnScreen = camera.WorldToScreenPoint(side.transform().position());
  EXPECT_EQ(tap(glm::vec2(sideOnScreen)), &side);
  EXPECT_EQ(tap({1, 1}), nullptr);  // the corner sees nothing
}

}  // namespace
}  // namespace Engine::Tests
