#pragma once
// The game's sounds and how any part of the game plays one: the pickups and doors play theirs where
// they are touched, the rest is heard by watching the game (GameSounds in game/flow). A sound plays
// only once LoadGameSounds has loaded the sounds into the runtime's audio, so a headless run that
// loads none pays nothing and logs nothing.

#include <filesystem>

enum class GameSound {
  GoodPickup,
  BadPickup,
  GoodDoor,
  BadDoor,
  Coin,
  LimbGrown,
  FightStart,
  Hit,
  Win,
  Lose,
  WallBreak,
  CoinBanked,
  Claim,
  Music,
};

/// The file name of a sound in the sounds folder, without ".wav" ("pickup_good").
const char* GameSoundName(GameSound sound);
/// Its volume, 0 to 1.
float GameSoundVolume(GameSound sound);
/// Plays `sound` at its own volume, its pitch times `pitch`; nothing when the game's sounds were
/// not loaded into the current runtime's audio.
void PlayGameSound(GameSound sound, float pitch = 1.0f);
/// Loads every game sound from `folder` into the current runtime's audio; a missing or damaged
/// file raises Engine::AudioError naming it.
void LoadGameSounds(const std::filesystem::path& folder);
