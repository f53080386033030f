#pragma once
// Every piece of designer data the game scene is composed from, loaded and validated at once.

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/curve/AnimationCurve.h"
#include "game/core/LimbType.h"
#include "game/fight/FightSettings.h"
#include "game/scene/MonsterAssets.h"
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

  /// Loads game.json, monster.json, chunks.json, levels.json and fight.json (optional) from `folder`; raises
  /// TrackAssetError naming the file and the field on bad data.
  static GameAssets Load(const std::filesystem::path& folder);
  /// The folder the build was made with (the source tree's assets/), unless MONSTER_RUN_ASSETS says otherwise.
  static std::filesystem::path DefaultFolder();
};

GameSettings ParseGameSettings(const std::string& text, const std::string& file);

/// The chunk decorator that builds the road, floor, pickups and doors from `monsters`.
ChunkDecorator MakeChunkDecorator(std::shared_ptr<const MonsterSettings> monsters);
