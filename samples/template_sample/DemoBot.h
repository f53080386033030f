#pragma once
// Plays the sample level with a scripted finger: once the five cubes have landed it taps them
// through the screen (the right ones from the left; on every third level, starting with the second,
// it loses on purpose — the wrong cube first, or after two right ones), and presses the end
// window's button once the window is open.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"

namespace ORV::PrototypeTemplate::Demo {

class DemoCube;

class DemoBot : public Engine::Component {
 public:
  /// Seconds between two taps.
  float tapInterval = 0.2f;

  /// Whether the bot means to lose level number `played` (0 for the first level it plays).
  static bool PlansToLose(int played) { return played % 3 == 1; }
  /// Right cubes tapped before the wrong one on a level it loses.
  static int RightTapsBeforeLosing(int played) { return played % 2 == 1 ? 0 : 2; }

  int levelsPlayed() const { return _levelsPlayed; }

  void Update() override;

 private:
  DemoCube* NextCube() const;
  void Press(glm::vec2 screenPoint);

  Engine::ScopedConnection _levelReports;
  int _levelsPlayed = 0;
  bool _pressed = false;
  double _nextTapTime = 0;
};

}  // namespace ORV::PrototypeTemplate::Demo
