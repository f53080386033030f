/*
 * Plays the level through the input state, as a finger would. Each tap takes two updates, a press
 * and then a release, with tapInterval between presses. An open end window goes before the cubes,
 * and the count of reported levels decides which cube NextCube picks.
 */
#include "samples/template_sample/DemoBot.h"

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "samples/template_sample/DemoCube.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoGameManager.h"
#include "samples/template_sample/DemoGraph.h"
#include "samples/template_sample/DemoUIManager.h"

namespace ORV::PrototypeTemplate::Demo {
namespace {

template <typename W>
bool IsOpened(const Engine::Ref<W>& window) {
  return window && window->VisibilityStatus() == WindowVisibilityStatus::Opened;
}

glm::vec2 ButtonCentre(const Engine::Ref<ButtonUI>& button) {
  const Engine::Rect rect = button->Rect()->screenRect();
  return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

}  // namespace

void DemoBot::Press(glm::vec2 screenPoint) {
  Engine::Input::State().PointerPressed(screenPoint);
  _pressed = true;
  _nextTapTime = Engine::Time::time() + tapInterval;
}

void DemoBot::Update() {
  if (!DemoGraph::IsReady()) return;
  // Subscribes here because the flow manager can be reached only once the graph is ready; the
  // check keeps it to one live subscription.
  if (!_levelReports.Connected())
    _levelReports =
        DemoGraph::DemoFlowManager().OnLevelReported().Subscribe([this](const DemoLevelReport&) { ++_levelsPlayed; });
  Engine::InputState& input = Engine::Input::State();
  if (_pressed) {
    input.PointerReleased(input.pointerPosition());
    _pressed = false;
    // Ends the frame after a release, so a release and a new press never share an update.
    return;
  }
  if (Engine::Time::time() < _nextTapTime) return;
  DemoUIManager& ui = DemoGraph::DemoUIManager();
  if (IsOpened(ui._winWindow)) return Press(ButtonCentre(ui._winWindow->_nextButton));
  if (IsOpened(ui._loseWindow)) return Press(ButtonCentre(ui._loseWindow->_retryButton));
  Engine::Camera* camera = Engine::Camera::main();
  if (!camera) return;
  if (DemoCube* cube = NextCube()) Press(glm::vec2(camera->WorldToScreenPoint(cube->transform().position())));
}

DemoCube* DemoBot::NextCube() const {
  const DemoGameManager& game = DemoGraph::DemoGameManager();
  const std::vector<DemoCube*> cubes = game.Cubes();
  if (cubes.empty()) return nullptr;
  for (DemoCube* cube : cubes)
    if (!cube->InitDone()) return nullptr;  // wait until the board has landed
  // Level 1 loses at once (0 right taps), level 4 after two; levels 0, 2 and 3 are played to win.
  const bool lose = PlansToLose(_levelsPlayed) && game.Count() >= RightTapsBeforeLosing(_levelsPlayed);
  for (DemoCube* cube : cubes)
    if (cube->IsWrongCube() == lose) return cube;
  return nullptr;
}

}  // namespace ORV::PrototypeTemplate::Demo
