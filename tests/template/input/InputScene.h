#pragma once
// A host for the controllers, a recorder of what they report, and a canvas with one button.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "template/input/ITouchController.h"

namespace ORV::PrototypeTemplate::Tests {

class Host : public Engine::Component {};

/// Everything a controller reports, in order: "start", "touching", "end", "swerve 0.05",
/// "joystick (1, 0)".
struct GestureRecorder {
  // The callbacks hold this, so the recorder must stay at one address from here on. Values go to
  // lists of their own, so order is kept within a list but not between events and values.
  void Listen(ITouchController& controller) {
    connections.push_back(controller.OnTouchStart([this] { events.push_back("start"); }));
    connections.push_back(controller.OnTouching([this] { events.push_back("touching"); }));
    connections.push_back(controller.OnTouchEnd([this] { events.push_back("end"); }));
  }
  void Listen(ISwerveController& controller) {
    // The cast selects the base overload; without it the call would pick this same function and
    // recurse without end.
    Listen(static_cast<ITouchController&>(controller));
    connections.push_back(controller.OnSwerveInputReceived([this](float v) { swerves.push_back(v); }));
  }
  void Listen(IJoystickController& controller) {
    Listen(static_cast<ITouchController&>(controller));
    connections.push_back(controller.OnJoystickInputReceived([this](glm::vec2 v) { vectors.push_back(v); }));
  }
  // Leaves the connections in place, so recording goes on.
  void Clear() {
    events.clear();
    swerves.clear();
    vectors.clear();
  }
  std::vector<std::string> events;
  std::vector<float> swerves;
  std::vector<glm::vec2> vectors;
  // Declared last and so destroyed first, before the lists the callbacks write to.
  std::vector<Engine::ScopedConnection> connections;
};

/// A 300 × 200 button with its bottom-left corner at (100, 100) on a 1080 × 1920 canvas at scale 1.
inline Engine::Button& AddButton(Engine::Scene& scene) {
  Engine::GameObject& canvas = scene.CreateGameObject("Canvas");
  canvas.AddComponent<Engine::Canvas>();
  Engine::GameObject& go = scene.CreateGameObject("Button", &canvas.transform());
  auto& rect = go.AddComponent<Engine::RectTransform>();
  // With anchors and pivot in the corner, the rectangle spans x 100 to 400 and y 100 to 300.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
  rect.anchoredPosition = {100, 100};
  rect.sizeDelta = {300, 200};
  go.AddComponent<Engine::Image>();
  return go.AddComponent<Engine::Button>();
}

inline const glm::vec2 kOnButton{250, 200};
inline const glm::vec2 kOffButton{600, 1000};

}  // namespace ORV::PrototypeTemplate::Tests
