#pragma once
// The game's sounds, hooked to its events: most are heard by watching the game from outside (the
// game manager's states, the end screen's claim, the counters, the fighters' healths, the walls'
// breaks), the pickups and doors call PlayGameSound where they are touched. Sounds play only once
// LoadGameSounds has loaded them into the runtime's audio, so a headless run that loads none pays
// nothing and logs nothing.
//
//   LoadGameSounds(GameSounds::DefaultFolder());
//   GameSounds sounds(*parts.manager, parts.registry->EndBehaviour.Get());
//   sounds.StartMusic();

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Ref.h"
#include "game/core/GameSound.h"

class MyGameManager;
class EndScreenBehaviour;

class GameSounds {
 public:
  /// assets/sounds of the source tree, or MONSTER_RUN_ASSETS/sounds.
  static std::filesystem::path DefaultFolder();
  /// The pitch of a multiplier wall's break: rising a semitone and a half per step of multiplier.
  static float WallPitch(int multiplier);
  /// The pitch of the n-th hit: within 6 % of 1, never the same twice in a row.
  static float HitPitch(std::uint64_t n);

  /// Watches the game of `manager` (and the claims of `screen`, when given) until destroyed.
  explicit GameSounds(MyGameManager& manager, EndScreenBehaviour* screen = nullptr);
  GameSounds(const GameSounds&) = delete;
  GameSounds& operator=(const GameSounds&) = delete;

  /// Starts the quiet music loop.
  void StartMusic();

 private:
  void OnState(int state);
  void WatchWalls();
  void Poll();

  MyGameManager& _manager;
  Engine::ScopedConnection _states, _claims, _frames;
  std::vector<Engine::ScopedConnection> _walls;
  int _coins = 0, _banked = 0;
  std::size_t _limbs = 0;
  float _playerHealth = 0, _enemyHealth = 0;
  std::uint64_t _hits = 0;
};
