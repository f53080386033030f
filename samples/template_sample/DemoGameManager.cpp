/*
 * Keeps the board of one level and decides its outcome. Reset clears the state and deals five
 * pooled cubes, subscribing to each one's tap event. A tap comes back through OnCubeClic, which
 * updates the count and progression, then calls the flow manager when the level starts, is won or
 * is lost.
 */
#include "samples/template_sample/DemoGameManager.h"

#include <algorithm>

#include "engine/random/Random.h"
#include "samples/template_sample/DemoCube.h"
#include "samples/template_sample/DemoFlowManager.h"
#include "samples/template_sample/DemoGraph.h"
#include "samples/template_sample/DemoPoolManager.h"
#include "template/services/ILevel.h"

namespace ORV::PrototypeTemplate::Demo {

void DemoGameManager::Reset() {
  count = 0;
  _gameStarted = false;
  _levelEnded = false;
  InstantiateCubes();
}

void DemoGameManager::InstantiateCubes() {
  const std::vector<Engine::Ref<DemoCube>> board = std::move(_demoCubes);
  _demoCubes.clear();
  for (const Engine::Ref<DemoCube>& cube : board) {
    // The subscription ends before the cube goes back, so a pooled cube no longer reports to this
    // board.
    _cubeClics.erase(cube.Get());
    if (cube) cube->ReturnCubeToPool();
  }
  _cubeClics.clear();
  // The upper bound is exclusive: with five places the draw gives 0 to 4, so exactly one cube is
  // wrong.
  const int wrong = Engine::Random::Range(0, static_cast<int>(CubeX.size()));
  for (int i = 0; i < static_cast<int>(CubeX.size()); ++i) {
    DemoCube* cube = DemoGraph::DemoPoolManager().DemoCubePool->Pick();
    cube->Init({CubeX[i], CubeY, 0.0f}, i == wrong);
    _cubeClics[cube] = cube->OnCubeClic().Subscribe([this](DemoCube& tapped) { OnCubeClic(tapped); });
    _demoCubes.emplace_back(cube);
  }
}

void DemoGameManager::OnCubeClic(DemoCube& cube) {
  // A frozen cube takes no tap; this holds for any other way a tap might arrive after the end.
  if (_levelEnded) return;
  if (!_gameStarted) DemoGraph::DemoFlowManager().StartLevel();
  _gameStarted = true;
  // Ending the subscription while it is being raised is safe: the signal allows it.
  _cubeClics.erase(&cube);
  // References to destroyed cubes go too, so the size test below counts living cubes and front()
  // can be dereferenced.
  std::erase_if(_demoCubes, [&cube](const Engine::Ref<DemoCube>& c) { return c.Get() == &cube || !c; });
  count += 1;
  DemoGraph::Level().SetProgression(static_cast<float>(count) * ProgressionPerCube);
  if (cube.IsWrongCube()) {
    EndLevel();
    DemoGraph::DemoFlowManager().LevelLost();
  } else if (_demoCubes.size() == 1 && _demoCubes.front()->IsWrongCube()) {
    EndLevel();
    DemoGraph::DemoFlowManager().LevelWon();
  }
}

void DemoGameManager::EndLevel() {
  // Runs before the flow manager opens the end window, so the cubes still standing ignore taps
  // while it shows.
  _levelEnded = true;
  for (const Engine::Ref<DemoCube>& cube : _demoCubes)
    if (cube) cube->Freeze();
}

std::vector<DemoCube*> DemoGameManager::Cubes() const {
  std::vector<DemoCube*> cubes;
  for (const Engine::Ref<DemoCube>& cube : _demoCubes)
    if (cube) cubes.push_back(cube.Get());
  return cubes;
}

}  // namespace ORV::PrototypeTemplate::Demo
