#include "engine/locomotion/LegStepper.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

std::uint64_t CurrentFrame() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->clock().frameCount() : 0;
}

bool Contains(const std::vector<Ref<LegStep>>& list, const LegStep* leg) {
  return std::any_of(list.begin(), list.end(), [leg](const Ref<LegStep>& r) { return r.Get() == leg; });
}

}  // namespace

void LegStepper::OnEnable() { needsReset = true; }

void LegStepper::Update() {
  if (_lastTickFrame == CurrentFrame()) return;
  Tick(Time::deltaTime());
}

glm::vec3 LegStepper::Ground(const glm::vec3& point) const {
  if (groundProbe) return groundProbe(point);
  return {point.x, groundHeight, point.z};
}

glm::vec3 LegStepper::RestPoint(const LegStep& leg) const { return Ground(leg.transform().position()); }

void LegStepper::GatherLegs() {
  std::erase_if(legs, [](const Ref<LegStep>& r) { return !r; });
  _gathered.clear();
  if (!legs.empty()) return;
  for (LegStep* leg : gameObject().GetComponentsInChildren<LegStep>(true)) _gathered.emplace_back(leg);
}

bool LegStepper::isAnyLegStepping() const {
  return std::any_of(_walking.begin(), _walking.end(), [](const Ref<LegStep>& r) { return r && r->isStepping(); });
}

void LegStepper::Tick(float deltaTime) {
  _lastTickFrame = CurrentFrame();
  if (needsUpdate) GatherLegs();
  const std::vector<Ref<LegStep>>& all = legs.empty() ? _gathered : legs;

  // Gathered as plain pointers first: most ticks walk the same legs as the last one, and then the
  // kept links are left as they are.
  std::vector<LegStep*>& walking = _nextWalking;
  walking.clear();
  int autoGroup = 0;
  bool sameLegs = true;  // so far, each walking leg is the one at its place in the last tick's list
  for (const Ref<LegStep>& r : all) {
    LegStep* leg = r.Get();
    if (!leg || !leg->isActiveAndEnabled()) continue;
    leg->_group = leg->gaitGroup >= 0 ? leg->gaitGroup : (autoGroup++ % 2);
    // A leg that joins the walk starts from its rest point, whatever its foot did while it was off.
    const bool walked = walking.size() < _walking.size() && _walking[walking.size()].Get() == leg;
    sameLegs = sameLegs && walked;
    if (needsReset || !(walked || Contains(_walking, leg))) leg->PlantFoot(RestPoint(*leg));
    walking.push_back(leg);
  }
  if (!sameLegs || walking.size() != _walking.size()) _walking.assign(walking.begin(), walking.end());

  glm::vec3 body = transform().position();
  glm::vec3 velocity(0.0f);
  if (needsReset) {
    _lastGroup = -1;
  } else if (_hasBodyPosition && deltaTime > 0.0f) {
    velocity = (body - _lastBodyPosition) / deltaTime;
  }
  _lastBodyPosition = body;
  _hasBodyPosition = true;
  needsUpdate = false;
  needsReset = false;

  bool anyStepping = false;
  for (LegStep* leg : walking) {
    if (deltaTime > 0.0f && leg->isStepping()) leg->AdvanceStep(deltaTime);
    anyStepping = anyStepping || leg->isStepping();
  }
  if (!anyStepping) StartSteps(velocity);
}

void LegStepper::StartSteps(const glm::vec3& velocity) {
  std::vector<LegStep*>& lagging = _lagging;
  lagging.clear();
  for (LegStep* leg : _nextWalking) {
    if (glm::distance(leg->footPosition(), RestPoint(*leg)) > leg->stepDistance) lagging.push_back(leg);
  }
  if (lagging.empty()) return;
  // Alternate: prefer a group other than the one that stepped last.
  auto other = std::find_if(lagging.begin(), lagging.end(), [this](LegStep* l) { return l->_group != _lastGroup; });
  int group = (other != lagging.end() ? *other : lagging.front())->_group;
  glm::vec3 drift(velocity.x, 0.0f, velocity.z);
  for (LegStep* leg : lagging) {
    if (leg->_group != group) continue;
    glm::vec3 ahead = leg->transform().position() + drift * (leg->stepDuration * leg->stepAhead);
    leg->BeginStep(Ground(ahead));
  }
  _lastGroup = group;
}

}  // namespace Engine
