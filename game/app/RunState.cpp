/*
 * Replaces, reads and backs up the save file and folds a run's closing state into one number. The
 * file functions share one path, built afresh on each call from the persistent data folder.
 * PutSaveFile keeps no copy, so KeepSaveFileAside has to come first if the old text matters.
 */
#include "game/app/RunState.h"

#include "engine/core/Time.h"
#include "engine/files/Files.h"
#include "game/app/StateHash.h"
#include "game/flow/MyGameManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/LevelReport.h"
#include "template/services/DataManagerImpl.h"

namespace {

std::filesystem::path SavePath() {
  return Engine::Files::PersistentDataPath() /
         (std::string(MyGameManager::saveFileName) + ORV::PrototypeTemplate::DataManagerImpl::Extension);
}

}  // namespace

std::uint64_t GameStateHash(const GameSceneParts& parts, const LevelReport& report, const std::string& saveText) {
  Fnv hash;
  // Mixing depends on order: moving, adding or dropping a value here changes the result, so hashes
  // in existing recordings would stop matching.
  hash.Text(saveText);
  const MyGameManager& manager = *parts.manager;
  hash.Int(manager.TotalCoins);
  hash.Int(manager.CoinsThisLevel);
  hash.Int(manager.CoinsMultiplier);
  hash.Int(static_cast<std::int64_t>(Engine::Time::frameCount()));
  hash.Vec(parts.player->transform().position());
  hash.Vec(parts.enemy->transform().position());
  hash.Int(report.won());
  hash.Int(report.lost());
  hash.Int(report.banked());
  return hash.value;
}

std::optional<std::string> ReadSaveFile() { return Engine::Files::ReadAllText(SavePath()); }

std::filesystem::path KeepSaveFileAside(const std::string& text) {
  std::filesystem::path aside = SavePath();
  aside += ".before-replay";
  // With ".before-replay" and ".before-replay.1" taken, this stops at ".before-replay.2"; the path
  // is rebuilt each time because += would pile up suffixes.
  for (int n = 1; std::filesystem::exists(aside); ++n) {
    aside = SavePath();
    aside += ".before-replay." + std::to_string(n);
  }
  Engine::Files::WriteAllTextAtomic(aside, text);
  return aside;
}

void PutSaveFile(const std::optional<std::string>& text) {
  // An empty string still writes a file; only an absent value deletes it.
  if (text)
    Engine::Files::WriteAllTextAtomic(SavePath(), *text);
  else
    Engine::Files::Delete(SavePath());
}
