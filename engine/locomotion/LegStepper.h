#pragma once
// Walks a body on its legs: each tick it plants legs that joined, moves stepping feet, and lifts the
// legs whose feet lag their rest points beyond their step distance — one gait group at a time,
// alternating groups, so a walking body never lifts every leg at once. A leg counts as walking
// while its LegStep component is enabled on an active object; a disabled leg is left alone.
// The stepper ticks itself each frame while enabled; the game may also call Tick directly.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/locomotion/LegStep.h"

namespace Engine {

class LegStepper : public Component {
 public:
  /// Maps a point to the ground point below (or above) it. Empty: the plane y = groundHeight.
  using GroundProbe = std::function<glm::vec3(const glm::vec3& point)>;

  /// The legs; empty (the default) means every LegStep on this object and below, gathered at the
  /// next tick that needs an update.
  std::vector<Ref<LegStep>> legs;
  /// Set when legs were added, removed, enabled or disabled: the next tick re-reads the legs.
  bool needsUpdate = true;
  /// Set when the body jumped or the legs changed shape: the next tick plants every walking foot
  /// at its rest point and restarts the gait.
  bool needsReset = true;
  /// Height of the ground plane when there is no probe. Default 0.
  float groundHeight = 0.0f;
  GroundProbe groundProbe;

  void OnEnable() override;
  void Update() override;

  /// Runs one step of the gait with `deltaTime` seconds; clears the two flags. The frame's own tick
  /// is skipped when the game already ticked the stepper in that frame.
  void Tick(float deltaTime);

  /// The legs that walked at the last tick, in leg order.
  const std::vector<Ref<LegStep>>& walkingLegs() const { return _walking; }
  bool isAnyLegStepping() const;
  /// Where `leg`'s foot rests under its marker, on the ground.
  glm::vec3 RestPoint(const LegStep& leg) const;

 private:
  void GatherLegs();
  /// Lifts the lagging legs of one group among the legs of the running tick.
  void StartSteps(const glm::vec3& velocity);
  glm::vec3 Ground(const glm::vec3& point) const;

  std::vector<Ref<LegStep>> _walking;
  glm::vec3 _lastBodyPosition{0.0f};
  bool _hasBodyPosition = false;
  int _lastGroup = -1;
  std::uint64_t _lastTickFrame = ~std::uint64_t(0);
  std::vector<Ref<LegStep>> _gathered;
  std::vector<LegStep*> _nextWalking;  // _walking as gathered by the running tick (kept: no allocation)
  std::vector<LegStep*> _lagging;      // scratch of StartSteps
};

}  // namespace Engine
