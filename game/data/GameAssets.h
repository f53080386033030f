#pragma once
// Every piece of designer data the game scene is composed from, loaded and validated at once.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/curve/AnimationCurve.h"
#include "game/core/LimbType.h"
#include "game/data/MonsterAssets.h"
#include "game/fight/FightSettings.h"
#include "game/track/TrackAssets.h"

struct GameSettings {
  /// The families that can occur (at least two: a level needs a bad one).
  std::vector<LimbType> LimbsInGame;
  int turnInterval = 2;
  float steeringSpeed = 4.0f;
  float maxPosX = 2.0f;
  Engine::AnimationCurve SpeedByLegsCount;
};

struct GameAssets {
  GameSettings settings;
  /// The monsters' data; the chunks' pickups and doors are built from it.
  std::shared_ptr<const MonsterSettings> monsters;
  ChunkLibrary chunks;
  std::shared_ptr<LevelCollection> catalogue;
  /// The interface sprites' folder (ui/ beside the data); empty leaves the HUD without pictures.
  std::filesystem::path uiFolder;
  /// The fight's values (the defaults when the folder has no fight.json).
  FightSettings fight;

  /// Makes the decorator that dresses each chunk built of the library (its road, pickups, doors, coins
  /// and walls) from the monsters' data. The game scene's builders give one; an empty one leaves the
  /// chunks bare.
  using ChunkDressing = std::function<ChunkDecorator(std::shared_ptr<const MonsterSettings>)>;

  /// Loads game.json, monster.json, chunks.json, levels.json and fight.json (optional) from `folder`,
  /// the chunks dressed by `dress`; raises TrackAssetError naming the file and the field on bad data.
  static GameAssets Load(const std::filesystem::path& folder, const ChunkDressing& dress);
  /// The folder the build was made with (the source tree's assets/), unless MONSTER_RUN_ASSETS says otherwise.
  static std::filesystem::path DefaultFolder();
};

GameSettings ParseGameSettings(const std::string& text, const std::string& file);
