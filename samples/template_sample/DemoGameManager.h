#pragma once
// The sample's board: five cubes in a row, one of them wrong. The first tap starts the level,
// a wrong tap loses it, leaving only the wrong cube wins it.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Ref.h"

namespace ORV::PrototypeTemplate::Demo {

class DemoCube;

class DemoGameManager : public Engine::Component {
 public:
  /// Where the five cubes stand (x), at y 0.5 and z 0.
  static constexpr std::array<float, 5> CubeX{-3.0f, -1.5f, 0.0f, 1.5f, 3.0f};
  static constexpr float CubeY = 0.5f;
  /// Level progression per tapped cube.
  static constexpr float ProgressionPerCube = 0.25f;

  /// Does nothing.
  void Init() {}
  /// A new level: count 0, not started, a new board.
  void Reset();
  /// Clears the board (every cube back to its pool), draws the wrong index uniformly from 0 to 4
  /// and lays out five cubes from the pool.
  void InstantiateCubes();
  /// A cube was tapped: the first tap starts the level; the level's progression follows the taps;
  /// a wrong cube loses, the last right cube wins. The level's end freezes the cubes left on the
  /// board, so nothing taps them until the next board.
  void OnCubeClic(DemoCube& cube);

  /// The cubes on the board, in their row order.
  std::vector<DemoCube*> Cubes() const;
  bool GameStarted() const { return _gameStarted; }
  /// The level was won or lost; the board waits for the next Reset.
  bool LevelEnded() const { return _levelEnded; }
  std::int32_t Count() const { return count; }

 private:
  bool _gameStarted = false;
  bool _levelEnded = false;
  std::vector<Engine::Ref<DemoCube>> _demoCubes;
  std::int32_t count = 0;
  std::map<const DemoCube*, Engine::ScopedConnection> _cubeClics;

  void EndLevel();
};

}  // namespace ORV::PrototypeTemplate::Demo
